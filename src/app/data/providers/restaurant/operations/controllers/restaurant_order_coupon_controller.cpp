/*
 * Saves a coupon as a row of an order and reads back which products that row limits it to.
 * Creation copies the coupon's fields into a row, writes its product ids as JSON text and saves
 * it; the constructor then parses that text, for new and stored rows alike, and later queries
 * answer from the parsed ids.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "logic/json_text.h"

RestaurantOrderCouponController::RestaurantOrderCouponController(RestaurantOrderCoupon row)
    : _coupon(std::move(row))
{
    if (!_coupon.products) {
        return;
    }
    // Text that does not parse, or is not an array, leaves m_hasProductList false, so
    // productsIds() answers none.
    const Json list = JsonText::parse(*_coupon.products);
    if (JsonText::isBad(list) || !list.is_array()) {
        return;
    }
    m_hasProductList = true;
    // Entries that are not numbers are skipped: a list of 4, null and 9 yields the ids 4 and 9.
    for (const auto &item : list) {
        if (item.is_number_integer()) {
            m_productIds.push_back(item.get<qint64>());
        } else if (item.is_number_unsigned()) {
            m_productIds.push_back(qint64(item.get<quint64>()));
        }
    }
}

std::optional<QList<qint64>> RestaurantOrderCouponController::productsIds() const
{
    if (!m_hasProductList) {
        return std::nullopt;
    }
    return QList<qint64>(m_productIds.begin(), m_productIds.end());
}

QCoro::Task<std::shared_ptr<RestaurantOrderCouponController>>
RestaurantOrderCouponController::createNewCoupon(
    Coupon coupon, std::shared_ptr<RestaurantOrderController> order)
{
    RestaurantOrderCoupon row;
    row.restaurantOrderId = order ? order->restaurantOrder().id : std::nullopt;
    row.coupon_id = coupon.id;
    row.coupon_code = coupon.coupon_code;
    row.value = coupon.value;
    row.is_fixed_value = coupon.type() == CouponType::fixAmount;
    // An empty product list is not written, so the coupon reads back with no list at all.
    if (coupon.products && !coupon.products->isEmpty()) {
        Json list = Json::array();
        for (const auto &id : *coupon.products) {
            list.push_back(id ? Json(*id) : Json());
        }
        row.products = JsonText::dumpText(list);
    }
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderCouponController>();
    }
    co_return std::make_shared<RestaurantOrderCouponController>(std::move(row));
}

std::shared_ptr<RestaurantOrderCouponController> RestaurantOrderCouponController::_loadFromOldOItem(
    RestaurantOrderCoupon row)
{
    return std::make_shared<RestaurantOrderCouponController>(std::move(row));
}
