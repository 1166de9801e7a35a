/*
 * Represents one line of a kitchen ticket, built either from an order line or from a later change
 * of its quantity, and carried to and from JSON. fromUpdateItem starts from fromItem's result and
 * then replaces the quantity and price, so a field added to fromItem reaches both kinds of line.
 * Lines built here start as not completed; a line read from JSON takes that flag from the
 * document.
 */
#include "data/models/kds_receipt_item.h"

#include "data/models/model_fields.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"

KdsReceiptItem KdsReceiptItem::fromJson(const Json &object)
{
    ModelFields::requireObject(object, "kitchen ticket line");
    KdsReceiptItem out;
    out.categoryId = ModelFields::strictInteger(object, "categoryId");
    out.productId = ModelFields::strictInteger(object, "productId");
    out.sizeId = ModelFields::strictInteger(object, "sizeId");
    out.quantity = ModelFields::strictInteger(object, "quantity");
    out.weightInGrams = ModelFields::strictInteger(object, "weightInGrams");
    out.notesOnItem = ModelFields::strictText(object, "notesOnItem");
    // The price and the flags are plain members with no empty state, hence the different readers
    // from the optional fields above.
    out.fullPriceToQuantity = ModelFields::requiredReal(object, "fullPriceToQuantity");
    out.isGiftItem = ModelFields::requiredTruth(object, "isGiftItem");
    out.isRedeemedProductGift = ModelFields::requiredTruth(object, "isRedeemedProductGift");
    // A missing list becomes an empty one, as the member is not optional.
    out.supplementaryOptions
        = ModelFields::strictObjectList<KdsReceiptSupplementaryOption>(object, "supplementaryOptions")
              .value_or(QList<KdsReceiptSupplementaryOption>());
    out.isCompletedByKDS = ModelFields::requiredTruth(object, "isCompletedByKDS");
    return out;
}

Json KdsReceiptItem::toJson() const
{
    Json out = Json::object();
    out["categoryId"] = ModelFields::value(categoryId);
    out["productId"] = ModelFields::value(productId);
    out["sizeId"] = ModelFields::value(sizeId);
    out["quantity"] = ModelFields::value(quantity);
    out["weightInGrams"] = ModelFields::value(weightInGrams);
    out["notesOnItem"] = ModelFields::value(notesOnItem);
    out["fullPriceToQuantity"] = ModelFields::value(std::optional<double>(fullPriceToQuantity));
    out["isGiftItem"] = ModelFields::value(isGiftItem);
    out["isRedeemedProductGift"] = ModelFields::value(isRedeemedProductGift);
    out["supplementaryOptions"] = ModelFields::list(supplementaryOptions);
    out["isCompletedByKDS"] = ModelFields::value(isCompletedByKDS);
    return out;
}

KdsReceiptItem KdsReceiptItem::fromItem(const RestaurantOrderItemController &line)
{
    const auto &row = line.restaurantOrderItem();
    KdsReceiptItem out;
    out.categoryId = row.category_id;
    out.productId = row.product_id;
    out.sizeId = row.size_id;
    out.quantity = row.quantity;
    out.weightInGrams = row.weight_in_grams;
    out.notesOnItem = row.notes;
    // A missing quantity counts as 1 for the price, though out.quantity stays empty. At a unit
    // price of 12.5, a quantity of 3 gives 37.5 and no quantity gives 12.5.
    out.fullPriceToQuantity = line.calculateDetails().unitFullPrice * double(row.quantity.value_or(1));
    // Any stored gift id marks the line as a gift, whatever its value.
    out.isGiftItem = row.gift_id.has_value();
    out.isRedeemedProductGift = row.is_redeemed_product_gift.value_or(false);
    for (const auto &option : line.supplementaryOptions) {
        out.supplementaryOptions.append(KdsReceiptSupplementaryOption::fromSupplementaryOption(*option));
    }
    out.isCompletedByKDS = false;
    return out;
}

// Describes the change and not the resulting total: the quantity is the update's own, while
// product, notes and options come from the original line.
KdsReceiptItem KdsReceiptItem::fromUpdateItem(const RestaurantOrderItemUpdateController &updateItem)
{
    const auto line = updateItem.originalItem();
    // If the original line is gone, the ticket line carries no product details, and its price
    // works out as 0.
    KdsReceiptItem out = line ? fromItem(*line) : KdsReceiptItem();
    const qint64 quantity = updateItem.quantity();
    // Replaces the full quantity that fromItem copied and keeps the sign, so the kitchen can tell
    // a reduction from an addition.
    out.quantity = quantity;
    const double unitFullPrice = line ? line->calculateDetails().unitFullPrice : 0.0;
    // The price uses the size of the change: -2 at a unit price of 10 keeps quantity -2 but gives
    // 20, not -20.
    out.fullPriceToQuantity = unitFullPrice * double(quantity < 0 ? -quantity : quantity);
    out.isCompletedByKDS = false;
    return out;
}
