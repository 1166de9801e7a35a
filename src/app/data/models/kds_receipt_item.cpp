#include "data/models/kds_receipt_item.h"

#include "data/models/model_fields.h"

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
    out.fullPriceToQuantity = ModelFields::requiredReal(object, "fullPriceToQuantity");
    out.isGiftItem = ModelFields::requiredTruth(object, "isGiftItem");
    out.isRedeemedProductGift = ModelFields::requiredTruth(object, "isRedeemedProductGift");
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
