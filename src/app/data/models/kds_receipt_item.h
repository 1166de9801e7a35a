#pragma once

#include "data/models/kds_receipt_supplementary_option.h"

#include <QList>
#include <QString>

class RestaurantOrderItemController;
class RestaurantOrderItemUpdateController;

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
    // A ticket line from an order line: its stored values, and the full
    // price of one unit times its quantity (1 when absent).
    static KdsReceiptItem fromItem(const RestaurantOrderItemController &line);
    // A ticket line from a quantity change of a line: the line's values with
    // the change's signed quantity, priced by its size.
    static KdsReceiptItem fromUpdateItem(const RestaurantOrderItemUpdateController &updateItem);
    Json toJson() const;
};
