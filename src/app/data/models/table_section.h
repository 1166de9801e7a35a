/*
 * Holds a section's Arabic and English names, either of which may be absent, with their JSON
 * conversion.
 */
#pragma once

#include "data/models/base_restaurant_entity.h"

// A dining-room section.
class TableSection : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;

    static TableSection fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const TableSection &other);
};
