#pragma once

#include "data/models/payment_method.h"
#include "l10n/text_pair.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The menu's one way to ask how an amount is paid out (or in) without paying
// anything: the payment dialog, not closable by a tap outside, whose
// callbacks only keep copies of the chosen methods and answer true. Completes
// when the dialog has closed with the methods chosen; empty when none was.
QCoro::Task<QList<PaymentMethod>> collectOnlyPayment(
    TextPair title, double amount, QString operationUuid, bool isMoneyOut);
