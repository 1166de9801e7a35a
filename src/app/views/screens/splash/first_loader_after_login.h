#pragma once

#include <qcoro/qcorotask.h>

// Fills the service objects with the restaurant's data once a staff member is
// logged in: first what the station stored on its last run (so menus,
// printers and settings are usable at once, also offline), then the
// back-end's data, which replace it and refresh the store. Errors of the
// back-end loads are not shown here: the screens show what the services hold.
QCoro::Task<> firstLoaderAfterLogin();
