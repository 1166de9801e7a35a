#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the station tells about itself: its machine identifier and the
// version of the program.

// The operating system's machine identifier: on Windows the registry value
// "MachineId" under SOFTWARE\Microsoft\SQMClient of the local machine, on
// other systems the systemd machine id. Empty text when there is no such
// value; none when the device information cannot be read at all.
QCoro::Task<std::optional<QString>> getAppId();
// The program's version before the first "+" ("2.5.0" of "2.5.0+1").
QCoro::Task<QString> getAppVersion();
// The build number after the first "+" ("1" of "2.5.0+1"); empty when none.
QCoro::Task<QString> getAppBuildNumber();

// The two parts of a version text of the form "x.y.z+n".
QString appVersionOf(const QString &versionText);
QString appBuildNumberOf(const QString &versionText);
// The machine id kept in a file such as /etc/machine-id: its first line,
// trimmed. Empty text when the file does not exist, none when it cannot be read.
std::optional<QString> machineIdFromFile(const QString &path);
