#pragma once

#include <QString>

// The shipped images the shared controls draw, as asset links
// ("assets/<folder>/<name>.<ext>") and their resource paths.
class ControlAssets
{
public:
    static constexpr const char *riyalIcon = "assets/icons/riyal.svg";
    static constexpr const char *closeIcon = "assets/icons/close.svg";
    static constexpr const char *stockQuantityIcon = "assets/icons/stock_quantity.svg";
    static constexpr const char *languageIcon = "assets/icons/language.svg";
    static constexpr const char *logoImage = "assets/images/logo.png";
    static constexpr const char *quovaLogoWhiteImage = "assets/images/quova_logo_white.png";

    // ":/assets/..." for a link.
    static QString resourcePath(const QString &link) { return QStringLiteral(":/") + link; }
    static QString resourcePath(const char *link) { return resourcePath(QString::fromLatin1(link)); }
};
