#pragma once

#include <QString>

// Opens the installer update dialog, which cannot be dismissed by a tap
// outside, and returns at once.
void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version);
