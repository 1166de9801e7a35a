#pragma once

#include "logic/json_text.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The three keys that open every back-end document, read and written first.
class BaseRestaurantEntity
{
public:
    std::optional<qint64> id;
    std::optional<QString> membership_no;
    std::optional<QDateTime> created_at;

protected:
    // Throws JsonReadError for a "created_at" that is not ISO-8601 text.
    void readBase(const Json &object);
    // The same, but a "created_at" that cannot be read is left absent.
    void readBaseGuarded(const Json &object);
    // Starts a document with the three keys, in their order.
    Json baseJson() const;
};
