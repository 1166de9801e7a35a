#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

// "Pause shift": marks the running shift paused and locks the station with
// the password dialog; nothing without a running shift.
QCoro::Task<void> pauseShift();
// The lock dialog's check: closes the dialog once the shift runs again.
QCoro::Task<bool> onResumeShiftFromDialog(QString password);
// Checks the password behind the wait page (the password of the login first,
// then the back-end) and resumes the shift; onSuccess runs only when the
// shift is running again. True when both succeeded.
QCoro::Task<bool> checkPasswordAndResumeShift(QString password, std::function<void()> onSuccess);

// After three wrong passwords in a row each further check first waits:
// "passwordBackOff" (1 s), doubled with every further failure, at most 30 s.
std::chrono::milliseconds passwordBackOffBefore(int failuresInARow);
