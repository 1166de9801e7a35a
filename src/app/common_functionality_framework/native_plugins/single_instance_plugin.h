#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QLocalServer;

// One running instance of the program per user, over a named local channel
// (a named pipe "\\.\pipe\<identifier>" on Windows, a local socket elsewhere).
class SingleInstancePlugin : public QObject, public NativePlugin
{
    Q_OBJECT
public:
    explicit SingleInstancePlugin(QObject *parent = nullptr);
    ~SingleInstancePlugin() override;

    // True when this is the only instance: it then listens under the
    // identifier, and what later instances send arrives as messageReceived.
    // False when another instance answers: the arguments (a JSON list of
    // texts) have been written to it, and this instance should end.
    QCoro::Task<bool> ensureSingleInstance(QString identifier, QStringList arguments);
    bool isListening() const;

Q_SIGNALS:
    void messageReceived(const QByteArray &message);

private:
    QPointer<QLocalServer> m_server;
};
