#pragma once

#include <qcoro/qcorotask.h>

// The one way out of a staff session: ends an open shift (every order
// settled, confirmed, the closing float taken, the end confirmed by the
// back-end), logs out on the back-end, clears the session's data and shows
// the page of what is left: the login page, or the role's page when the
// back-end kept the session.
QCoro::Task<void> logoutAndExit();
// The logout after the back-end refused the session: once per session, then
// the login page with its notice.
QCoro::Task<void> logoutAfterUnauthenticated();
// Opens the orders list on unpaid orders (the online list with isOnline).
void openOrdersDialogLogic(bool isOnline);
