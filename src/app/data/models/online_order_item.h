#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/item_receipt_details.h"
#include "data/models/online_order_item_supplementary_option.h"

#include <QList>

// One line of an online order.
class OnlineOrderItem : public BaseRestaurantEntity
{
public:
    std::optional<qint64> product_id;
    std::optional<qint64> product_size_id; // absent for a product sold without sizes
    qint64 quantity = 1;
    std::optional<double> unit_price;
    std::optional<double> tax_value;
    std::optional<double> tobacco_tax_value;
    std::optional<double> full_price; // of one unit
    std::optional<QString> notes;
    std::optional<QList<OnlineOrderItemSupplementaryOption>> online_order_item_supplements;

    static OnlineOrderItem fromJson(const Json &object);
    Json toJson() const;

    // The line amount: full price (0 when absent) times the quantity.
    ItemReceiptDetails details() const;
};
