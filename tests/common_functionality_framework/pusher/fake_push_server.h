#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

class QWebSocket;
class QWebSocketServer;

// A push server on 127.0.0.1 that speaks enough of the protocol for the
// client's tests: it greets each connection, confirms subscriptions, answers
// pings (unless told not to), and records everything it receives.
class FakePushServer : public QObject
{
    Q_OBJECT
public:
    explicit FakePushServer(QObject *parent = nullptr);
    ~FakePushServer() override;

    quint16 port() const;

    // The "activity_timeout" value sent in the greeting (seconds).
    void setActivityTimeout(nlohmann::ordered_json seconds) { m_activityTimeout = std::move(seconds); }
    void setAnswerPings(bool answer) { m_answerPings = answer; }
    // Sent instead of the normal greeting when not empty.
    void setGreetingText(const QString &text) { m_greetingText = text; }

    int connectionCount() const { return static_cast<int>(m_connections.size()); }
    int openConnectionCount() const;
    bool isOpen(int connection) const { return m_connections.at(connection).open; }
    QUrl requestUrl(int connection) const { return m_connections.at(connection).url; }
    QList<nlohmann::ordered_json> received(int connection) const
    {
        return m_connections.at(connection).received;
    }
    // The channels of the named protocol event (e.g. "pusher:subscribe").
    QStringList channelsOf(int connection, const QString &eventName) const;
    int countOf(int connection, const QString &eventName) const;

    // On the newest connection.
    void sendText(const QString &text);
    void sendBinary(const QByteArray &bytes);
    void sendEvent(const QString &eventName, const QString &channel, const QString &dataText);
    void closeWith(int code, const QString &reason = {});

Q_SIGNALS:
    void messageReceived(int connection, const QString &eventName);

private:
    struct Connection
    {
        QWebSocket *socket = nullptr;
        QUrl url;
        QList<nlohmann::ordered_json> received;
        bool open = true;
    };
    void onNewConnection();
    void onMessage(int connection, const QString &text);

    QWebSocketServer *m_server = nullptr;
    QList<Connection> m_connections;
    nlohmann::ordered_json m_activityTimeout = 120;
    bool m_answerPings = true;
    QString m_greetingText;
};
