#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// Text attributes of a log record, in the order given.
using TextAttributes = QList<std::pair<QString, QString>>;

// Sends one exception event, whose exception is `text`, to the error-tracking
// service, with the stack trace when one is given. Never fails: a failure of
// the service is swallowed.
QCoro::Task<void> appReportErrorToServerAndFireBase(
    QString text, std::optional<QString> stackTrace = std::nullopt);

// Sends one structured log record at error level with `message` as its text
// and every attribute as a text attribute. Completes with whether the
// error-tracking service accepted it (or the local log kept it); never fails.
QCoro::Task<bool> appLogInfoToServerAndDataDog(QString message, TextAttributes attributes);
