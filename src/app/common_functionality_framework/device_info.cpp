/*
 * Supplies the program's version and build number and an identifier of the machine. Both version
 * getters read the same text and split it at its first plus sign. The identifier comes from the
 * registry on Windows and from the machine-id files elsewhere, where empty text means that there
 * is none and no value means that reading failed.
 */
#include "common_functionality_framework/device_info.h"

#include <QFile>

#ifdef Q_OS_WIN
#include "windows/windows_version_resource.h"

#include <QSettings>
#endif

namespace {
QString programVersionText()
{
#ifdef Q_OS_WIN
    // The ProductVersion of the running program's version resource, which
    // the build writes from the same version text.
    const QString fromResource = QString::fromStdString(productVersionOfThisProgram());
    if (!fromResource.isEmpty()) {
        return fromResource;
    }
#endif
    return QStringLiteral(TAVRIX_VERSION_TEXT);
}
} // namespace

QString appVersionOf(const QString &versionText)
{
    // "1.4.2+37" gives "1.4.2" here and "37" in appBuildNumberOf; without a plus the whole text is
    // the version and the build number is empty.
    const qsizetype plus = versionText.indexOf(QLatin1Char('+'));
    return plus < 0 ? versionText : versionText.left(plus);
}

QString appBuildNumberOf(const QString &versionText)
{
    const qsizetype plus = versionText.indexOf(QLatin1Char('+'));
    return plus < 0 ? QString() : versionText.mid(plus + 1);
}

std::optional<QString> machineIdFromFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        return QString();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray line = file.readLine(256);
    // An empty file and a failed read both give an empty line; only the error state tells them
    // apart.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return QString::fromUtf8(line).trimmed();
}

QCoro::Task<std::optional<QString>> getAppId()
{
#ifdef Q_OS_WIN
    QSettings registry(
        QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\SQMClient"), QSettings::Registry64Format);
    if (registry.status() != QSettings::NoError) {
        co_return std::nullopt;
    }
    co_return registry.value(QStringLiteral("MachineId")).toString();
#else
    // The file is a few bytes: reading it does not hold the interface up.
    const auto primary = machineIdFromFile(QStringLiteral("/etc/machine-id"));
    // The second file is tried when the first is missing or blank, not when it could not be read.
    if (primary && primary->isEmpty()) {
        co_return machineIdFromFile(QStringLiteral("/var/lib/dbus/machine-id"));
    }
    co_return primary;
#endif
}

QCoro::Task<QString> getAppVersion()
{
    co_return appVersionOf(programVersionText());
}

QCoro::Task<QString> getAppBuildNumber()
{
    co_return appBuildNumberOf(programVersionText());
}
