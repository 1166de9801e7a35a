#pragma once

#include "logic/json_text.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A customer display's pairing request: the cashier answers it until
// `timeout` (UTC), and both screens show `confirmCode` so staff can see the
// right display is asking.
class DeviceConnectingTo
{
public:
    QDateTime timeout;
    QString ip;
    int confirmCode = 0;

    // None unless all three keys are present: "timeout" ISO-8601 text, "ip"
    // text and "confirmCode" any number (its integer part).
    static std::optional<DeviceConnectingTo> fromJson(const Json &object);
    Json toJson() const;
};
