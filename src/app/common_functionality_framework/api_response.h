#pragma once

#include "logic/json_text.h"

#include <QString>

#include <optional>

// The result of one back-end call. A failure of the exchange is a value here,
// never an exception: callers test `success`, then the two flags, and read the
// two messages.
struct ApiResponse
{
    int statusCode = 0;
    // True only for a 2xx reply that is not unauthenticated and whose body is JSON.
    bool success = false;
    // The connection failed or broke.
    bool isNetworkError = false;
    // No complete reply within the time-out.
    bool isTimeout = false;
    // The decoded body when it is a JSON object, else an empty object.
    Json bodyResponse = Json::object();
    // The decoded body whatever its JSON type; none until a body is taken.
    std::optional<Json> bodyResponseAsObject;
    // The reply's "message".
    std::optional<QString> errorMessage;
    // The reply's "ar_message", or the Arabic fallback text.
    std::optional<QString> arErrorMessage;

    // For logs: one field per line between braces.
    QString toString() const;
};
