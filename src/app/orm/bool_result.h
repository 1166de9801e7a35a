#pragma once

#include <QString>

// The outcome of a change statement: success with a message, or failure with
// the error text.
class BoolResult
{
public:
    static BoolResult ok(const QString &message)
    {
        BoolResult r;
        r.success = true;
        r.successMessage = message;
        return r;
    }
    static BoolResult failed(const QString &message)
    {
        BoolResult r;
        r.errorMessage = message;
        return r;
    }

    QString toString() const;

    bool success = false;
    QString successMessage;
    QString errorMessage;
};
