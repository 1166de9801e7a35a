#pragma once

#include "data/providers/near_pay/near_pay_transaction.h"

#include <QList>
#include <QString>

#include <optional>

// The answer of a transaction query: the transactions in the terminal's
// order, or the terminal's error.
struct NearPayTransactionList
{
    QList<NearPayTransaction> transactions;
    std::optional<QString> error;
};
