/*
 * Gives a commit's outcome as text, preferring the stored error message.
 */
#include "orm/bool_commit_result.h"

QString BoolCommitResult::toString() const
{
    if (success) {
        return QStringLiteral("Result: OK! Successful");
    }
    return errorMessage.isEmpty() ? QStringLiteral("Result: ERROR!") : errorMessage;
}
