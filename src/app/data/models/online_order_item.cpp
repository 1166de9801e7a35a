/*
 * Reads and writes one line of an online order, including its nested add-ons, and works out the
 * line's amount. fromJson and toJson use the same keys, so a field added to one has to be added to
 * the other.
 */
#include "data/models/online_order_item.h"

#include "data/models/model_fields.h"

OnlineOrderItem OnlineOrderItem::fromJson(const Json &object)
{
    OnlineOrderItem out;
    out.readBaseGuarded(object);
    out.product_id = ModelFields::integer(object, "product_id");
    out.product_size_id = ModelFields::integer(object, "product_size_id");
    // A line without a quantity counts as one unit, so it still contributes to the stock check and
    // to the line amount.
    out.quantity = ModelFields::integer(object, "quantity").value_or(1);
    out.unit_price = ModelFields::real(object, "unit_price");
    out.tax_value = ModelFields::real(object, "tax_value");
    out.tobacco_tax_value = ModelFields::real(object, "tobacco_tax_value");
    out.full_price = ModelFields::real(object, "full_price");
    out.notes = ModelFields::text(object, "notes");
    out.online_order_item_supplements = ModelFields::objectList<OnlineOrderItemSupplementaryOption>(
        object, "online_order_item_supplements");
    return out;
}

Json OnlineOrderItem::toJson() const
{
    Json out = baseJson();
    out["product_id"] = ModelFields::value(product_id);
    out["product_size_id"] = ModelFields::value(product_size_id);
    out["quantity"] = ModelFields::value(std::optional<qint64>(quantity));
    out["unit_price"] = ModelFields::value(unit_price);
    out["tax_value"] = ModelFields::value(tax_value);
    out["tobacco_tax_value"] = ModelFields::value(tobacco_tax_value);
    out["full_price"] = ModelFields::value(full_price);
    out["notes"] = ModelFields::value(notes);
    out["online_order_item_supplements"] = ModelFields::list(online_order_item_supplements);
    return out;
}

ItemReceiptDetails OnlineOrderItem::details() const
{
    // A unit price of 12.5 and a quantity of 3 give 37.5. The prices of the add-ons are not added
    // here.
    return ItemReceiptDetails {full_price.value_or(0) * double(quantity)};
}
