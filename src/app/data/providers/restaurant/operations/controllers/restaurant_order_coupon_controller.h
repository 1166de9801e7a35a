#pragma once

#include "data/models/coupon.h"
#include "data/models/restaurant_order_coupon.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class RestaurantOrderController;

// A coupon applied to an order, over its row. Its product list is read once:
// the row does not change after the coupon is applied.
class RestaurantOrderCouponController
{
public:
    explicit RestaurantOrderCouponController(RestaurantOrderCoupon row);

    const RestaurantOrderCoupon &restaurantOrderCoupon() const { return _coupon; }

    // The products the coupon is limited to; none when the row names none.
    std::optional<QList<qint64>> productsIds() const;
    bool hasProducts() const { return !m_productIds.empty(); }
    bool isPercentageCoupon() const { return !_coupon.is_fixed_value.value_or(false); }
    double value() const { return _coupon.value.value_or(0); }
    // The product ids as the receipt arithmetic reads them (empty: the whole order).
    const std::vector<qint64> &productIdList() const { return m_productIds; }

    // A saved coupon row of the order; nothing when it could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantOrderCouponController>> createNewCoupon(
        Coupon coupon, std::shared_ptr<RestaurantOrderController> order);

private:
    friend class RestaurantOrderController;

    static std::shared_ptr<RestaurantOrderCouponController> _loadFromOldOItem(RestaurantOrderCoupon row);

    RestaurantOrderCoupon _coupon;
    bool m_hasProductList = false;
    std::vector<qint64> m_productIds;
};
