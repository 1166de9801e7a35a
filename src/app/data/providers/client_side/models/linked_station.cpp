/*
 * Reads a station's JSON record into the few fields the program works with and writes it back. The
 * received document is kept whole beside the fields and serves as the base for writing, so keys
 * without a field here survive the round trip.
 */
#include "data/providers/client_side/models/linked_station.h"

#include <cmath>

namespace {

// Only a real JSON true sets a role; a missing key, 1 or "true" reads as false and does not reject
// the record.
bool flag(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

std::optional<LinkedStation> LinkedStation::fromJson(const Json &object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto ip = object.find("ip");
    const auto uniqueId = object.find("appUniqueId");
    const auto android = object.find("isAndroidDevice");
    if (ip == object.end() || !ip->is_string() || uniqueId == object.end() || !uniqueId->is_string()
        || android == object.end() || !android->is_boolean()) {
        return std::nullopt;
    }
    LinkedStation station;
    station.ip = JsonText::toQString(ip->get<std::string>());
    station.appUniqueId = JsonText::toQString(uniqueId->get<std::string>());
    station.isAndroidDevice = android->get<bool>();
    station.isClientScreenDevice = flag(object, "isClientScreenDevice");
    station.isKDSDevice = flag(object, "isKDSDevice");
    station.isPaymentTerminalDevice = flag(object, "isPaymentTerminalDevice");
    if (const auto name = object.find("cashierName"); name != object.end() && name->is_string()) {
        station.cashierName = JsonText::toQString(name->get<std::string>());
    }
    if (const auto shift = object.find("shiftId"); shift != object.end() && shift->is_number()) {
        const double value = shift->get<double>();
        // Whole numbers skip the double, which is exact only up to 2^53. Others are cut, so 12.7
        // gives 12, and the bound keeps the cast inside 64 bits. A value beyond it leaves shiftId
        // empty while the station still reads.
        if (shift->is_number_integer()) {
            station.shiftId = shift->get<qint64>();
        } else if (std::isfinite(value) && std::abs(value) < 9.0e18) {
            station.shiftId = qint64(std::trunc(value));
        }
    }
    station.record = object;
    return station;
}

Json LinkedStation::toJson() const
{
    Json document = record.is_object() ? record : Json::object();
    // Only the address is written over the document. A change to another field, such as
    // cashierName, does not show in the result unless `record` is changed too.
    document["ip"] = JsonText::toStd(ip);
    return document;
}
