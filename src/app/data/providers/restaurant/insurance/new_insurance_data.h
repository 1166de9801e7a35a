#pragma once

#include "data/providers/restaurant/insurance/new_insurance_item.h"

#include <QList>
#include <QString>

#include <optional>

// A deposit as the deposit form holds it before it is stored.
struct NewInsuranceData
{
    // Identifies the form's payment step.
    QString uuid;
    std::optional<QString> phoneNumber;
    std::optional<QString> customerName;
    std::optional<double> amount;
    // In the order they were added; the same kind may appear more than once.
    QList<NewInsuranceItem> items;

    bool hasNoDataAdded() const
    {
        return (!phoneNumber || phoneNumber->isEmpty()) && (!customerName || customerName->isEmpty())
            && !amount && items.isEmpty();
    }
};
