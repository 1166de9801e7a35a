#pragma once

#include <qcoro/qcorotask.h>

// Connects the push channel (with retries) while a shift is open.
QCoro::Task<> startNotification();

// Starts one upload of every unsent record and of the stored failed-call
// reports, and does not wait for them.
void periodicallySyncData();

// Restores the menu grid's layout stored for the branch: when the stored
// index differs from the layout shown, the layout is set (0 the menu style,
// anything else the category list) once the current event has been handled.
QCoro::Task<> setHomeMenuViewStyleFromMemory();
