/*
 * Converts a dining table to and from JSON, copies its fields between instances, and builds the
 * placeholder for an order without a chosen table.
 */
#include "data/models/table.h"

#include "data/models/model_fields.h"

Table Table::fromJson(const Json &object)
{
    Table out;
    out.readBase(object);
    out.department_id = ModelFields::integer(object, "department_id");
    out.disk_no = ModelFields::integer(object, "disk_no");
    out.size = ModelFields::integer(object, "size");
    return out;
}

Json Table::toJson() const
{
    Json out = baseJson();
    out["department_id"] = ModelFields::value(department_id);
    out["disk_no"] = ModelFields::value(disk_no);
    out["size"] = ModelFields::value(size);
    return out;
}

void Table::updateFrom(const Table &other)
{
    department_id = other.department_id;
    disk_no = other.disk_no;
    size = other.size;
}

Table Table::nonIdentifiedTable()
{
    Table table;
    // Zero is a present value, so department_id and disk_no test as set here, unlike in a
    // default-constructed Table.
    table.id = 0;
    table.department_id = 0;
    table.disk_no = 0;
    return table;
}
