#pragma once

#include <QString>

// The outcome of a batch committed in one transaction.
class BoolCommitResult
{
public:
    QString toString() const;

    bool success = false;
    QString errorMessage;
};
