#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One dining table that an open order holds on some station.
struct OccupiedTableByOtherUser
{
    QString appId; // the holding station's unique id
    std::optional<QString> tableId; // decimal text
    std::optional<QDateTime> occupyTime; // UTC
};
