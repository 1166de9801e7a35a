/*
 * Converts the add-on of a kitchen ticket line between JSON and the model, and builds one from an
 * option chosen on an order line. Reading and writing use the same three keys, so nulls written by
 * toJson come back as absent values in fromJson.
 */
#include "data/models/kds_receipt_supplementary_option.h"

#include "data/models/model_fields.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"

KdsReceiptSupplementaryOption KdsReceiptSupplementaryOption::fromJson(const Json &object)
{
    // Checked first, so a list or a text fails with a message naming the add-on before any key is
    // looked up.
    ModelFields::requireObject(object, "supplementary option");
    KdsReceiptSupplementaryOption out;
    out.supplementaryOptionId = ModelFields::strictInteger(object, "supplementaryOptionId");
    out.productSupplementaryId = ModelFields::strictInteger(object, "productSupplementaryId");
    out.quantity = ModelFields::strictInteger(object, "quantity");
    return out;
}

Json KdsReceiptSupplementaryOption::toJson() const
{
    Json out = Json::object();
    // An absent value is written as null; the key itself stays in the document.
    out["supplementaryOptionId"] = ModelFields::value(supplementaryOptionId);
    out["productSupplementaryId"] = ModelFields::value(productSupplementaryId);
    out["quantity"] = ModelFields::value(quantity);
    return out;
}

KdsReceiptSupplementaryOption KdsReceiptSupplementaryOption::fromSupplementaryOption(
    const RestaurantOrderSupplementaryOptionController &option)
{
    KdsReceiptSupplementaryOption out;
    out.supplementaryOptionId = option.supplementaryOptionId();
    out.productSupplementaryId = option.productSupplementaryId();
    out.quantity = option.quantity();
    return out;
}
