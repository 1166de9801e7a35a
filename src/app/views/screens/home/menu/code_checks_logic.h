#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The codes that the back-end issues for returns and for opening the drawer.
// A code is only ever sent as one path segment of ASCII digits.

// Whether the text is a code that may be sent: one or more ASCII digits.
bool isSendableCode(const QString &code);

// The return-code dialog; true only when a code was accepted.
QCoro::Task<bool> checkReturnCodeFromServerWithDialog();

// None when the back-end accepted the return code, else the text to show:
// "Must be online to check code" without a request while the last server
// check failed, otherwise "Return code is invalid" for any refusal.
QCoro::Task<std::optional<QString>> checkReturnCodeFromServer(QString code);

// The drawer code checked behind the wait page (which shows a refusal);
// true when the back-end accepted it.
QCoro::Task<bool> checkDrawerCode(QString code);
