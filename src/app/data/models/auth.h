#pragma once

#include "data/models/user.h"

#include <QDateTime>
#include <QString>

// The staff session record, kept encrypted by the session service.
class Auth
{
public:
    std::optional<QString> staffNumberBeforeLogin;
    std::optional<QString> token;
    std::optional<User> user;
    std::optional<QDateTime> loggedInAt; // UTC
    bool isUnauthenticated = false;

    // Every value must be of its kind or null (a number in "token" fails).
    static Auth fromJson(const Json &object);
    Json toJson() const;
};
