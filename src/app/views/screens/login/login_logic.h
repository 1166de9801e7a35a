#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the login screen does with what was typed. Both checks run behind the
// wait page without its message: the page closes as soon as the back-end has
// answered, and the login screen shows the failure itself.

// None when the staff number may log in here, else the text to show.
QCoro::Task<std::optional<QString>> checkStaffNumber(QString number);
// Logs the checked staff number in and, on success, routes by role before
// it answers none; else the text to show.
QCoro::Task<std::optional<QString>> loginUserAndOpenStartShiftPage(QString password);
// Turns this station into a customer display and opens its first page.
void switchToClientSideScreen();
