#pragma once

#include "data/models/base_restaurant_entity.h"

// One application key of the back-end's list (for instance "quova_app", the
// link of the sibling ordering app).
class AppSettingsKey : public BaseRestaurantEntity
{
public:
    std::optional<QString> key_name;
    std::optional<QString> key_value;

    static AppSettingsKey fromJson(const Json &object);
    Json toJson() const;
    void updateFrom(const AppSettingsKey &other);
};
