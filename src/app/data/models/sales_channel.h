#pragma once

#include "data/models/base_restaurant_entity.h"

// A channel that brings orders, such as a delivery app. An order of a
// delivery-app channel is paid outside the station under "payment_id".
class SalesChannel : public BaseRestaurantEntity
{
public:
    std::optional<qint64> payment_id;
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    QString logo;
    bool is_delivery_app = true;

    static SalesChannel fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const SalesChannel &other);
};
