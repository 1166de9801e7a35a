#pragma once

#include <QString>

// Keeps secrets out of failed-call reports: the values under the keys token,
// access_token, password, pin and authorization (any case) become a fixed
// mask, at any depth of a JSON text. A text that is not JSON has the same
// keys masked where they appear as "key": value pairs. A text without such
// keys comes back unchanged.
class ReportSecretMask
{
public:
    static QString mask() { return QStringLiteral("***"); }
    static bool isSecretKey(const QString &key);
    static QString apply(const QString &text);
};
