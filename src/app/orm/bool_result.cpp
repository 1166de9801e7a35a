/*
 * Gives a statement's outcome as text, with a fixed text for an empty message.
 */
#include "orm/bool_result.h"

QString BoolResult::toString() const
{
    if (success) {
        return successMessage.isEmpty() ? QStringLiteral("Result: OK! Successful") : successMessage;
    }
    return errorMessage.isEmpty() ? QStringLiteral("Result: ERROR!") : errorMessage;
}
