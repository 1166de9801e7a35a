#pragma once

#include "data/models/base_restaurant_entity.h"

// A menu category; products point to it by "category_id".
class Category : public BaseRestaurantEntity
{
public:
    std::optional<QString> ar_name;
    std::optional<QString> en_name;
    QString image;

    static Category fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const Category &other);
};
