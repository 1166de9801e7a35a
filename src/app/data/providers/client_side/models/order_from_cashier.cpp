/*
 * Turns the numeric texts of a cashier's order document back into JSON numbers, in place. fromJson
 * takes out the "order" object and passes it to parseMap, which starts a recursive walk: restore
 * goes through one object or list, and restoreEntry either descends into an entry or converts it.
 * numberFromText makes the conversion and gives none for a text that must stay as it is.
 */
#include "data/providers/client_side/models/order_from_cashier.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <charconv>
#include <cmath>
#include <set>

namespace {

// Bounds the recursion so that a deeply nested document cannot exhaust the stack. The outermost
// value has depth 0; a container at depth 257 is left as it is, texts included.
constexpr int kMaxDepth = 256;

void restore(Json &value, int depth);

// `key` is null for list elements, which have no name to compare with the identifiers, so a
// numeric text standing directly in a list is converted.
void restoreEntry(const std::string *key, Json &value, int depth)
{
    if (value.is_object() || value.is_array()) {
        restore(value, depth + 1);
        return;
    }
    if (!value.is_string() || (key && OrderFromCashier::isIdentifierKey(*key))) {
        return;
    }
    if (auto number = OrderFromCashier::numberFromText(value.get_ref<const std::string &>())) {
        // The text passed by reference lives inside `value`, so it may be overwritten only now
        // that numberFromText has returned.
        value = std::move(*number);
    }
}

void restore(Json &value, int depth)
{
    if (depth > kMaxDepth) {
        return;
    }
    if (value.is_object()) {
        // Values are replaced but no key is added or removed, so the iterator stays valid.
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string key = it.key();
            restoreEntry(&key, it.value(), depth);
        }
    } else if (value.is_array()) {
        for (auto &element : value) {
            restoreEntry(nullptr, element, depth);
        }
    }
}

} // namespace

bool OrderFromCashier::isIdentifierKey(const std::string &key)
{
    // Names are compared exactly, including case, and at every level of the document. An
    // identifier missing here would turn from "551234567" into the number 551234567.
    static const std::set<std::string> identifiers {"uuid", "global_uuid", "order_uuid",
        "client_phone_number", "phone_number", "phone", "customer_phone", "invoice_number",
        "insurance_number", "refund_insurance_number", "membership_no", "coupon_code", "gift_code",
        "shift_uuid", "staff_no", "near_pay_transaction_uuid", "near_pay_customer_reference_number",
        "pager_number", "qr_first_stage", "first_stage_qr"};
    return identifiers.count(key) > 0;
}

std::optional<Json> OrderFromCashier::numberFromText(const std::string &text)
{
    static const QRegularExpression decimalInteger(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexInteger(QStringLiteral("^[+-]?0[xX][0-9a-fA-F]+$"));
    static const QRegularExpression real(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = JsonText::toQString(text).trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 400) {
        return std::nullopt;
    }
    const QByteArray ascii = trimmed.toLatin1();
    const bool negative = ascii.startsWith('-');
    const int signLength = (ascii.startsWith('-') || ascii.startsWith('+')) ? 1 : 0;
    // Whole numbers are tried before reals because the last pattern matches them too and would
    // make "12" a double. For the same reason this branch returns on refusal: "007" falling
    // through would become 7.0.
    if (decimalInteger.match(trimmed).hasMatch()) {
        const QByteArray digits = ascii.mid(signLength);
        // "0551234567" or "007" would lose their zeros.
        if (digits.size() > 1 && digits.startsWith('0')) {
            return std::nullopt;
        }
        qint64 value = 0;
        // std::from_chars accepts a minus but no plus, so the sign is cut off and only a minus is
        // put back: "+5" is parsed as "5".
        const QByteArray parsed = (negative ? QByteArray("-") : QByteArray()) + digits;
        const auto [end, error]
            = std::from_chars(parsed.constData(), parsed.constData() + parsed.size(), value);
        if (error != std::errc() || end != parsed.constData() + parsed.size()) {
            return std::nullopt; // beyond 64 bits: the digits stay text
        }
        return Json(value);
    }
    if (hexInteger.match(trimmed).hasMatch()) {
        // std::from_chars takes no "0x" in base 16, so sign and prefix are skipped: "-0x1F" is
        // parsed as 1F, 31, and negated to -31. The digits carry no sign, so the value is not
        // negative and negating it cannot overflow.
        const QByteArray digits = ascii.mid(signLength + 2);
        qint64 value = 0;
        const auto [end, error]
            = std::from_chars(digits.constData(), digits.constData() + digits.size(), value, 16);
        if (error != std::errc() || end != digits.constData() + digits.size()) {
            return std::nullopt;
        }
        return Json(negative ? -value : value);
    }
    if (real.match(trimmed).hasMatch()) {
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        // The pattern also lets through numbers beyond a double's range; "1e999" stays a text,
        // while "12.50" becomes 12.5.
        if (!ok || !std::isfinite(value)) {
            return std::nullopt;
        }
        return Json(value);
    }
    return std::nullopt;
}

void OrderFromCashier::parseMap(Json &object)
{
    if (object.is_object()) {
        restore(object, 0);
    }
}

void OrderFromCashier::parseList(Json &list)
{
    if (list.is_array()) {
        restore(list, 0);
    }
}

std::optional<OrderFromCashier> OrderFromCashier::fromJson(Json object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find("order");
    if (it == object.end() || !it->is_object()) {
        return std::nullopt;
    }
    OrderFromCashier order;
    // `object` is this function's own copy, so the order can be moved out of it without a second
    // deep copy.
    order.order = std::move(*it);
    parseMap(order.order);
    return order;
}
