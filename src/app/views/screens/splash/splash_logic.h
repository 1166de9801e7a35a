#pragma once

#include <qcoro/qcorotask.h>

// The first data load of the program, run while the splash shows: the
// preferences store, the back-end domain, then settings, the stored session
// and the push client side by side, then the active shift.
QCoro::Task<> firstAppDataLoader();

// Leaves the splash: the role routing when a staff member is logged in,
// otherwise the login page in place of the splash.
QCoro::Task<> navigateFromSplashAfterSomeTime();

// Routes the logged-in staff member to the page of the account's station
// role. fromSplash: the program has just started (an open shift is paused and
// locked); false after a login (an open shift is resumed).
QCoro::Task<> afterLoginSuccessLogic(bool fromSplash);
