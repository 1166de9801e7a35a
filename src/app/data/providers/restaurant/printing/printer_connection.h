#pragma once

#include "logic/awaitable_result.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// One raw TCP connection to a network printer, used by one job and closed at
// its end. Every wait is bounded by a timer of its own, and every failure
// (refused, timed out, closed by the printer, taking no bytes) comes back as
// a reason text; none means the step succeeded. Waiting coroutines resume
// from the event loop, never from inside a socket signal.
class PrinterConnection final : public QObject
{
public:
    PrinterConnection();
    // Aborts a connection that is still open.
    ~PrinterConnection() override;

    QCoro::Task<std::optional<QString>> open(
        QHostAddress address, quint16 port, std::chrono::milliseconds timeout);
    // Completes when the system has taken every byte. Fails when the printer
    // closes the connection, or takes no byte for `stallTimeout`.
    QCoro::Task<std::optional<QString>> send(QByteArray bytes, std::chrono::milliseconds stallTimeout);
    // The first failure seen since the connection opened, or none.
    std::optional<QString> failure() const { return m_failure; }
    // Closes after what was written; aborts after a failure.
    void close();

private:
    void fail(const QString &reason);
    void finishStep(std::optional<QString> outcome);

    QTcpSocket m_socket;
    QTimer m_timer;
    std::optional<AwaitableResult<std::optional<QString>>> m_step;
    std::optional<QString> m_failure;
};
