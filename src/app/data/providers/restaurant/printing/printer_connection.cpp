/*
 * Turns the signals of a TCP socket into steps a coroutine can await. open() and send() each put a
 * result in m_step, start m_timer and wait; the handlers below end the step through finishStep(),
 * directly on success or by way of fail(). There is room for one step at a time, so each must be
 * awaited before the next. The first failure stays in m_failure and makes later sends return it.
 */
#include "data/providers/restaurant/printing/printer_connection.h"

#include <qcoro/qcorofuture.h>

PrinterConnection::PrinterConnection()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // One timer serves both kinds of step, and the socket state tells them apart: when already
        // connected, it was a send that stalled.
        fail(m_socket.state() == QAbstractSocket::ConnectedState ? QStringLiteral("the printer takes no data")
                                                                 : QStringLiteral("connection timed out"));
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_timer.stop();
        finishStep(std::nullopt);
    });
    connect(&m_socket, &QTcpSocket::bytesWritten, this, [this](qint64) {
        // Without a waiting step the timer must not be started again, or it could later report a
        // stall that nobody is waiting on.
        if (!m_step) {
            return;
        }
        if (m_socket.bytesToWrite() == 0) {
            m_timer.stop();
            finishStep(std::nullopt);
        } else {
            m_timer.start(); // progress: the stall time-out starts again
        }
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        fail(error == QAbstractSocket::RemoteHostClosedError
                ? QStringLiteral("the printer closed the connection")
                : m_socket.errorString());
    });
    connect(&m_socket, &QTcpSocket::disconnected, this,
        [this] { fail(QStringLiteral("the printer closed the connection")); });
}

PrinterConnection::~PrinterConnection()
{
    // abort() can emit disconnected, so the handlers are detached first and fail() does not run
    // during destruction. A step still waiting is then completed with a reason.
    QObject::disconnect(&m_socket, nullptr, this, nullptr);
    m_socket.abort();
    finishStep(QStringLiteral("the connection went away"));
}

void PrinterConnection::fail(const QString &reason)
{
    m_timer.stop();
    // A close by the printer can raise both errorOccurred and disconnected. The first reason is
    // kept, and the second call finds no step to finish.
    if (!m_failure) {
        m_failure = reason;
    }
    finishStep(m_failure);
}

void PrinterConnection::finishStep(std::optional<QString> outcome)
{
    if (!m_step) {
        return;
    }
    // The step leaves m_step before it completes, so it cannot be completed twice and the slot is
    // free for the next one.
    auto step = std::move(*m_step);
    m_step.reset();
    step.complete(std::move(outcome));
}

QCoro::Task<std::optional<QString>> PrinterConnection::open(
    QHostAddress address, quint16 port, std::chrono::milliseconds timeout)
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        co_return QStringLiteral("the connection is already in use");
    }
    AwaitableResult<std::optional<QString>> step(QStringLiteral("the connection went away"));
    // Stored before connecting, so that a signal raised during the call already finds the step.
    m_step = step;
    m_timer.start(timeout);
    m_socket.connectToHost(address, port);
    co_return co_await step.future();
}

QCoro::Task<std::optional<QString>> PrinterConnection::send(
    QByteArray bytes, std::chrono::milliseconds stallTimeout)
{
    if (m_failure) {
        // A copy: the coroutine would move the member out.
        const std::optional<QString> failure = m_failure;
        co_return failure;
    }
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        co_return QStringLiteral("the connection is not open");
    }
    if (bytes.isEmpty()) {
        co_return std::nullopt;
    }
    AwaitableResult<std::optional<QString>> step(QStringLiteral("the connection went away"));
    m_step = step;
    m_timer.setInterval(stallTimeout);
    m_timer.start();
    // A short write fails the step that was just stored, so the await below returns that reason.
    if (m_socket.write(bytes) != bytes.size()) {
        fail(m_socket.errorString());
    }
    co_return co_await step.future();
}

void PrinterConnection::close()
{
    m_timer.stop();
    // From here on no signal can end a step, so close() belongs after the last awaited one, and
    // the object is not opened again.
    QObject::disconnect(&m_socket, nullptr, this, nullptr);
    if (m_failure || m_socket.bytesToWrite() > 0) {
        m_socket.abort();
    } else {
        m_socket.disconnectFromHost();
        // Nothing is left to write at this point, so if the disconnect has not finished at once,
        // aborting loses no data still queued in the socket.
        if (m_socket.state() != QAbstractSocket::UnconnectedState) {
            m_socket.abort();
        }
    }
}
