/*
 * Runs a PusherClient against a FakePushServer on the local host and checks both ends: which
 * frames and connections the server saw, and which states, errors and events the client gave its
 * listeners. Timing rules are checked by moving a TestClock to one millisecond before a limit,
 * letting pending work settle, and then moving it the last millisecond. A test that expects
 * nothing to happen first sends a marker event through the same connection or settles, because an
 * absence proves nothing while messages are still under way. Periods and settings are global to
 * the process, so they are set up and cleared around each test row.
 */
#include "common_functionality_framework/pusher/pusher_channel.h"
#include "common_functionality_framework/pusher/pusher_client.h"
#include "fake_push_server.h"
#include "logic/runtime_settings.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <optional>

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
using State = PusherClient::State;

namespace {
// This name is the beginning of the order channel's name. A client that matched channels by prefix
// would hand order events to product handlers, and the delivery test would notice.
const QString productChannel = QStringLiteral("cashier.M.B");
const QString orderChannel = QStringLiteral("cashier.M.B.S");
const QString newOrder = QStringLiteral("new.order.arrive");

// Address of a server on this machine, without TLS. The key reappears in the request path as
// /app/testkey, which the connection test compares. Setting the host means the cluster plays no
// part in the address.
PusherClientOptions localOptions(quint16 port)
{
    PusherClientOptions options;
    options.appKey = QStringLiteral("testkey");
    options.host = QStringLiteral("127.0.0.1");
    options.port = port;
    options.encrypted = false;
    return options;
}

// What the client told its listeners, in order.
struct Recorder
{
    // Build the recorder before calling connectToServer, otherwise the first "connecting" is
    // missed and comparisons of the whole list fail.
    explicit Recorder(PusherClient &client)
    {
        // A function that makes slots: the outer lambda takes the label and returns the slot that
        // appends it. Keeping the bare pointer is fine because the labels are string literals,
        // which live as long as the program.
        const auto note
            = [this](const char *name) { return [this, name] { notes.append(QLatin1String(name)); }; };
        QObject::connect(&client, &PusherClient::connecting, &client, note("connecting"));
        QObject::connect(&client, &PusherClient::connected, &client, note("connected"));
        QObject::connect(&client, &PusherClient::reconnected, &client, note("reconnected"));
        QObject::connect(&client, &PusherClient::disconnecting, &client, note("disconnecting"));
        QObject::connect(&client, &PusherClient::disconnected, &client, note("disconnected"));
        QObject::connect(&client, &PusherClient::reconnecting, &client, note("reconnecting"));
        // Errors go into their own list, so notes holds state changes alone and can be compared as
        // a whole even in tests where errors are expected.
        QObject::connect(
            &client, &PusherClient::errorOccurred, &client, [this](const QString &message, int code) {
                errors.append({message, code});
            });
    }
    // True if at least one recorded error carries the code; position and number of errors don't
    // matter.
    bool hasErrorCode(int code) const
    {
        return std::any_of(
            errors.cbegin(), errors.cend(), [&](const auto &error) { return error.second == code; });
    }
    bool hasErrorText(const QString &text) const
    {
        return std::any_of(
            errors.cbegin(), errors.cend(), [&](const auto &error) { return error.first.contains(text); });
    }
    // Both lists grow for the life of the recorder. A test that connects twice has to count on
    // from the earlier entries or skip them with mid().
    QStringList notes;
    QList<std::pair<QString, int>> errors;
};

// Returns false if the client isn't connected within 5 s. Connected doesn't mean subscribed: the
// channels are confirmed by later frames, so tests that depend on a subscription wait for
// isSubscribed() as well.
bool connectAndWait(PusherClient &client)
{
    client.connectToServer();
    return TestWait::waitUntil([&] { return client.state() == State::Connected; }, 5s);
}

// Messages on one connection arrive in order: once a marker event has come
// through, everything the server sent before it has been handled.
bool flush(FakePushServer &server, PusherClient &client)
{
    // The handler holds a reference to this local, so it must be unbound before returning, also
    // when the marker never came. A marker handler left behind would write to a dead variable at
    // the next flush.
    int seen = 0;
    client.bind(
        QStringLiteral("test.marker"), [&](const PusherEvent &) { ++seen; }, QStringLiteral("flush"));
    // Sent after the bind, and without a channel name, so the marker gets through whatever the
    // test has subscribed to.
    server.sendEvent(QStringLiteral("test.marker"), {}, QStringLiteral("{}"));
    const bool arrived = TestWait::waitUntil([&] { return seen == 1; }, 5s);
    client.unbind(QStringLiteral("test.marker"));
    return arrived;
}

// Builds a frame whose data is whatever JSON value is passed: an object stays an object, and a C
// string such as "{oops" becomes a JSON string, which keeps the frame itself valid while its
// content is not.
QString protocolMessage(const QString &event, const json &data)
{
    return QString::fromStdString(json {{"event", event.toStdString()}, {"data", data}}.dump());
}
} // namespace

// Qt Test runs init() and cleanup() around each data row, so rows of one test don't see each
// other's periods or settings. The optional is there to let the periods begin and end with a row
// instead of with the whole test object.
class PusherClientTest : public QObject
{
    Q_OBJECT
    std::optional<ShortPeriods> m_periods;

private Q_SLOTS:
    void init()
    {
        // 120 s activity, 30 s pong, 3 s reconnect gap become 1.2 s, 300 ms, 30 ms.
        m_periods.emplace(0.01);
        // Set by hand so that the factor above doesn't shorten it. Connecting uses real sockets,
        // and a limit scaled down to a hundredth could cut off a good handshake on a slow machine.
        // Periods given through set() are used as they are, not scaled: a test that sets 100 ms
        // advances the clock by exactly 100 ms.
        m_periods->set(QStringLiteral("pusher.connectTimeout"), 3s);
    }

    // Runs after a failed row too. Without the clearing, the key set by the "own key" row would
    // still be in force in "other cluster", which expects the default one.
    void cleanup()
    {
        m_periods.reset();
        RuntimeSettings::clearLocalValues();
    }

    // An empty key, cluster or host means that the setting is left alone, so the row shows the
    // default for that part. The expected address has no query; that is checked separately.
    void addressComesFromTheSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");

        QTest::newRow("defaults") << QString() << QString() << QString()
                                  << "wss://ws-ap1.pusher.com:443/app/7c2ad05e9b41f8e3a6d9";
        QTest::newRow("own key") << "0123456789abcdef0123" << QString() << QString()
                                 << "wss://ws-ap1.pusher.com:443/app/0123456789abcdef0123";
        QTest::newRow("other cluster")
            << QString() << "eu" << QString() << "wss://ws-eu.pusher.com:443/app/7c2ad05e9b41f8e3a6d9";
        // A host of one's own replaces the whole ws-<cluster>.pusher.com name, while port, path
        // and key stay the same.
        QTest::newRow("own host") << QString() << QString() << "push.example.net"
                                  << "wss://push.example.net:443/app/7c2ad05e9b41f8e3a6d9";
    }

    void addressComesFromTheSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, cluster);
        QFETCH(QString, host);
        QFETCH(QString, address);
        // Writing an empty string would be a different case from an unset setting, so the empty
        // columns are skipped.
        if (!key.isEmpty()) {
            RuntimeSettings::set(QStringLiteral("pusherAppKey"), key);
        }
        if (!cluster.isEmpty()) {
            RuntimeSettings::set(QStringLiteral("pusherCluster"), cluster);
        }
        if (!host.isEmpty()) {
            RuntimeSettings::set(QStringLiteral("pusherHost"), host);
        }
        const PusherClientOptions options = PusherClientOptions::fromSettings();
        QVERIFY(options.encrypted);
        const QUrl url = options.url();
        // QUrl keeps a port that was given explicitly even if it is the scheme's default, hence
        // the :443 in the expected text.
        QCOMPARE(url.toString(QUrl::RemoveQuery), address);
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("protocol")), QStringLiteral("7"));
        QVERIFY(!query.queryItemValue(QStringLiteral("client")).isEmpty());
    }

    // Each row spoils one part and leaves the others harmless, so a refusal can be put down to
    // that part. The host is empty in the rows about key and cluster, because a given host would
    // take the cluster out of the address.
    void unsafeAddressPartsAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("cluster");
        QTest::addColumn<QString>("host");

        QTest::newRow("empty key") << ""
                                   << "ap1"
                                   << "";
        QTest::newRow("key with a path") << "abc/../admin"
                                         << "ap1"
                                         << "";
        QTest::newRow("key with a query") << "abc?x=1"
                                          << "ap1"
                                          << "";
        // Put unchecked into ws-<cluster>.pusher.com, this would give
        // ws-evil.example.com/x.pusher.com: the slash ends the host name early and the connection
        // would go to another domain.
        QTest::newRow("cluster naming a host") << "abc"
                                               << "evil.example.com/x"
                                               << "";
        // The slash would push /app/<key> behind a path that came in with the host.
        QTest::newRow("host with a path") << "abc"
                                          << "ap1"
                                          << "example.com/app";
    }

    // The refusal is checked twice: in the options, which give an invalid URL and a reason, and in
    // the client, which must report the reason as an error and never start to connect.
    void unsafeAddressPartsAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, cluster);
        QFETCH(QString, host);
        PusherClientOptions options;
        options.appKey = key;
        options.cluster = cluster;
        options.host = host;
        QVERIFY(!options.url().isValid());
        QVERIFY(!options.addressError().isEmpty());

        ScopedRecordingSink sink;
        PusherClient client(options);
        Recorder recorder(client);
        client.connectToServer();
        // No waiting here: the client has to refuse within connectToServer itself. The state stays
        // Disconnected, one error is told, and listeners never hear "connecting".
        QCOMPARE(client.state(), State::Disconnected);
        QCOMPARE(recorder.errors.size(), 1);
        QVERIFY(!recorder.notes.contains(QStringLiteral("connecting")));
    }

    void connectsSubscribesBothChannelsAndDeliversEvents()
    {
        // Declared before the client, so it is destroyed after it and outlives the connection. The
        // other tests keep the same order.
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        // Subscribing while disconnected only notes the channels. They are sent, in this order,
        // once the connection is established.
        client.subscribe(productChannel);
        client.subscribe(orderChannel);
        QCOMPARE(client.subscribe(orderChannel), client.channel(orderChannel)); // once per name
        QCOMPARE(client.channelNames(), QStringList({productChannel, orderChannel}));
        QCOMPARE(server.connectionCount(), 0); // nothing connects until asked

        QVERIFY(connectAndWait(client));
        // The fake server numbers its connections from 1 in the part after the dot, so 123.2 in
        // other tests proves that a second connection took over.
        QCOMPARE(client.socketId(), QStringLiteral("123.1"));
        QCOMPARE(server.requestUrl(0).path(), QStringLiteral("/app/testkey"));
        QCOMPARE(
            QUrlQuery(server.requestUrl(0)).queryItemValue(QStringLiteral("protocol")), QStringLiteral("7"));
        // The subscriptions are confirmed by the server's replies, which arrive after the client
        // is already Connected.
        QVERIFY(TestWait::waitUntil([&] {
            return client.channel(productChannel)->isSubscribed()
                && client.channel(orderChannel)->isSubscribed();
        }));
        QCOMPARE(server.channelsOf(0, QStringLiteral("pusher:subscribe")),
            QStringList({productChannel, orderChannel}));
        QCOMPARE(recorder.notes, QStringList({"connecting", "connected"}));

        // One list per place a handler can be bound. An order event must reach the client-wide
        // handler and the order channel's handler, once each, and not the product channel's.
        QList<PusherEvent> anyChannel, onOrders, onProducts;
        client.bind(newOrder, [&](const PusherEvent &event) { anyChannel.append(event); });
        client.channel(orderChannel)->bind(newOrder, [&](const PusherEvent &event) {
            onOrders.append(event);
        });
        client.channel(productChannel)->bind(newOrder, [&](const PusherEvent &event) {
            onProducts.append(event);
        });

        // The data travels as a JSON string that itself contains JSON, so its quotes are escaped
        // once more on the wire. The client must undo exactly that one level: event.data equals
        // this text, and the inner \" is resolved only by the parse further down.
        const QString dataText = QStringLiteral("{\"order_id\":5,\"note\":\"say \\\"hi\\\"\"}");
        server.sendEvent(newOrder, orderChannel, dataText);
        // Without the flush the zero for onProducts could simply mean that the event hadn't
        // arrived yet.
        QVERIFY(flush(server, client));

        QCOMPARE(anyChannel.size(), 1);
        QCOMPARE(onOrders.size(), 1);
        QCOMPARE(onProducts.size(), 0);
        const PusherEvent &event = anyChannel.first();
        QCOMPARE(event.eventName, newOrder);
        QCOMPARE(event.channelName, orderChannel);
        QCOMPARE(event.data, dataText);
        QVERIFY(event.rawData.is_string());
        const json decoded = json::parse(event.data.toStdString(), nullptr, false);
        QCOMPARE(decoded.value("order_id", 0), 5);
        QCOMPARE(decoded.value("note", ""), std::string("say \"hi\""));
    }

    // Handlers can always read data as JSON text, however the server wrote it. rawData keeps the
    // form that was received, here an object, while data holds its compact text without spaces.
    void dataSentAsAnObjectIsGivenAsItsJsonText()
    {
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        client.subscribe(productChannel);
        QVERIFY(connectAndWait(client));
        QList<PusherEvent> received;
        client.bind(QStringLiteral("product.quantity.updated"),
            [&](const PusherEvent &event) { received.append(event); });
        // Written out by hand because sendEvent delivers data as a string, as the test before this
        // one shows.
        server.sendText(QStringLiteral("{\"event\":\"product.quantity.updated\",\"channel\":\"cashier.M.B\","
                                       "\"data\":{\"productId\":17}}"));
        QVERIFY(flush(server, client));
        QCOMPARE(received.size(), 1);
        QVERIFY(received.first().rawData.is_object());
        QCOMPARE(received.first().data, QStringLiteral("{\"productId\":17}"));
    }

    // Handlers are told apart by event name and key. Binding the same pair again replaces the
    // handler, a different key adds one. The four cases run on the client and on a channel, which
    // makes eight rows.
    void bindingAgainDoesNotDouble_data()
    {
        QTest::addColumn<bool>("onChannel");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");

        for (const bool onChannel : {false, true}) {
            const char *where = onChannel ? "channel" : "client";
            QTest::addRow("%s: same key twice", where) << onChannel << "same key" << 1;
            QTest::addRow("%s: unbind, then bind", where) << onChannel << "unbind first" << 1;
            QTest::addRow("%s: unbind the key, then bind", where) << onChannel << "unbind key" << 1;
            QTest::addRow("%s: two keys", where) << onChannel << "two keys" << 2;
        }
    }

    void bindingAgainDoesNotDouble()
    {
        QFETCH(bool, onChannel);
        QFETCH(QString, how);
        QFETCH(int, expected);

        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        PusherChannel *orders = client.subscribe(orderChannel);
        QVERIFY(connectAndWait(client));

        int calls = 0;
        const auto handler = [&](const PusherEvent &) { ++calls; };
        // Sends the same handler to the client or to the channel, so both run through identical
        // steps.
        const auto bind = [&](const QString &key) {
            if (onChannel) {
                orders->bind(newOrder, handler, key);
            } else {
                client.bind(newOrder, handler, key);
            }
        };
        if (how == QLatin1String("same key")) {
            bind(QStringLiteral("orders"));
            bind(QStringLiteral("orders"));
        } else if (how == QLatin1String("unbind first")) {
            // An empty key stands for a handler bound without a key. Unbinding by event name alone
            // has to remove it, or the second bind would leave two.
            bind({});
            onChannel ? orders->unbind(newOrder) : client.unbind(newOrder);
            bind({});
        } else if (how == QLatin1String("unbind key")) {
            bind(QStringLiteral("orders"));
            onChannel ? orders->unbind(newOrder, QStringLiteral("orders"))
                      : client.unbind(newOrder, QStringLiteral("orders"));
            bind(QStringLiteral("orders"));
        } else {
            bind(QStringLiteral("orders"));
            bind(QStringLiteral("alerts"));
        }
        // Checked before any event is sent, so a wrong number of handlers shows up apart from a
        // fault in delivery. The calls for a single event must then be the same number.
        QCOMPARE(onChannel ? orders->handlerCount(newOrder) : client.handlerCount(newOrder), expected);

        server.sendEvent(newOrder, orderChannel, QStringLiteral("{}"));
        QVERIFY(flush(server, client));
        QCOMPARE(calls, expected);
    }

    // connectToServer on a connected client replaces the connection instead of being ignored.
    // Channels are subscribed again by the client itself, and handlers survive, so code that binds
    // again with the same key after connecting still gets each event once.
    void connectingAgainOpensAFreshConnectionWithTheSameHandlers()
    {
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        client.subscribe(productChannel);
        client.subscribe(orderChannel);
        int calls = 0;
        client.bind(
            newOrder, [&](const PusherEvent &) { ++calls; }, QStringLiteral("orders"));
        QVERIFY(connectAndWait(client));

        client.connectToServer();
        client.bind(
            newOrder, [&](const PusherEvent &) { ++calls; }, QStringLiteral("orders"));
        // The client is still on its old connection just after the call, so the state alone would
        // be true too early. The count of 2 makes sure the new connection is meant, and one open
        // connection shows that the old one was closed.
        QVERIFY(TestWait::waitUntil([&] {
            return server.connectionCount() == 2 && client.state() == State::Connected
                && server.openConnectionCount() == 1 && server.countOf(1, "pusher:subscribe") == 2;
        }));
        QCOMPARE(client.socketId(), QStringLiteral("123.2"));
        QCOMPARE(server.channelsOf(1, QStringLiteral("pusher:subscribe")),
            QStringList({productChannel, orderChannel}));
        // A replacement asked for by the caller is told as a second "connecting" and "connected",
        // without "disconnected" or "reconnected".
        QCOMPARE(recorder.notes, QStringList({"connecting", "connected", "connecting", "connected"}));

        server.sendEvent(newOrder, orderChannel, QStringLiteral("{}"));
        QVERIFY(flush(server, client));
        QCOMPARE(calls, 1);
    }

    // Unsubscribing has to hold at three levels: the channel is gone from the client, the server
    // is told, and the next connection doesn't bring it back.
    void unsubscribingDropsTheChannelAndItsHandlers()
    {
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        client.subscribe(productChannel);
        client.subscribe(orderChannel);
        QVERIFY(connectAndWait(client));
        int onChannel = 0, anyChannel = 0;
        client.channel(orderChannel)->bind(newOrder, [&](const PusherEvent &) { ++onChannel; });
        client.bind(newOrder, [&](const PusherEvent &) { ++anyChannel; });

        client.unsubscribe(orderChannel);
        QCOMPARE(client.channel(orderChannel), nullptr);
        QCOMPARE(client.channelNames(), QStringList({productChannel}));
        QVERIFY(TestWait::waitUntil([&] { return server.countOf(0, "pusher:unsubscribe") == 1; }));
        QCOMPARE(server.channelsOf(0, QStringLiteral("pusher:unsubscribe")), QStringList({orderChannel}));

        server.sendEvent(newOrder, orderChannel, QStringLiteral("{}")); // late event of the old channel
        server.sendEvent(newOrder, productChannel, QStringLiteral("{}"));
        QVERIFY(flush(server, client));
        QCOMPARE(onChannel, 0);
        // Two events were sent and one counts: the late one is dropped even for the client-wide
        // handler, because its channel is no longer known.
        QCOMPARE(anyChannel, 1);

        // Not subscribed again on the next connection.
        client.connectToServer();
        QVERIFY(TestWait::waitUntil(
            [&] { return server.connectionCount() == 2 && server.countOf(1, "pusher:subscribe") == 1; }));
        // The wait above ends with the first subscribe. The round trip gives a second one the
        // chance to show up before the list is compared.
        QVERIFY(flush(server, client));
        QCOMPARE(server.channelsOf(1, QStringLiteral("pusher:subscribe")), QStringList({productChannel}));
    }

    // The lower of the client's own time-out and the server's wins. The server's value is in
    // seconds, so 0.15 becomes 150 ms and beats 5000 ms, while 120 loses to 150 ms. Null, zero and
    // text count as no value, and the client's own stays.
    void pingsAfterTheActivityTimeout_data()
    {
        QTest::addColumn<int>("ownMs");
        QTest::addColumn<QString>("serverSeconds"); // JSON text
        QTest::addColumn<int>("expectedMs");

        QTest::newRow("the server's value is lower") << 5000 << "0.15" << 150;
        QTest::newRow("ours is lower") << 150 << "120" << 150;
        QTest::newRow("the server gives none") << 150 << "null" << 150;
        QTest::newRow("the server gives zero") << 150 << "0" << 150;
        QTest::newRow("the server gives text") << 150 << "\"1\"" << 150;
    }

    void pingsAfterTheActivityTimeout()
    {
        QFETCH(int, ownMs);
        QFETCH(QString, serverSeconds);
        QFETCH(int, expectedMs);
        // Set before the client connects, since the time-out is settled when the server's greeting
        // comes in.
        m_periods->set(QStringLiteral("pusher.activityTimeout"), std::chrono::milliseconds(ownMs));
        // The activity time-out runs on this clock.
        TestClock clock;

        FakePushServer server;
        server.setActivityTimeout(json::parse(serverSeconds.toStdString()));
        PusherClient client(localOptions(server.port()));
        QVERIFY(connectAndWait(client));
        QCOMPARE(client.activityTimeout(), std::chrono::milliseconds(expectedMs));

        // Quiet for the whole time-out: the ping goes at its end, not before.
        clock.advance(std::chrono::milliseconds(expectedMs) - 1ms);
        TestWait::settle(5s);
        QCOMPARE(server.countOf(0, "pusher:ping"), 0);
        clock.advance(1ms);
        QVERIFY(TestWait::waitUntil([&] { return server.countOf(0, "pusher:ping") >= 1; }, 3s));
        QCOMPARE(client.state(), State::Connected);
    }

    void aServerThatStopsAnsweringPingsIsLeft_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("pongs come") << true;
        QTest::newRow("no pong") << false;
    }

    // With answers, the connection must survive several rounds of ping and pong without an error.
    // Without them, the client has to leave the connection after activity time-out plus pong
    // time-out, 200 ms in all, and restore itself on a new one.
    void aServerThatStopsAnsweringPingsIsLeft()
    {
        QFETCH(bool, answers);
        m_periods->set(QStringLiteral("pusher.activityTimeout"), 100ms);
        // With pongs coming, the pong time-out never ends while the clock
        // moves on to the next ping.
        m_periods->set(QStringLiteral("pusher.pongTimeout"), answers ? 1h : 100ms);
        // The activity, pong and reconnection timers run on this clock.
        TestClock clock;

        FakePushServer server;
        server.setAnswerPings(answers);
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        client.subscribe(orderChannel);
        QVERIFY(connectAndWait(client));
        // The last frame of the greeting: the activity time-out runs from it.
        QVERIFY(TestWait::waitUntil([&] { return client.channel(orderChannel)->isSubscribed(); }));

        if (answers) {
            // Three pings show that a pong starts the activity time-out again; a single ping would
            // also pass if the cycle stopped after the first round.
            QVERIFY(clock.advanceUntil([&] { return server.countOf(0, "pusher:ping") >= 3; }, 100ms));
            QCOMPARE(server.connectionCount(), 1);
            QCOMPARE(client.state(), State::Connected);
            QVERIFY(recorder.errors.isEmpty());
            return;
        }
        // Detected by the timers: the activity time-out, then the pong time-out.
        clock.advance(100ms);
        QVERIFY(TestWait::waitUntil([&] { return server.countOf(0, "pusher:ping") >= 1; }, 3s));
        // The ping has gone out and 99 of the 100 ms for the pong have passed, so the connection
        // must still be the first one. The next millisecond ends it.
        clock.advance(99ms);
        TestWait::settle(5s);
        QCOMPARE(server.connectionCount(), 1);
        clock.advance(1ms);
        // The clock has to keep moving here because the reconnection gap, 30 ms after scaling,
        // runs on it too. Steps of 10 ms carry the client over the gap while the sockets get their
        // turn.
        QVERIFY(clock.advanceUntil(
            [&] { return server.connectionCount() == 2 && client.state() == State::Connected; }, 10ms));
        QVERIFY(server.countOf(0, "pusher:ping") >= 1);
        QVERIFY(recorder.hasErrorText(QStringLiteral("Activity timeout")));
        QVERIFY(recorder.notes.contains(QStringLiteral("reconnecting")));
        QVERIFY(recorder.notes.contains(QStringLiteral("reconnected")));
        QCOMPARE(client.socketId(), QStringLiteral("123.2"));
        // The test subscribed once, before the first connection; this second subscribe is the
        // client's own doing.
        QVERIFY(TestWait::waitUntil([&] { return server.countOf(1, "pusher:subscribe") == 1; }));
        QCOMPARE(server.channelsOf(1, QStringLiteral("pusher:subscribe")), QStringList({orderChannel}));
        QVERIFY(TestWait::waitUntil([&] { return !server.isOpen(0); })); // the dead connection was dropped
    }

    // The close code picks one of three ways: 4001 and 4099 end the connection for good, 4100 to
    // 4199 and ordinary codes are retried after the gap, 4200 and 4299 at once. A pusher:error
    // code takes the place of the close code when the close is a plain 1000 and follows directly.
    // With 1001, or with another frame in between, the error is forgotten and the gap applies.
    void closeCodesDecideTheReconnection_data()
    {
        QTest::addColumn<int>("errorCode"); // sent as pusher:error first; 0 for none
        QTest::addColumn<int>("closeCode");
        QTest::addColumn<bool>("reconnects");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("frameBetween"); // another frame comes between the error and the close

        QTest::newRow("4001 is not retried") << 0 << 4001 << false << false << false;
        QTest::newRow("4099 is not retried") << 0 << 4099 << false << false << false;
        QTest::newRow("error 4001, then a plain close") << 4001 << 1000 << false << false << false;
        QTest::newRow("4100 after a pause") << 0 << 4100 << true << false << false;
        QTest::newRow("4199 after a pause") << 0 << 4199 << true << false << false;
        QTest::newRow("a plain close after a pause") << 0 << 1000 << true << false << false;
        QTest::newRow("4200 at once") << 0 << 4200 << true << true << false;
        QTest::newRow("4299 at once") << 0 << 4299 << true << true << false;
        QTest::newRow("error 4201, then a plain close") << 4201 << 1000 << true << true << false;
        QTest::newRow("error 4001, then close 1001") << 4001 << 1001 << true << false << false;
        QTest::newRow("error 4001, a frame, then a plain close") << 4001 << 1000 << true << false << true;
        QTest::newRow("error 4201, a frame, then a plain close") << 4201 << 1000 << true << false << true;
    }

    void closeCodesDecideTheReconnection()
    {
        QFETCH(int, errorCode);
        QFETCH(int, closeCode);
        QFETCH(bool, reconnects);
        QFETCH(bool, atOnce);
        QFETCH(bool, frameBetween);
        // Much longer than the scaled gap from init(), which keeps "at once" and "after a pause"
        // clearly apart.
        constexpr auto gap = 250ms;
        m_periods->set(QStringLiteral("pusher.reconnectGap"), gap);
        // The reconnection gap runs on this clock.
        TestClock clock;

        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        QVERIFY(connectAndWait(client));

        if (errorCode) {
            server.sendText(protocolMessage(
                QStringLiteral("pusher:error"), json {{"message", "closing"}, {"code", errorCode}}));
        }
        if (frameBetween) {
            // A pong nobody asked for changes nothing by itself; it serves as proof that the
            // connection went on after the error.
            server.sendText(protocolMessage(QStringLiteral("pusher:pong"), json::object()));
        }
        server.closeWith(closeCode, QStringLiteral("test"));

        if (!reconnects) {
            QVERIFY(TestWait::waitUntil([&] { return client.state() == State::Disconnected; }, 3s));
            // Twice the gap, so a retry that was merely delayed would have happened by now.
            clock.advance(2 * gap);
            TestWait::settle(5s);
            QCOMPARE(server.connectionCount(), 1);
            QCOMPARE(client.state(), State::Disconnected);
            QVERIFY(!recorder.notes.contains(QStringLiteral("reconnecting")));
            QCOMPARE(recorder.notes.last(), QStringLiteral("disconnected"));
            // Listeners get the code that decided: for error 4001 followed by close 1000 that is
            // 4001, not 1000.
            QVERIFY(recorder.hasErrorCode(errorCode ? errorCode : closeCode));
            return;
        }
        const auto reconnected
            = [&] { return server.connectionCount() == 2 && client.state() == State::Connected; };
        if (!atOnce) {
            // Not before the gap, and at its end.
            QVERIFY(TestWait::waitUntil([&] { return client.state() == State::Reconnecting; }, 3s));
            clock.advance(gap - 1ms);
            TestWait::settle(5s);
            QCOMPARE(server.connectionCount(), 1);
            clock.advance(1ms);
        }
        // At once: without the clock moving at all.
        QVERIFY(TestWait::waitUntil(reconnected, 3s));
        // The first two notes belong to the initial connection. A drop that is going to be retried
        // isn't told as "disconnected"; that note is kept for the end of all attempts.
        QCOMPARE(recorder.notes.mid(2), QStringList({"reconnecting", "reconnected"}));
    }

    void withTheServerDownTheAttemptsEnd_data()
    {
        QTest::addColumn<bool>("hangsUp"); // accepts and closes, or refuses
        QTest::newRow("connection refused") << false;
        QTest::newRow("server hangs up") << true;
    }

    // The client tries three times, one gap apart, then gives up and stays Disconnected until it
    // is asked again. A refused connection and one closed before any greeting must behave alike.
    void withTheServerDownTheAttemptsEnd()
    {
        QFETCH(bool, hangsUp);
        constexpr auto gap = 100ms;
        m_periods->set(QStringLiteral("pusher.reconnectGap"), gap);
        TestClock clock;

        // A bare TCP server, since the connection has to break before the WebSocket handshake is
        // answered.
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        // Read before the close below, because a server that isn't listening reports port 0. Port
        // 0 in listen() lets the system pick a free one.
        const quint16 port = tcp.serverPort();
        int accepted = 0;
        if (hangsUp) {
            connect(&tcp, &QTcpServer::newConnection, &tcp, [&] {
                // One signal may stand for several waiting connections, so the queue is emptied
                // until it returns null.
                while (QTcpSocket *socket = tcp.nextPendingConnection()) {
                    ++accepted;
                    socket->abort();
                    socket->deleteLater();
                }
            });
        } else {
            // With the listener gone, the system refuses connections to this port.
            tcp.close();
        }

        PusherClient client(localOptions(port));
        Recorder recorder(client);
        // Each failed try waits one gap before the next; after the last one
        // the client gives up.
        const auto tryThrough = [&](qsizetype errorsBefore, int disconnects) {
            for (qsizetype tries = 1; tries < 3; ++tries) {
                if (!TestWait::waitUntil(
                        [&] { return recorder.errors.size() == errorsBefore + tries; }, 5s)) {
                    return false;
                }
                clock.advance(gap - 1ms);
                TestWait::settle(5s);
                if (recorder.errors.size() != errorsBefore + tries) {
                    return false;
                }
                clock.advance(1ms);
            }
            return TestWait::waitUntil(
                [&] { return recorder.notes.count(QStringLiteral("disconnected")) == disconnects; }, 5s);
        };
        client.connectToServer();
        QVERIFY(tryThrough(0, 1));
        QCOMPARE(client.state(), State::Disconnected);
        // Both retries belong to a single "reconnecting"; listeners aren't told about each one.
        QCOMPARE(recorder.notes, QStringList({"connecting", "reconnecting", "disconnected"}));
        // The first try and two attempts, the gap apart.
        QCOMPARE(recorder.errors.size(), 3);
        if (hangsUp) {
            QCOMPARE(accepted, 3);
        }

        // Three more gaps without a further error show that no timer was left running after giving
        // up.
        clock.advance(3 * gap);
        TestWait::settle(5s);
        QCOMPARE(recorder.errors.size(), 3);
        if (hangsUp) {
            QCOMPARE(accepted, 3);
        }

        // The next explicit connect tries again.
        client.connectToServer();
        // The second round starts from 3 errors and ends with the second "disconnected". Reaching
        // 6 errors shows that the count of attempts began afresh.
        QVERIFY(tryThrough(3, 2));
        QCOMPARE(recorder.errors.size(), 6);
    }

    // An open socket isn't enough to be connected: without a socket id from the greeting, the
    // connect time-out ends the try. No test clock is used, so the three tries take about 3 × 150
    // ms plus two gaps of 30 ms, roughly half a second of real time.
    void aGreetingWithoutSocketIdEndsInTheConnectTimeout()
    {
        m_periods->set(QStringLiteral("pusher.connectTimeout"), 150ms);
        ScopedRecordingSink sink;
        FakePushServer server;
        // The frame is valid JSON, but its data is a string that doesn't parse, so no socket id
        // can be read from it.
        server.setGreetingText(protocolMessage(QStringLiteral("pusher:connection_established"), "{oops"));
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        client.connectToServer();
        QVERIFY(TestWait::waitUntil([&] { return client.state() == State::Disconnected; }, 5s));
        // The first try and two more, the same limit as for a server that is down.
        QCOMPARE(server.connectionCount(), 3);
        QVERIFY(!client.socketId());
        QVERIFY(recorder.hasErrorText(QStringLiteral("timed out")));
        const auto ignored = sink->logs(ErrorLevel::Warning);
        QVERIFY(std::any_of(ignored.cbegin(), ignored.cend(),
            [](const LogRecord &record) { return record.message == QLatin1String("Push message ignored"); }));
    }

    // Frames that break one expectation each, from the JSON itself to the type of a field. Each
    // must cost one warning and nothing else.
    void malformedFramesAreIgnored_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("binary");

        QTest::newRow("not JSON") << "{oops" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("an array") << "[1,2,3]" << false;
        QTest::newRow("no event") << "{\"data\":\"{}\"}" << false;
        QTest::newRow("event not text") << "{\"event\":7,\"data\":\"{}\"}" << false;
        // Uses the name of the event the test is bound to, so a client that overlooked the bad
        // channel would call the handler a second time.
        QTest::newRow("channel not text")
            << "{\"event\":\"new.order.arrive\",\"channel\":5,\"data\":\"{}\"}" << false;
        // The connection already has its socket id; a broken second greeting must neither clear it
        // nor end the connection.
        QTest::newRow("second greeting")
            << "{\"event\":\"pusher:connection_established\",\"data\":\"{oops\"}" << false;
        QTest::newRow("binary frame") << "\x01\x02" << true;
    }

    void malformedFramesAreIgnored()
    {
        QFETCH(QString, frame);
        QFETCH(bool, binary);

        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        client.subscribe(orderChannel);
        QVERIFY(connectAndWait(client));
        QVERIFY(TestWait::waitUntil([&] { return client.channel(orderChannel)->isSubscribed(); }));
        int calls = 0;
        client.bind(newOrder, [&](const PusherEvent &) { ++calls; });

        // Created after the subscription is confirmed, so that warnings from connecting can't add
        // to the exact count of one below.
        ScopedRecordingSink sink;
        if (binary) {
            server.sendBinary(frame.toLatin1());
        } else {
            server.sendText(frame);
        }
        // A good event right behind the bad frame: exactly one call shows that the bad one wasn't
        // delivered and that the client went on reading.
        server.sendEvent(newOrder, orderChannel, QStringLiteral("{}"));
        QVERIFY(flush(server, client));

        QCOMPARE(calls, 1);
        QCOMPARE(client.state(), State::Connected);
        QCOMPARE(client.socketId(), QStringLiteral("123.1"));
        QCOMPARE(server.connectionCount(), 1);
        const auto ignored = sink->logs(ErrorLevel::Warning);
        QCOMPARE(ignored.size(), 1);
        QCOMPARE(ignored.first().message, QStringLiteral("Push message ignored"));
    }

    // The limit is 512 levels, with one row on each side of it. The two huge depths make sure that
    // such a frame is turned away without bringing the process down.
    void deeplyNestedFramesAreIgnored_data()
    {
        QTest::addColumn<int>("depth"); // of the whole frame, its own object counted
        QTest::addColumn<bool>("delivered");
        QTest::newRow("512 levels") << 512 << true;
        QTest::newRow("513 levels") << 513 << false;
        QTest::newRow("50,000 levels") << 50'000 << false;
        QTest::newRow("100,000 levels") << 100'000 << false;
    }

    void deeplyNestedFramesAreIgnored()
    {
        QFETCH(int, depth);
        QFETCH(bool, delivered);

        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        client.subscribe(orderChannel);
        QVERIFY(connectAndWait(client));
        QVERIFY(TestWait::waitUntil([&] { return client.channel(orderChannel)->isSubscribed(); }));
        int calls = 0;
        client.bind(newOrder, [&](const PusherEvent &) { ++calls; });

        ScopedRecordingSink sink;
        // The frame's own object is the first level, so depth - 1 arrays are nested in data: for
        // 512 that is 511 opening and 511 closing brackets. Event and channel are valid, which
        // leaves the depth as the sole reason to ignore it.
        server.sendText(
            QStringLiteral("{\"event\":\"%1\",\"channel\":\"%2\",\"data\":").arg(newOrder, orderChannel)
            + QString(depth - 1, QLatin1Char('[')) + QString(depth - 1, QLatin1Char(']')) + QLatin1Char('}'));
        QVERIFY(flush(server, client));

        QCOMPARE(calls, delivered ? 1 : 0);
        QCOMPARE(client.state(), State::Connected);
        QCOMPARE(server.connectionCount(), 1);
        // A refused frame is logged once, an accepted one not at all.
        QCOMPARE(sink->logs(ErrorLevel::Warning).size(), delivered ? 0 : 1);
    }

    // The pong has to come from the client itself; no handler is bound here that could send it.
    void answersTheServersPing()
    {
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        QVERIFY(connectAndWait(client));
        server.sendText(protocolMessage(QStringLiteral("pusher:ping"), json::object()));
        QVERIFY(TestWait::waitUntil([&] { return server.countOf(0, "pusher:pong") == 1; }));
    }

    // A disconnect asked for by the caller is no error and isn't retried. The channel stays listed
    // but unsubscribed, so the next connect subscribes it again without the caller's help.
    void disconnectingClosesCleanlyAndKeepsTheChannels()
    {
        TestClock clock;
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        Recorder recorder(client);
        client.subscribe(orderChannel);
        QVERIFY(connectAndWait(client));

        client.disconnectFromServer();
        // Both ends are awaited, since the client's state alone wouldn't show that the server saw
        // the connection close.
        QVERIFY(TestWait::waitUntil(
            [&] { return client.state() == State::Disconnected && server.openConnectionCount() == 0; }));
        QCOMPARE(recorder.notes, QStringList({"connecting", "connected", "disconnecting", "disconnected"}));
        QVERIFY(!client.socketId());
        QVERIFY(!client.channel(orderChannel)->isSubscribed());
        // The scaled gap is 30 ms, so this covers five of them.
        clock.advance(150ms); // several reconnect gaps
        TestWait::settle(5s);
        QCOMPARE(server.connectionCount(), 1);
        QVERIFY(recorder.errors.isEmpty());

        QVERIFY(connectAndWait(client));
        QVERIFY(TestWait::waitUntil([&] { return server.countOf(1, "pusher:subscribe") == 1; }));
        QCOMPARE(server.channelsOf(1, QStringLiteral("pusher:subscribe")), QStringList({orderChannel}));
    }

    // The client is waiting between two connections, so there is no open connection to close; what
    // has to be stopped is the timer.
    void disconnectingStopsAPendingReconnection()
    {
        m_periods->set(QStringLiteral("pusher.reconnectGap"), 100ms);
        TestClock clock;
        FakePushServer server;
        PusherClient client(localOptions(server.port()));
        QVERIFY(connectAndWait(client));
        // A code from the range that is retried after the gap, which holds the client in
        // Reconnecting for as long as the clock stands still.
        server.closeWith(4100);
        QVERIFY(TestWait::waitUntil([&] { return client.state() == State::Reconnecting; }));
        client.disconnectFromServer();
        // Checked without waiting: with no connection to shut down, the state changes within the
        // call.
        QCOMPARE(client.state(), State::Disconnected);
        // Three gaps, enough for the stopped attempt to show itself if its timer were still
        // running.
        clock.advance(300ms);
        TestWait::settle(5s);
        QCOMPARE(server.connectionCount(), 1);
    }
};

// Provides a QCoreApplication, which sockets and timers need for their events, without requiring a
// display.
QTEST_GUILESS_MAIN(PusherClientTest)
#include "tst_pusher_client.moc"
