#pragma once

#include "logic/json_text.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The outcome of one card payment on a NearPay terminal, wherever it ran.
class NearPayPaymentResult
{
public:
    bool isPaymentSuccessful = false;
    std::optional<QString> transactionUuid;
    std::optional<QString> customerReferenceNumber;
    std::optional<QByteArray> successReceiptImage; // PNG
    std::optional<QByteArray> failedReceiptImage; // PNG

    // A transaction the terminal completed, approved or declined.
    static NearPayPaymentResult success(std::optional<QString> customerReferenceNumber,
        bool isPaymentSuccessful, std::optional<QByteArray> successReceiptImage,
        std::optional<QString> transactionUuid);
    // No transaction at all.
    static NearPayPaymentResult failed();

    // Images are lists of byte values (0..255) or null.
    Json toJson() const;
    // Strict: a field of the wrong kind throws JsonReadError. An image list
    // must hold integers; the low eight bits of each are the byte.
    static NearPayPaymentResult fromJson(const Json &object);
};
