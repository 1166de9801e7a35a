#pragma once

#include "logic/json_text.h"

#include <QString>

#include <optional>

// One receipt of a card-terminal transaction, as the terminal reports it.
struct NearPayReceipt
{
    std::optional<QString> transactionUuid;
    bool isApproved = false;
    // Whatever else the terminal tells about the receipt; the terminal layer
    // reads it back when it renders the receipt.
    Json details = Json::object();
};
