#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/insurance_status.h"
#include "data/models/pot.h"

#include <QList>

// A deposit the back-end holds, found by the deposit search.
class Insurance : public BaseRestaurantEntity
{
public:
    std::optional<QString> invoice_number;
    std::optional<QString> order_id;
    std::optional<QString> customer_name;
    std::optional<QString> customer_phone;
    // "status": the wire value of InsuranceStatus as it came.
    std::optional<QString> status_text;
    std::optional<double> full_price;
    std::optional<double> returned_price;
    std::optional<QList<Pot>> pots;

    static Insurance fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const Insurance &other);

    // notReturned when the stored text matches no member.
    InsuranceStatus status() const;
};
