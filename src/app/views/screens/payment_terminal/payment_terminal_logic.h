#pragma once

#include <qcoro/qcorotask.h>

// Starts the payment-terminal station's services, none awaited: the station
// network, through which card payments arrive, and the terminal tokens.
void firstCallOnPaymentTerminalDevice();

// Loads the terminal tokens again behind the wait page; the page then shows
// whichever view the readiness now gives.
QCoro::Task<> onSyncDataFromPaymentTerminal();

// Logs out without asking, then asks for landscape again.
QCoro::Task<> logoutFromPaymentTerminal();
