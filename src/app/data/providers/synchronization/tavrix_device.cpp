/*
 * Converts station records to and from JSON. Writing puts out each key, with null for a value that
 * isn't set. Reading first tests the three required keys, then passes the others through small
 * typed readers that throw Invalid on a wrong kind. fromJson() turns that throw into none, so a
 * caller gets a complete record or nothing, never a partly filled one.
 */
#include "data/providers/synchronization/tavrix_device.h"

#include "logic/iso_date_time.h"

#include <cmath>
#include <limits>

namespace {
// The outcome of reading one optional key: absent or null gives none; a value
// of another kind makes the whole record unreadable.
struct Invalid
{
};

// Folds an absent key and a null into one case. The pointer leads into the given object and is
// valid only while that object lives unchanged.
const Json *find(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

std::optional<QString> optionalText(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    // Nothing is converted: a number where text belongs makes the record unreadable. An empty
    // string is a value, not none.
    if (!value->is_string()) {
        throw Invalid();
    }
    return JsonText::toQString(value->get<std::string>());
}

// Absent or null reads as false, but 0, 1 or "true" are refused, since only a JSON boolean will
// do.
bool flag(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value) {
        return false;
    }
    if (!value->is_boolean()) {
        throw Invalid();
    }
    return value->get<bool>();
}

std::optional<QDateTime> optionalMoment(const Json &object, const char *key)
{
    // Goes through the text reader, so a moment given as a number is refused like any other wrong
    // kind.
    const auto text = optionalText(object, key);
    if (!text) {
        return std::nullopt;
    }
    const auto moment = IsoDateTime::parse(*text);
    if (!moment) {
        throw Invalid();
    }
    // Brought to UTC, so that records compare and print alike whatever offset the sender wrote.
    return moment->toUTC();
}

std::optional<double> optionalReal(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    // Whole numbers pass as well: 2 is read as 2.0.
    if (!value->is_number()) {
        throw Invalid();
    }
    return value->get<double>();
}

// Any number, its integer part.
std::optional<qint64> optionalWhole(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        // The library counts unsigned values as integers too. One above the largest qint64, such
        // as 9223372036854775808, would turn negative in the conversion below, so it is refused.
        if (value->is_number_unsigned()
            && value->get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            throw Invalid();
        }
        return value->get<qint64>();
    }
    if (!value->is_number_float()) {
        throw Invalid();
    }
    // Cuts toward zero: 7.9 gives 7 and -7.9 gives -7.
    const double real = std::trunc(value->get<double>());
    // Outside this range the integer part has no qint64 form.
    if (!std::isfinite(real) || real < -9.2e18 || real > 9.2e18) {
        throw Invalid();
    }
    // The cast is defined because the limits above lie just inside the qint64 range of about
    // 9.22e18 either way; infinities and NaN have been refused as well.
    return static_cast<qint64>(real);
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(JsonText::toStd(*text)) : Json(nullptr);
}

Json momentOrNull(const std::optional<QDateTime> &moment)
{
    // Converted once more, as the fields are public and may have been set in local time.
    return moment ? Json(JsonText::toStd(IsoDateTime::format(moment->toUTC()))) : Json(nullptr);
}

template<class T> Json valueOrNull(const std::optional<T> &value)
{
    // A value of 0 is written as 0; only an unset one becomes null.
    return value ? Json(*value) : Json(nullptr);
}
} // namespace

QString TavrixDevice::applicationMarker()
{
    return QStringLiteral("tavrix-pos-station");
}

// A new field needs a line here, one in fromJson() and the same key text in both, or it is lost on
// the way between stations.
Json TavrixDevice::toJson() const
{
    Json out = Json::object();
    out["app"] = JsonText::toStd(app);
    out["ip"] = JsonText::toStd(ip);
    out["appUniqueId"] = JsonText::toStd(appUniqueId);
    out["isClientScreenDevice"] = isClientScreenDevice;
    out["isKDSDevice"] = isKDSDevice;
    out["isPaymentTerminalDevice"] = isPaymentTerminalDevice;
    out["isAndroidDevice"] = isAndroidDevice;
    out["cashierName"] = textOrNull(cashierName);
    out["loggedInAt"] = momentOrNull(loggedInAt);
    out["companyName"] = textOrNull(companyName);
    out["companyLogo"] = textOrNull(companyLogo);
    out["shiftId"] = valueOrNull(shiftId);
    out["deviceOrder"] = valueOrNull(deviceOrder);
    out["lastSync"] = momentOrNull(lastSync);
    out["menuLink"] = textOrNull(menuLink);
    out["quovaAppLink"] = textOrNull(quovaAppLink);
    out["receiptAmountToPointsRatio"] = valueOrNull(receiptAmountToPointsRatio);
    out["customerScreenTimer"] = valueOrNull(customerScreenTimer);
    return out;
}

std::optional<TavrixDevice> TavrixDevice::fromJson(const Json &object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto ip = object.find("ip");
    const auto id = object.find("appUniqueId");
    const auto android = object.find("isAndroidDevice");
    // Required keys are tested directly and not through the readers, which would let null pass as
    // absent; here null fails the kind test.
    if (ip == object.end() || !ip->is_string() || id == object.end() || !id->is_string()
        || android == object.end() || !android->is_boolean()) {
        return std::nullopt;
    }
    // The readers may throw at any field; the half-filled device is then dropped with the scope.
    try {
        TavrixDevice device;
        device.ip = JsonText::toQString(ip->get<std::string>());
        device.appUniqueId = JsonText::toQString(id->get<std::string>());
        device.isAndroidDevice = android->get<bool>();
        device.isClientScreenDevice = flag(object, "isClientScreenDevice");
        device.isKDSDevice = flag(object, "isKDSDevice");
        device.isPaymentTerminalDevice = flag(object, "isPaymentTerminalDevice");
        device.cashierName = optionalText(object, "cashierName");
        device.loggedInAt = optionalMoment(object, "loggedInAt");
        device.companyName = optionalText(object, "companyName");
        device.companyLogo = optionalText(object, "companyLogo");
        device.shiftId = optionalWhole(object, "shiftId");
        device.deviceOrder = optionalWhole(object, "deviceOrder");
        device.lastSync = optionalMoment(object, "lastSync");
        device.menuLink = optionalText(object, "menuLink");
        device.quovaAppLink = optionalText(object, "quovaAppLink");
        device.receiptAmountToPointsRatio = optionalReal(object, "receiptAmountToPointsRatio");
        device.customerScreenTimer = optionalWhole(object, "customerScreenTimer");
        return device;
    } catch (const Invalid &) {
        return std::nullopt;
    }
}

// An id of "a1b2c3d4e5f6" shows as "a1b2c3d4…". One of eight characters or fewer appears whole,
// still followed by the ellipsis.
QString TavrixDevice::describe() const
{
    return ip + QStringLiteral(" (") + appUniqueId.left(8) + QStringLiteral("…)");
}
