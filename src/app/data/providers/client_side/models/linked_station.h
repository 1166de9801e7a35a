#pragma once

#include "logic/json_text.h"

#include <QString>

#include <optional>

// A station record (the station's JSON document) as the display link, the
// card payments and the kitchen link read it: the fields they use, beside the
// whole document as received so that screens can read the rest.
class LinkedStation
{
public:
    QString ip;
    QString appUniqueId;
    bool isClientScreenDevice = false;
    bool isKDSDevice = false;
    bool isPaymentTerminalDevice = false;
    bool isAndroidDevice = false;
    std::optional<QString> cashierName;
    std::optional<qint64> shiftId;
    Json record = Json::object();

    // None unless "ip" and "appUniqueId" are texts and "isAndroidDevice" is
    // true or false; the role flags default to false; "shiftId" takes the
    // integer part of any number.
    static std::optional<LinkedStation> fromJson(const Json &object);
    // The document as received, with "ip" set to the address in `ip`.
    Json toJson() const;
    // A cashier station: none of the other three roles.
    bool isCashier() const { return !isClientScreenDevice && !isKDSDevice && !isPaymentTerminalDevice; }
};
