#pragma once

#include <QByteArray>
#include <QString>

// <windows.h> defines DELETE as an access right; the verb must win here.
#if defined(_WIN32) && defined(DELETE)
#undef DELETE
#endif

// The request methods of the back-end API.
enum class HttpMethod { GET, POST, DELETE };

// "HttpMethod.GET", "HttpMethod.POST", "HttpMethod.DELETE".
QString toString(HttpMethod method);
// The verb on the wire: "GET", "POST", "DELETE".
QByteArray httpVerb(HttpMethod method);
