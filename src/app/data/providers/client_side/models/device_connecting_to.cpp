/*
 * Reads and writes a display's pairing request as JSON. Reading checks the kinds first and the
 * values second, and fills a request only after both pass, so a caller gets a complete request or
 * none.
 */
#include "data/providers/client_side/models/device_connecting_to.h"

#include "logic/iso_date_time.h"

#include <cmath>

std::optional<DeviceConnectingTo> DeviceConnectingTo::fromJson(const Json &object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto timeout = object.find("timeout");
    const auto ip = object.find("ip");
    const auto code = object.find("confirmCode");
    if (timeout == object.end() || !timeout->is_string() || ip == object.end() || !ip->is_string()
        || code == object.end() || !code->is_number()) {
        return std::nullopt;
    }
    const auto moment = IsoDateTime::parse(JsonText::toQString(timeout->get<std::string>()));
    const double number = code->get<double>();
    // The bound keeps the number inside int, whose limit is 2147483647, so the casts below cannot
    // overflow: 1234.9 becomes 1234, and 3000000000 gives none.
    if (!moment || !std::isfinite(number) || std::abs(number) > 1.0e9) {
        return std::nullopt;
    }
    DeviceConnectingTo request;
    request.timeout = *moment;
    request.ip = JsonText::toQString(ip->get<std::string>());
    request.confirmCode = code->is_number_integer() ? int(code->get<qint64>()) : int(std::trunc(number));
    return request;
}

Json DeviceConnectingTo::toJson() const
{
    return Json {{"timeout", JsonText::toStd(IsoDateTime::format(timeout))}, {"ip", JsonText::toStd(ip)},
        {"confirmCode", confirmCode}};
}
