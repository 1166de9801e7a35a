#pragma once

#include "data/models/base_restaurant_entity.h"

// A way of paying: "type" 1 cash, 2 card, 4 card through the NearPay
// service; any other type is recorded like a card, by its amount alone.
class PaymentMethod : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    std::optional<qint64> type;

    // What the payment screens enter for this method; not part of the JSON.
    std::optional<double> inputtedAmount;
    std::optional<double> remainingAmount;
    std::optional<QString> nearPayCustomerReferenceNumber;
    std::optional<QString> nearPayTransactionUuid;

    static PaymentMethod fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const PaymentMethod &other);

    // The English name, lower-cased, contains "mada".
    bool isMada() const;
    // The four input fields become absent; the JSON fields stay.
    void clearInputData();
};
