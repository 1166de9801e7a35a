/*
 * Maps a coupon applied to an order to its table row and converts its product restriction between
 * a list of ids and JSON text. The products column holds that text, and the two list methods are
 * its reader and writer. The reader is more tolerant than the writer: it also takes fractional
 * numbers and numeric text, while the writer produces plain integers.
 */
#include "data/models/restaurant_order_coupon.h"

#include "data/models/restaurant_order.h"
#include "logic/json_text.h"
#include "orm/record_values.h"
#include "orm/table_record_impl.h"
#include <nlohmann/json.hpp>

RestaurantOrderCoupon::RestaurantOrderCoupon()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderCoupon::definition()
{
    return TableRestaurantOrderCoupon::shared();
}

const RecordSchema<RestaurantOrderCoupon> &RestaurantOrderCoupon::schema()
{
    static const RecordSchema<RestaurantOrderCoupon> shared = [] {
        RecordSchema<RestaurantOrderCoupon> s(TableRestaurantOrderCoupon::shared());
        s.column(QStringLiteral("restaurantOrderId"), &RestaurantOrderCoupon::restaurantOrderId);
        s.column(QStringLiteral("coupon_id"), &RestaurantOrderCoupon::coupon_id);
        s.column(QStringLiteral("coupon_code"), &RestaurantOrderCoupon::coupon_code);
        s.column(QStringLiteral("value"), &RestaurantOrderCoupon::value);
        s.column(QStringLiteral("is_fixed_value"), &RestaurantOrderCoupon::is_fixed_value);
        s.column(QStringLiteral("products"), &RestaurantOrderCoupon::products);
        s.complete();
        s.parent<RestaurantOrder>(
            &RestaurantOrderCoupon::restaurantOrderId, &RestaurantOrderCoupon::loadedRestaurantOrder);
        // Must be set inside the lambda, because the shared schema is const once it has been
        // returned.
        s.parentsWithoutTheirParents = true;
        return s;
    }();
    return shared;
}

RestaurantOrderCouponFilterBuilder RestaurantOrderCoupon::select() const
{
    return RestaurantOrderCouponFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrder>> RestaurantOrderCoupon::getRestaurantOrder(bool loadParents) const
{
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

QList<qint64> RestaurantOrderCoupon::productIdList() const
{
    QList<qint64> ids;
    if (!products) {
        return ids;
    }
    const Json parsed = JsonText::parse(*products);
    if (!parsed.is_array()) {
        return ids;
    }
    // Order and duplicates are kept, and elements of other kinds are skipped without failing the
    // rest: [5, null, 5] gives 5 and 5.
    for (const auto &element : parsed) {
        if (element.is_number_integer()) {
            ids.append(element.get<qint64>());
        } else if (element.is_number()) {
            // The cast drops the fraction, so 7.9 becomes 7.
            ids.append(static_cast<qint64>(element.get<double>()));
        } else if (element.is_string()) {
            // Text that does not convert to an integer is skipped, so the result can be shorter
            // than the stored array.
            if (const auto id = RecordValues::toInteger(QString::fromStdString(element.get<std::string>()))) {
                ids.append(*id);
            }
        }
    }
    return ids;
}

void RestaurantOrderCoupon::setProductIdList(const QList<qint64> &productIds)
{
    // An empty list clears the column, which reads back as a coupon without a product limit. A
    // coupon limited to no products at all therefore cannot be expressed.
    if (productIds.isEmpty()) {
        products.reset();
        return;
    }
    // Starting from an explicit array keeps a single id in array form: 5 is stored as [5], which
    // the reader requires.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const qint64 id : productIds) {
        list.push_back(id);
    }
    products = QString::fromStdString(list.dump());
}

const RestaurantOrderCouponManager &RestaurantOrderCoupon::_mnRestaurantOrderCoupon() const
{
    return static_cast<const RestaurantOrderCouponManager &>(*manager());
}

// Pairs with the extern declaration in the header, so other files link to the code generated here.
template class TableRecord<RestaurantOrderCoupon>;
