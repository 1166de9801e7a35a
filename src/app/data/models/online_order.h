#pragma once

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/base_restaurant_entity.h"
#include "data/models/coupon.h"
#include "data/models/online_order_item.h"
#include "data/models/online_order_status.h"
#include "data/models/online_order_type.h"

#include <QGeoCoordinate>
#include <QList>

#include <type_traits>

class RestaurantOperationProvider;

// An order a customer placed online, as the back-end hands it to the
// cashier station. Held in memory only.
class OnlineOrder : public BaseRestaurantEntity
{
public:
    std::optional<QString> uuid;
    std::optional<QString> order_number;
    std::optional<QString> phone_no; // read from "user"
    std::optional<QString> full_name; // read from "user"
    std::optional<QDateTime> datetime;
    std::optional<qint64> branch_id;
    std::optional<qint64> order_type;
    std::optional<qint64> department_id;
    std::optional<qint64> disk_id;
    std::optional<qint64> visitors_count;
    // "status": the wire value of OnlineOrderStatus as it came.
    std::optional<QString> status_text;
    // "coupons": JSON text of one coupon document or a list of them.
    std::optional<QString> coupons_text;
    std::optional<double> minimum_tobacco_price;
    std::optional<double> tobacco_tax_percentage;
    std::optional<double> vat_rate;
    std::optional<double> price;
    std::optional<double> tax_value;
    std::optional<double> tobacco_tax_value;
    std::optional<double> final_amount;
    std::optional<double> discount_amount;
    std::optional<qint64> payment_id;
    std::optional<bool> paid_at_cashier;
    bool paid = false;
    std::optional<QString> notes;
    std::optional<QList<OnlineOrderItem>> online_order_items;
    std::optional<double> delivery_location_latitude;
    std::optional<double> delivery_location_longitude;
    double delivery_fees = 0;

    // A missing or malformed "user", "datetime" or "created_at" leaves that
    // field absent rather than failing the order.
    static OnlineOrder fromJson(const Json &object);
    // "phone_no" and "full_name" are written at the top level.
    Json toJson() const;
    // Takes every field but the three base keys; the lines are replaced.
    void updateFrom(const OnlineOrder &other);

    // The text form of the value under key in the object under "user";
    // nothing when there is no such object or the value is null.
    static std::optional<QString> readUserField(const Json &object, const char *key);

    OnlineOrderStatus status() const; // pending when unknown
    bool isOrderStatusSent() const { return status() == OnlineOrderStatus::sent; }
    bool isOrderStatusProcessing() const { return status() == OnlineOrderStatus::processing; }
    bool isOrderStatusCanceled() const { return status() == OnlineOrderStatus::canceled; }
    OnlineOrderType type() const; // takeout unless the code is dine-in
    // Nothing unless both coordinates are known; the latitude is clamped to
    // -90..90 and the longitude wrapped into -180 (included) to 180 (excluded).
    std::optional<QGeoCoordinate> deliveryLocation() const;
    // The coupons of the "coupons" text; an unreadable text gives an empty
    // list and one line of diagnostic output.
    QList<Coupon> coupons() const;
    // The order's VAT rate, else the restaurant's, else 15.
    double taxPercentage() const;
    // Every line can be built from the loaded catalogue.
    bool isValidOrder() const;
    // The station's stock covers every stock-tracked product and size.
    bool isValidQuantities() const;

    // The local order made from this online order: the first of the running
    // shift's orders (not only the open tabs) whose online order id is this
    // order's id; nothing when there is none.
    template<class Operations = RestaurantOperationProvider> auto localOrder() const
    {
        const auto &orders = AppNavigationHandler::getBuildContext().read<Operations>().shiftOrders();
        using Order = typename std::decay_t<decltype(orders)>::value_type;
        if (id) {
            for (const auto &order : orders) {
                if (order && order->onlineOrderId() == id) {
                    return Order(order);
                }
            }
        }
        return Order();
    }
};
