#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/auth.h"

#include <optional>

// Who is logged in on the station.
class AuthorizationProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit AuthorizationProvider(QObject *parent = nullptr);
    ~AuthorizationProvider() override;

    // The current session, or none.
    std::optional<Auth> auth;

    // A session with both a token and a user.
    bool isLoggedIn() const;
    // {"Authorization": "Bearer <token>"} while the session has a token.
    std::optional<Headers> getAuthorizationHeader() const;
};
