#pragma once

#include "data/models/kds_receipt_supplementary_option.h"

#include <QList>
#include <QString>

// A kitchen ticket line. A negative quantity takes units off an earlier send.
class KdsReceiptItem
{
public:
    std::optional<qint64> categoryId;
    std::optional<qint64> productId;
    std::optional<qint64> sizeId;
    std::optional<qint64> quantity;
    std::optional<qint64> weightInGrams;
    std::optional<QString> notesOnItem;
    double fullPriceToQuantity = 0;
    bool isGiftItem = false;
    bool isRedeemedProductGift = false;
    QList<KdsReceiptSupplementaryOption> supplementaryOptions;
    // Marked done on the kitchen display; false when built.
    bool isCompletedByKDS = false;

    // Strict: numbers or null for the ids, quantity and weight; text or null
    // for the notes; a number for the price and true/false for the three
    // switches (a line without "isCompletedByKDS" fails); the add-ons a list
    // or null (null gives none).
    static KdsReceiptItem fromJson(const Json &object);
    Json toJson() const;
};
