/*
 * Reads published version texts, orders versions and builds, and forms installer file names.
 * Numbers stay digit strings throughout, so no length can overflow an integer. isNewerThan()
 * relies on compareVersions() and turns to the builds when the versions are equal. Text of the
 * wrong form gives an empty optional, or false from isNewerThan(), so it leads to no update.
 */
#include "data/providers/windows_auto_upgrader/installer_version.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// \d and \w stay ASCII: QRegularExpression has no Unicode classes unless asked.
const QRegularExpression &publishedPattern()
{
    // At least one dot is required, so a lone "5" is no version.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:\\w*\\s*)?(?<version>\\d+(?:\\.\\d+)+)(?:\\+(?<build>\\d+))?$"));
    return pattern;
}

const QRegularExpression &numbersPattern()
{
    // Unlike the published form, a single number such as "5" is accepted here.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d+(?:\\.\\d+)*")));
    return pattern;
}

const QRegularExpression &fileVersionPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d+(?:\\.\\d+)+")));
    return pattern;
}

const QRegularExpression &buildPattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("\\d*")));
    return pattern;
}

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    // Stops before the last digit, so "007" gives "7" and "000" gives "0" rather than an empty
    // text.
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0')) {
        ++first;
    }
    return digits.mid(first);
}

// Compares two digit strings as numbers of any length.
int compareNumbers(const QString &a, const QString &b)
{
    const QString x = withoutLeadingZeros(a);
    const QString y = withoutLeadingZeros(b);
    // Without leading zeros the longer number is the greater: "10" beats "9", which a plain text
    // comparison would get wrong. At equal length, text order is numeric order.
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    const int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
} // namespace

std::optional<InstallerVersion> InstallerVersion::parse(const QString &published)
{
    const QRegularExpressionMatch match = publishedPattern().match(published.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return InstallerVersion {
        match.captured(QStringLiteral("version")), match.captured(QStringLiteral("build"))};
}

std::optional<int> InstallerVersion::compareVersions(const QString &a, const QString &b)
{
    if (!numbersPattern().match(a).hasMatch() || !numbersPattern().match(b).hasMatch()) {
        return std::nullopt;
    }
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype count = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        // The shorter list is padded with "0", so "1.4" equals "1.4.0", while "1.10" is newer than
        // "1.9" because 10 exceeds 9.
        const int order
            = compareNumbers(left.value(i, QStringLiteral("0")), right.value(i, QStringLiteral("0")));
        if (order != 0) {
            return order;
        }
    }
    return 0;
}

bool InstallerVersion::isNewerThan(
    const InstallerVersion &published, const QString &installedVersion, const QString &installedBuild)
{
    const std::optional<int> order = compareVersions(published.version, installedVersion);
    if (!order) {
        return false;
    }
    if (*order != 0) {
        return *order > 0;
    }
    const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    // With equal versions both builds must be known: build 12 over 9 is newer, but an empty build
    // on either side means no update.
    if (!digits.match(published.build).hasMatch() || !digits.match(installedBuild).hasMatch()) {
        return false;
    }
    return compareNumbers(published.build, installedBuild) > 0;
}

std::optional<QString> InstallerVersion::installerFileName(const QString &version, const QString &build)
{
    if (!fileVersionPattern().match(version).hasMatch() || !buildPattern().match(build).hasMatch()) {
        return std::nullopt;
    }
    QString underscored = version;
    underscored.replace(QLatin1Char('.'), QLatin1Char('_'));
    // An empty build still leaves its underscore, so "1.4.0" without a build ends in "1_4_0_.exe".
    return QStringLiteral("tavrix_") + underscored + QLatin1Char('_') + build + QStringLiteral(".exe");
}
