/*
 * Converts one occupied-table entry to and from the JSON that stations exchange. Writing puts out
 * all three keys, with null for an unknown value; reading insists only on the station id and
 * tolerates gaps in the rest.
 */
#include "data/providers/synchronization/occupied_table_by_other_user.h"

#include "logic/iso_date_time.h"

Json OccupiedTableByOtherUser::toJson() const
{
    Json out = Json::object();
    out["appId"] = JsonText::toStd(appId);
    out["tableId"] = tableId ? Json(JsonText::toStd(*tableId)) : Json(nullptr);
    // The time goes out in UTC, so stations in different time zones read the same moment.
    out["occupyTime"]
        = occupyTime ? Json(JsonText::toStd(IsoDateTime::format(occupyTime->toUTC()))) : Json(nullptr);
    return out;
}

std::optional<OccupiedTableByOtherUser> OccupiedTableByOtherUser::fromJson(const Json &object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto appId = object.find("appId");
    if (appId == object.end() || !appId->is_string()) {
        return std::nullopt;
    }
    OccupiedTableByOtherUser table;
    table.appId = JsonText::toQString(appId->get<std::string>());
    const auto tableId = object.find("tableId");
    if (tableId != object.end()) {
        if (tableId->is_string()) {
            table.tableId = JsonText::toQString(tableId->get<std::string>());
        } else if (tableId->is_number()) {
            // A numeric id becomes its JSON text, so 12 and "12" both end up as the text 12 and
            // compare equal.
            table.tableId = JsonText::toQString(tableId->dump());
        }
    }
    const auto occupyTime = object.find("occupyTime");
    if (occupyTime != object.end() && occupyTime->is_string()) {
        // An unreadable time leaves the field empty but keeps the entry, since the table is
        // occupied either way.
        if (const auto moment = IsoDateTime::parse(JsonText::toQString(occupyTime->get<std::string>()))) {
            table.occupyTime = moment->toUTC();
        }
    }
    return table;
}
