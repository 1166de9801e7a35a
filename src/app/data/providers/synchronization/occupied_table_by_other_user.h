#pragma once

#include "logic/json_text.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One dining table held by an open order on some station, as the stations
// tell each other.
class OccupiedTableByOtherUser
{
public:
    QString appId; // the unique id of the station that holds the table
    std::optional<QString> tableId; // the table's id as decimal text
    std::optional<QDateTime> occupyTime; // UTC; when the table's first order was created

    Json toJson() const;
    // None unless `appId` is a text; `tableId` may be absent (a text or a
    // number is taken as its text) and `occupyTime` is read when it is a
    // readable ISO-8601 text.
    static std::optional<OccupiedTableByOtherUser> fromJson(const Json &object);

    bool operator==(const OccupiedTableByOtherUser &other) const = default;
};
