#pragma once

#include <QString>

// The texts of the store-update prompt. The prompt always speaks Arabic.
class MyUpgraderMessages
{
public:
    static QString languageCode() { return QStringLiteral("ar"); }
    static QString title(bool english = false);
    static QString body(bool english = false);
    // The question line under the body: deliberately empty.
    static QString prompt() { return QString(); }
};
