/*
 * Writes a back-end result as labelled lines for the log. Both body fields are dumped, since they
 * differ when the reply is JSON but no object: for a list, bodyResponse stays an empty object
 * while bodyResponseAsObject shows the list. A missing message or body prints as null, whereas an
 * empty message leaves its label bare.
 */
#include "common_functionality_framework/api_response.h"

namespace {
QString textOrNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}
} // namespace

QString ApiResponse::toString() const
{
    // The second errorMessage line holds the Arabic text under the same label.
    return QStringLiteral("{\n") + QStringLiteral("statusCode: ") + QString::number(statusCode)
        + QLatin1Char('\n') + QStringLiteral("success: ")
        + (success ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('\n')
        + QStringLiteral("errorMessage: ") + textOrNull(errorMessage) + QLatin1Char('\n')
        + QStringLiteral("errorMessage: ") + textOrNull(arErrorMessage) + QLatin1Char('\n')
        + QStringLiteral("bodyResponse: ") + JsonText::dumpText(bodyResponse) + QLatin1Char('\n')
        + QStringLiteral("bodyResponseAsObject: ")
        + (bodyResponseAsObject ? JsonText::dumpText(*bodyResponseAsObject) : QStringLiteral("null"))
        + QStringLiteral("\n}");
}
