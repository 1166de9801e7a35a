/*
 * Turns a back-end order document into an OnlineOrder and back, and answers questions that need
 * more than a stored field. Status, type and coupons are kept in wire form; status(), type() and
 * coupons() interpret them on each call and fall back when a value cannot be read. The tax and
 * validity checks may also consult the current catalogue, so their answers can change while the
 * order does not. isValidOrder() checks references to the catalogue and isValidQuantities() checks
 * stock; they treat an order without lines differently, so neither replaces the other.
 */
#include "data/models/online_order.h"

#include "data/models/catalogue_reader.h"
#include "data/models/model_fields.h"
#include "data/models/product.h"
#include "data/models/restaurant_settings.h"
#include "data/models/supplementary_option.h"
#include "logic/log_categories.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {
// Asked for again by each caller instead of being kept, so a check works on the catalogue that is
// current when it runs.
const CatalogueReader &heldCatalogue()
{
    return CatalogueReader::current();
}
} // namespace

std::optional<QString> OnlineOrder::readUserField(const Json &object, const char *key)
{
    const Json &user = BaseModel::field(object, "user");
    // Anything but an object, such as a string or a list, reads as no user, so stringFieldParser
    // is only handed an object.
    if (!user.is_object()) {
        return std::nullopt;
    }
    return BaseModel::stringFieldParser(user, key);
}

OnlineOrder OnlineOrder::fromJson(const Json &object)
{
    OnlineOrder out;
    out.readBaseGuarded(object);
    out.uuid = ModelFields::text(object, "uuid");
    out.order_number = ModelFields::text(object, "order_number");
    out.phone_no = readUserField(object, "phone_no");
    out.full_name = readUserField(object, "full_name");
    out.datetime = ModelFields::guardedDateTime(object, "datetime");
    out.branch_id = ModelFields::integer(object, "branch_id");
    out.order_type = ModelFields::integer(object, "order_type");
    out.department_id = ModelFields::integer(object, "department_id");
    out.disk_id = ModelFields::integer(object, "disk_id");
    out.visitors_count = ModelFields::integer(object, "visitors_count");
    out.status_text = ModelFields::text(object, "status");
    out.coupons_text = ModelFields::text(object, "coupons");
    out.minimum_tobacco_price = ModelFields::real(object, "minimum_tobacco_price");
    out.tobacco_tax_percentage = ModelFields::real(object, "tobacco_tax_percentage");
    out.vat_rate = ModelFields::real(object, "vat_rate");
    out.price = ModelFields::real(object, "price");
    out.tax_value = ModelFields::real(object, "tax_value");
    out.tobacco_tax_value = ModelFields::real(object, "tobacco_tax_value");
    out.final_amount = ModelFields::real(object, "final_amount");
    out.discount_amount = ModelFields::real(object, "discount_amount");
    out.payment_id = ModelFields::integer(object, "payment_id");
    out.paid_at_cashier = BaseModel::boolFieldParser(object, "paid_at_cashier");
    // "paid" has no absent state and falls back to false, while paid_at_cashier is optional and
    // can stay empty.
    out.paid = ModelFields::truth(object, "paid", false);
    out.notes = ModelFields::text(object, "notes");
    out.online_order_items = ModelFields::objectList<OnlineOrderItem>(object, "online_order_items");
    out.delivery_location_latitude = ModelFields::real(object, "delivery_location_latitude");
    out.delivery_location_longitude = ModelFields::real(object, "delivery_location_longitude");
    out.delivery_fees = ModelFields::real(object, "delivery_fees", 0);
    return out;
}

Json OnlineOrder::toJson() const
{
    Json out = baseJson();
    out["uuid"] = ModelFields::value(uuid);
    out["order_number"] = ModelFields::value(order_number);
    // fromJson looks for these two under "user", so this output does not have the shape that it
    // reads them from.
    out["phone_no"] = ModelFields::value(phone_no);
    out["full_name"] = ModelFields::value(full_name);
    out["datetime"] = ModelFields::value(datetime);
    out["branch_id"] = ModelFields::value(branch_id);
    out["order_type"] = ModelFields::value(order_type);
    out["department_id"] = ModelFields::value(department_id);
    out["disk_id"] = ModelFields::value(disk_id);
    out["visitors_count"] = ModelFields::value(visitors_count);
    out["status"] = ModelFields::value(status_text);
    out["coupons"] = ModelFields::value(coupons_text);
    out["minimum_tobacco_price"] = ModelFields::value(minimum_tobacco_price);
    out["tobacco_tax_percentage"] = ModelFields::value(tobacco_tax_percentage);
    out["vat_rate"] = ModelFields::value(vat_rate);
    out["price"] = ModelFields::value(price);
    out["tax_value"] = ModelFields::value(tax_value);
    out["tobacco_tax_value"] = ModelFields::value(tobacco_tax_value);
    out["final_amount"] = ModelFields::value(final_amount);
    out["discount_amount"] = ModelFields::value(discount_amount);
    out["payment_id"] = ModelFields::value(payment_id);
    out["paid_at_cashier"] = ModelFields::value(paid_at_cashier);
    out["paid"] = ModelFields::value(paid);
    out["notes"] = ModelFields::value(notes);
    out["online_order_items"] = ModelFields::list(online_order_items);
    out["delivery_location_latitude"] = ModelFields::value(delivery_location_latitude);
    out["delivery_location_longitude"] = ModelFields::value(delivery_location_longitude);
    out["delivery_fees"] = ModelFields::value(std::optional<double>(delivery_fees));
    return out;
}

void OnlineOrder::updateFrom(const OnlineOrder &other)
{
    // The three base values must be saved before the assignment, which overwrites the whole
    // object. Fields absent in other become absent here too: this is a replacement, not a merge.
    const auto keepId = id;
    const auto keepMembership = membership_no;
    const auto keepCreated = created_at;
    *this = other;
    id = keepId;
    membership_no = keepMembership;
    created_at = keepCreated;
}

OnlineOrderStatus OnlineOrder::status() const
{
    // An absent or unrecognised status counts as pending, so the sent, processing and canceled
    // tests all answer false for it.
    return onlineOrderStatusFromWire(status_text).value_or(OnlineOrderStatus::pending);
}

OnlineOrderType OnlineOrder::type() const
{
    return onlineOrderTypeFromWire(order_type).value_or(OnlineOrderType::takeout);
}

std::optional<QGeoCoordinate> OnlineOrder::deliveryLocation() const
{
    if (!delivery_location_latitude || !delivery_location_longitude) {
        return std::nullopt;
    }
    // A latitude past a pole is cut off, not wrapped: 95 becomes 90.
    const double latitude = std::clamp(*delivery_location_latitude, -90.0, 90.0);
    double longitude = *delivery_location_longitude;
    // Values already in range skip the arithmetic and keep their exact value; 180 itself is out of
    // range and becomes -180.
    if (!(longitude >= -180 && longitude < 180)) {
        // Shifting by 180 makes the wrap a plain remainder: 190 gives 370, remainder 10, and ends
        // as -170.
        double shifted = std::fmod(longitude + 180, 360.0);
        // fmod keeps the sign of its first argument, so a longitude below -180 leaves a negative
        // remainder: -190 gives -10, which becomes 350 and ends as 170.
        if (shifted < 0) {
            shifted += 360;
        }
        longitude = shifted - 180;
    }
    return QGeoCoordinate(latitude, longitude);
}

QList<Coupon> OnlineOrder::coupons() const
{
    // No text and empty text both mean an order without coupons, so they return before parsing and
    // log nothing.
    if (!coupons_text || coupons_text->isEmpty()) {
        return {};
    }
    const Json decoded = JsonText::parse(*coupons_text);
    QList<Coupon> out;
    // The whole list shares one try block, so a single unreadable coupon discards those already
    // read. The caller gets all the coupons or none, and the exception stays inside this method.
    try {
        if (decoded.is_array()) {
            for (const Json &item : decoded) {
                ModelFields::requireObject(item, "coupon");
                out.push_back(Coupon::fromJson(item));
            }
        } else if (decoded.is_object()) {
            // A lone coupon document is accepted in place of a list and gives a list of one.
            out.push_back(Coupon::fromJson(decoded));
        } else {
            // Throwing here sends text that is not JSON, and JSON that is neither list nor object,
            // through the same logging path as a bad coupon.
            throw JsonReadError(JsonText::isBad(decoded)
                    ? "coupons: not JSON"
                    : std::string("coupons: found ") + decoded.type_name());
        }
    } catch (const std::exception &error) {
        qCWarning(lcData).noquote() << "online order" << (id ? QString::number(*id) : QStringLiteral("?"))
                                    << "coupons could not be read:" << error.what();
        return {};
    }
    return out;
}

double OnlineOrder::taxPercentage() const
{
    // Presence decides, not the value: an order rate of 0 is used as it is and does not fall
    // through to the restaurant's rate.
    if (vat_rate) {
        return *vat_rate;
    }
    const auto settings = heldCatalogue().restaurantSettings();
    return settings ? settings->vat_rate : 15.0;
}

bool OnlineOrder::isValidOrder() const
{
    // An order without lines is not valid here, although isValidQuantities() accepts it.
    if (!online_order_items || online_order_items->isEmpty()) {
        return false;
    }
    const CatalogueReader &catalogue = heldCatalogue();
    for (const OnlineOrderItem &line : *online_order_items) {
        // A line without a product id is treated like one whose product the catalogue does not
        // know: either fails the whole order.
        const auto product = line.product_id ? catalogue.productById(*line.product_id) : nullptr;
        if (!product) {
            return false;
        }
        if (line.product_size_id) {
            // A size on a product sold without sizes fails, and asking this first comes before
            // product_size is dereferenced below.
            if (!product->hasSizes()) {
                return false;
            }
            const bool found = std::any_of(product->product_size->cbegin(), product->product_size->cend(),
                [&](const ProductSize &size) { return size.id == line.product_size_id; });
            if (!found) {
                return false;
            }
        }
        if (line.online_order_item_supplements) {
            for (const auto &supplement : *line.online_order_item_supplements) {
                // Both ids have to match on the same catalogue entry; two entries that each match
                // one id do not count.
                const bool found = std::any_of(catalogue.supplementaryOptions().cbegin(),
                    catalogue.supplementaryOptions().cend(),
                    [&](const std::shared_ptr<SupplementaryOption> &option) {
                        // An add-on that lacks either id matches nothing and so fails the order;
                        // null catalogue entries are passed over.
                        return option && supplement.supplementary_option_id
                            && supplement.product_supplementary_id
                            && option->supplementary_option_id == supplement.supplementary_option_id
                            && option->id == supplement.product_supplementary_id;
                    });
                if (!found) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Works in two passes: the first adds up what the lines request per product or per size, the
// second compares the sums with the stock. Comparing line by line would miss a product spread over
// several lines.
bool OnlineOrder::isValidQuantities() const
{
    if (!online_order_items) {
        return true;
    }
    const CatalogueReader &catalogue = heldCatalogue();
    // Insertion order matters: the first excess decides, products before sizes.
    QList<qint64> productOrder;
    QList<qint64> sizeOrder;
    QHash<qint64, qint64> availableProduct;
    QHash<qint64, qint64> requestedProduct;
    QHash<qint64, qint64> availableSize;
    QHash<qint64, qint64> requestedSize;
    for (const OnlineOrderItem &line : *online_order_items) {
        // Lines without a product, and products whose stock is not tracked, place no demand on
        // stock and are skipped.
        if (!line.product_id) {
            continue;
        }
        const auto product = catalogue.productById(*line.product_id);
        // A product that is unknown has no stock to compare with, so the check fails at once.
        if (!product) {
            return false;
        }
        if (!product->isQuantityProduct()) {
            continue;
        }
        // Lines without a size draw on the product's own quantity and sized lines on the quantity
        // of their size; the two are counted apart and never added together.
        if (!line.product_size_id) {
            const qint64 key = *line.product_id;
            if (!requestedProduct.contains(key)) {
                productOrder << key;
            }
            // The stock is assigned while the request is added up, as repeated lines see the same
            // stock. With 5 in stock, lines of 3 and 4 request 7 and fail, though each alone would
            // fit.
            availableProduct[key] = product->quantity();
            requestedProduct[key] += line.quantity;
        } else {
            const ProductSize *size = nullptr;
            if (product->product_size) {
                for (const ProductSize &candidate : *product->product_size) {
                    if (candidate.id == line.product_size_id) {
                        size = &candidate;
                        break;
                    }
                }
            }
            // A size id that the product does not list fails the order instead of falling back to
            // the product's quantity.
            if (!size) {
                return false;
            }
            const qint64 key = *line.product_size_id;
            if (!requestedSize.contains(key)) {
                sizeOrder << key;
            }
            availableSize[key] = size->quantity();
            requestedSize[key] += line.quantity;
        }
    }
    for (const qint64 key : std::as_const(productOrder)) {
        // Only a request above the stock fails; asking for exactly what is left passes.
        if (requestedProduct.value(key) > availableProduct.value(key, 0)) {
            return false;
        }
    }
    for (const qint64 key : std::as_const(sizeOrder)) {
        if (requestedSize.value(key) > availableSize.value(key, 0)) {
            return false;
        }
    }
    return true;
}
