/*
 * Reads, writes and judges a discount coupon. Reading fills the fields and then clamps the amount,
 * so the clamp depends on the value type having been read first. The same type lookup serves
 * callers and the clamp, while validity rests on the end time alone. A product list keeps the
 * difference between absent and empty through a read and a write.
 */
#include "data/models/coupon.h"

#include "data/models/model_fields.h"
#include "logic/app_clock.h"

Coupon Coupon::fromJson(const Json &object)
{
    Coupon out;
    out.readBase(object);
    out.ar_name = ModelFields::text(object, "ar_name");
    out.en_name = ModelFields::text(object, "en_name");
    out.coupon_code = ModelFields::text(object, "coupon_code");
    out.value = ModelFields::real(object, "value", 0);
    out.value_type = ModelFields::text(object, "value_type");
    out.start_at = ModelFields::dateTime(object, "start_at");
    out.end_at = ModelFields::dateTime(object, "end_at");
    if (const auto items = BaseModel::dataAsListField(object, "products")) {
        QList<std::optional<qint64>> ids;
        ids.reserve(qsizetype(items->size()));
        for (const Json *item : *items) {
            // A null id keeps its place as an empty entry, so [4, null, 9] is written back with
            // three items.
            if (item->is_null()) {
                ids.push_back(std::nullopt);
            } else if (item->is_number()) {
                ids.push_back(ModelFields::truncate(*BaseModel::numberParser(*item), "products"));
            } else {
                throw JsonReadError(std::string("products: expected numbers, found ") + item->type_name());
            }
        }
        out.products = std::move(ids);
    }
    // A negative discount would raise the price, so -5 becomes 0 for either type.
    if (out.value < 0) {
        out.value = 0;
    }
    // Uses type(), so an unknown or missing value_type is capped too: 150 becomes 100, while a
    // "fixed" coupon of 150 keeps its value.
    if (out.type() == CouponType::percentage && out.value > 100) {
        out.value = 100;
    }
    return out;
}

Json Coupon::toJson() const
{
    Json out = baseJson();
    out["ar_name"] = ModelFields::value(ar_name);
    out["en_name"] = ModelFields::value(en_name);
    out["coupon_code"] = ModelFields::value(coupon_code);
    out["value"] = ModelFields::value(std::optional<double>(value));
    out["value_type"] = ModelFields::value(value_type);
    out["start_at"] = ModelFields::value(start_at);
    out["end_at"] = ModelFields::value(end_at);
    // An absent list is written as null and an empty one as [].
    if (products) {
        Json ids = Json::array();
        for (const auto &id : *products) {
            ids.push_back(ModelFields::value(id));
        }
        out["products"] = std::move(ids);
    } else {
        out["products"] = nullptr;
    }
    return out;
}

void Coupon::updateFrom(const Coupon &other)
{
    ar_name = other.ar_name;
    en_name = other.en_name;
    coupon_code = other.coupon_code;
    value = other.value;
    value_type = other.value_type;
    start_at = other.start_at;
    end_at = other.end_at;
    products = other.products;
}

// Falls back to percentage when the text is missing or matches no member; value_type itself is
// left as it came.
CouponType Coupon::type() const
{
    return couponTypeFromWire(value_type).value_or(CouponType::percentage);
}

bool Coupon::isValid() const
{
    // The local clock in UTC, not corrected by the server's time.
    return !end_at || *end_at > AppClock::nowUtc();
}
