#pragma once

#include "data/providers/near_pay/near_pay_receipt.h"

#include <QList>

// One card-terminal transaction with its receipts (first receipt first).
struct NearPayTransaction
{
    std::optional<QString> transactionUuid;
    bool isApproved = false;
    QList<NearPayReceipt> receipts;
};
