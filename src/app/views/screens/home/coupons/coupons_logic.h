#pragma once

#include "data/models/coupon.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Applies a typed code or a predefined coupon to the active order behind the
// wait page and shows the outcome; true when the coupon was applied (the
// dialog then closes).
QCoro::Task<bool> applyCouponToOrder(std::optional<QString> code, std::optional<Coupon> coupon);
