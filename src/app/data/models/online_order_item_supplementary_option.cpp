/*
 * Reads and writes one add-on of an online order line; the line's own conversion calls on it for
 * its nested list. Both directions use the same keys.
 */
#include "data/models/online_order_item_supplementary_option.h"

#include "data/models/model_fields.h"

OnlineOrderItemSupplementaryOption OnlineOrderItemSupplementaryOption::fromJson(const Json &object)
{
    OnlineOrderItemSupplementaryOption out;
    out.readBaseGuarded(object);
    // OnlineOrder::isValidOrder() needs this id and the next one together to find the add-on in
    // the catalogue; with either absent, the order is not valid.
    out.supplementary_option_id = ModelFields::integer(object, "supplementary_option_id");
    out.product_supplementary_id = ModelFields::integer(object, "product_supplementary_id");
    // Unlike the quantity of an order line, this one has no default and stays absent.
    out.quantity = ModelFields::integer(object, "quantity");
    out.unit_price = ModelFields::real(object, "unit_price");
    out.tax_value = ModelFields::real(object, "tax_value");
    out.tobacco_tax_value = ModelFields::real(object, "tobacco_tax_value");
    out.full_price = ModelFields::real(object, "full_price");
    return out;
}

Json OnlineOrderItemSupplementaryOption::toJson() const
{
    Json out = baseJson();
    out["supplementary_option_id"] = ModelFields::value(supplementary_option_id);
    out["product_supplementary_id"] = ModelFields::value(product_supplementary_id);
    out["quantity"] = ModelFields::value(quantity);
    out["unit_price"] = ModelFields::value(unit_price);
    out["tax_value"] = ModelFields::value(tax_value);
    out["tobacco_tax_value"] = ModelFields::value(tobacco_tax_value);
    out["full_price"] = ModelFields::value(full_price);
    return out;
}
