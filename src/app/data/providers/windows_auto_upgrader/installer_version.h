#pragma once

#include <QString>

#include <optional>

// A program version as the back-end publishes it: dot-separated numbers and
// an optional build number ("v1.4.0+12" gives "1.4.0" and "12").
class InstallerVersion
{
public:
    QString version; // "1.4.0"; at least two numbers
    QString build; // "12"; empty when none was published

    // Reads a published version text (trimmed first): an optional leading
    // word and blanks, the numbers, then "+" and the build number. None when
    // it does not have that form.
    static std::optional<InstallerVersion> parse(const QString &published);

    // -1, 0 or 1 as version a is older than, the same as or newer than b,
    // comparing number by number (a missing number counts as 0). None when
    // either is not a dot-separated list of numbers.
    static std::optional<int> compareVersions(const QString &a, const QString &b);

    // The published version is newer than the installed one: a newer version,
    // or the same version with a greater build number (both given).
    static bool isNewerThan(
        const InstallerVersion &published, const QString &installedVersion, const QString &installedBuild);

    // "tavrix_" + the version with "." as "_" + "_" + the build + ".exe".
    // None unless the version is dot-separated numbers and the build is
    // digits or empty, so that nothing else ever reaches a file name.
    static std::optional<QString> installerFileName(const QString &version, const QString &build);
};
