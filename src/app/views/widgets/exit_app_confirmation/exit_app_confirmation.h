#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Asks before a destructive or irreversible action: a dialog with a title,
// a message, a confirm and a cancel button, shown over the current page.
// Unset labels take the defaults of the active language when called.
//
// True when the confirm button (or Enter) decided, false when the cancel
// button (or Delete/Backspace) decided, none when the dialog was closed
// without a decision (its close button, a tap outside, any other removal).
QCoro::Task<std::optional<bool>> showConfirmAlertDialogWithNullable(QString title, QString message,
    std::optional<QString> cancelLabel = std::nullopt, std::optional<QString> confirmLabel = std::nullopt);

// The same with the default cancel label; a dialog closed without a decision
// counts as false.
QCoro::Task<bool> showConfirmAlertDialog(
    QString title, QString message, std::optional<QString> confirmString = std::nullopt);
