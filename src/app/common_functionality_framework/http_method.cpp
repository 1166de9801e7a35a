/*
 * Gives each request method its verb, from which toString builds its longer text.
 */
#include "common_functionality_framework/http_method.h"

QByteArray httpVerb(HttpMethod method)
{
    switch (method) {
    case HttpMethod::GET: return QByteArrayLiteral("GET");
    case HttpMethod::POST: return QByteArrayLiteral("POST");
    case HttpMethod::DELETE: return QByteArrayLiteral("DELETE");
    }
    // Reached only by a value outside the enum, which counts as GET.
    return QByteArrayLiteral("GET");
}

QString toString(HttpMethod method)
{
    return QStringLiteral("HttpMethod.") + QString::fromLatin1(httpVerb(method));
}
