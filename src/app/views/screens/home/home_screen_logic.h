#pragma once

#include <qcoro/qcorotask.h>

// Connects the push channel (with retries) while a shift is open.
QCoro::Task<> startNotification();

// Starts one upload of every unsent record and of the stored failed-call
// reports, and does not wait for them.
void periodicallySyncData();
