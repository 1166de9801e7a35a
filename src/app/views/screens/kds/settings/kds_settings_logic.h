#pragma once

#include <qcoro/qcorotask.h>

// The kitchen display's settings page (printers and categories) over the
// kitchen display; going back returns to it.
void openSettingsScreen();

// The manual data refresh of the kitchen display: the restaurant data with
// every list behind the wait page, without the push channel and without the
// online orders, which belong to a cashier's shift.
QCoro::Task<> syncDataForKDS();
