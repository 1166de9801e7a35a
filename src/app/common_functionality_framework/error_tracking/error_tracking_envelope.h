#pragma once

#include "logic/error_tracking_sink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The envelopes of the error-tracking protocol: a header line, then for each
// item an item header line and its payload line, all JSON.
class ErrorTrackingEnvelope
{
public:
    // The release every envelope names: "tavrix@" and the build's version text.
    static QString release();
    // A new 32-digit hexadecimal id (event ids, trace ids).
    static QString newId();

    // An envelope of one event item: the exception with its stack frames.
    static QByteArray forEvent(const ErrorEvent &event, const QString &eventId, const QDateTime &sentAt);
    // An envelope of one log item holding the record, its attributes typed.
    static QByteArray forLog(const LogRecord &record, const QString &traceId, const QDateTime &sentAt);

    // The protocol's names of the levels.
    static QString eventLevel(ErrorLevel level);
    static QString logLevel(ErrorLevel level);
};
