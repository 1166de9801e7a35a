#pragma once

#include "data/models/base_restaurant_entity.h"

// A dining table. An order on it keeps "department_id" as its table section.
class Table : public BaseRestaurantEntity
{
public:
    std::optional<qint64> department_id;
    std::optional<qint64> disk_no;
    std::optional<qint64> size;

    static Table fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const Table &other);

    // Stands for a table not chosen: id, "department_id" and "disk_no" 0, the
    // rest absent. An order on it counts as dine-in without an identified table.
    static Table nonIdentifiedTable();
};
