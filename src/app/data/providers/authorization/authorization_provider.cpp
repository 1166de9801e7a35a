#include "data/providers/authorization/authorization_provider.h"

AuthorizationProvider::AuthorizationProvider(QObject *parent)
    : MainApiController(parent)
{ }

AuthorizationProvider::~AuthorizationProvider() = default;

bool AuthorizationProvider::isLoggedIn() const
{
    return auth && auth->token && auth->user;
}

std::optional<DataNotifierParent::Headers> AuthorizationProvider::getAuthorizationHeader() const
{
    if (!auth || !auth->token) {
        return std::nullopt;
    }
    return Headers {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *auth->token}};
}
