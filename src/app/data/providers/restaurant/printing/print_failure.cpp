/*
 * Records one failed job twice, in the local log and in error tracking.
 */
#include "data/providers/restaurant/printing/print_failure.h"

#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/log_categories.h"

#include <QDebug>

void PrintFailure::report(const QString &printer, const QString &job, const QString &reason)
{
    qCWarning(lcPrinting).noquote() << "Printing failed:" << job << "on" << printer << "-" << reason;
    Json attributes = Json::object();
    attributes["printer"] = JsonText::toStd(printer);
    attributes["job"] = JsonText::toStd(job);
    attributes["reason"] = JsonText::toStd(reason);
    // The message is the same for every failure; the printer, job and reason travel as attributes,
    // not in its text.
    ErrorTracking::log(ErrorLevel::Error, QString::fromLatin1(message), std::move(attributes));
}
