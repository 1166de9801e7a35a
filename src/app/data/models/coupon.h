#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/coupon_type.h"

#include <QList>

// A discount code of the restaurant.
class Coupon : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    std::optional<QString> coupon_code;
    // A percentage for a percentage coupon (0..100), riyals for a fixed one (>= 0).
    double value = 0;
    std::optional<QString> value_type;
    std::optional<QDateTime> start_at; // carried, not checked
    std::optional<QDateTime> end_at; // absent: no end
    // Product ids the coupon is limited to; absent or empty: the whole order.
    std::optional<QList<std::optional<qint64>>> products;

    // Each "products" item must be a number (truncated) or null; a text item
    // fails the read. "value" is clamped after reading.
    static Coupon fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const Coupon &other);

    CouponType type() const;
    // No end, or an end strictly after the current UTC moment.
    bool isValid() const;
};
