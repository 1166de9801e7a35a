/*
 * Decides whether this process is the first by trying to connect to a local channel named after
 * the identifier. If someone answers, the arguments are written there and the result is false.
 * Otherwise the plugin opens the channel itself and emits what later instances send.
 */
#include "common_functionality_framework/native_plugins/single_instance_plugin.h"

#include "logic/named_periods.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <qcoro/qcorosignal.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {
// How long a running instance has to answer or to take the message.
std::chrono::milliseconds answerTimeout()
{
    return NamedPeriods::limit(QStringLiteral("singleInstanceAnswerTimeout"), 1s);
}
} // namespace

SingleInstancePlugin::SingleInstancePlugin(QObject *parent)
    : QObject(parent)
{ }

SingleInstancePlugin::~SingleInstancePlugin()
{
    if (m_server) {
        m_server->close();
    }
}

bool SingleInstancePlugin::isListening() const
{
    return m_server && m_server->isListening();
}

QCoro::Task<bool> SingleInstancePlugin::ensureSingleInstance(QString identifier, QStringList arguments)
{
    // The caller may destroy the plugin while the coroutine is suspended, so this pointer is
    // checked before members are used again.
    QPointer<SingleInstancePlugin> self(this);
    QLocalSocket probe;
    probe.connectToServer(identifier);
    // The state is read again after each change; a refused connection leaves ConnectingState too
    // and so ends the loop. The time limit applies to each wait, not to the whole loop.
    while (probe.state() == QLocalSocket::ConnectingState) {
        if (!co_await qCoro(&probe, &QLocalSocket::stateChanged, answerTimeout())) {
            break;
        }
    }
    if (probe.state() == QLocalSocket::ConnectedState) {
        QJsonArray list;
        for (const QString &argument : arguments) {
            list.append(argument);
        }
        probe.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
        probe.flush();
        // The probe lives in this coroutine and is destroyed on return, so the bytes must have
        // left its buffer first. If a wait times out, the loop stops and the result is still
        // false.
        while (probe.bytesToWrite() > 0) {
            if (!co_await qCoro(&probe, &QLocalSocket::bytesWritten, answerTimeout())) {
                break;
            }
        }
        probe.disconnectFromServer();
        co_return false;
    }
    if (!self) {
        co_return false;
    }
    auto *server = new QLocalServer(this);
    // Limits access to the channel to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(identifier)) {
        // A channel left behind by an instance that ended without closing it.
        QLocalServer::removeServer(identifier);
        // The second attempt follows the removal of the old name. If it fails as well, the
        // exception reaches whoever awaits the task.
        if (!server->listen(identifier)) {
            delete server;
            throw std::runtime_error("cannot listen for other instances of the program");
        }
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        // One newConnection signal may stand for several waiting peers, so the queue is emptied.
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this,
                [this, peer] { Q_EMIT messageReceived(peer->readAll()); });
        }
    });
    m_server = server;
    co_return true;
}
