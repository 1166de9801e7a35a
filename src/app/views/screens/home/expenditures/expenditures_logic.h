#pragma once

#include "data/models/expenditure.h"
#include "data/models/tax_group.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Records a cash withdrawal for an expense behind the wait page, paid with
// the restaurant's first cash method; true when it was recorded (the dialog
// then closes and the success alert shows).
QCoro::Task<bool> addExpenditure(std::optional<Expenditure> expenditure, std::optional<QString> notes,
    std::optional<QString> reason, TaxGroup taxGroup, double amount);
