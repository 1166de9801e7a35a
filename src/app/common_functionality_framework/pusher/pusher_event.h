#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// One event received on the push connection.
struct PusherEvent
{
    QString eventName;
    // Empty for an event that came without a channel.
    QString channelName;
    // The event's data as text. The server normally sends the data as a JSON
    // text inside a string; that string is given here unchanged. Data sent as
    // a JSON value instead is given in its compact JSON form.
    QString data;
    // The data exactly as it arrived (a string, an object, ... or null).
    nlohmann::ordered_json rawData;
    std::optional<QString> userId;
};

using PusherEventHandler = std::function<void(const PusherEvent &)>;
