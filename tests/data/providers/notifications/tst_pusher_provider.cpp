/*
 * Connects PusherProvider over a local socket to a fake push server and checks both ends: the
 * subscribe, unsubscribe and ping messages the server received, and the product loads, order
 * fetches and sounds that its events caused. connectedProvider() brings a provider to the state
 * most tests start from, with both session channels subscribed and no connection try left running.
 * The session is m_user, which a test changes by assigning it; one test uses the program's own
 * service registration instead. Waits poll for a state within a bound, and a settle follows where
 * nothing more may happen.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/pusher/pusher_client.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/app_services.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/notifications/pusher_channels.h"
#include "data/providers/notifications/pusher_handlers.h"
#include "data/providers/notifications/pusher_provider.h"
#include "fake_push_server.h"
#include "logic/app_clock.h"
#include "logic/named_periods.h"
#include "support/recording_error_sink.h"
#include "support/recording_push_event_targets.h"
#include "support/settle.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;
using State = PusherConnectionState;

// Lets Json be the type of a test data column, as in the product id and quantity event tables; Qt
// Test keeps column values by their meta type.
Q_DECLARE_METATYPE(Json)

namespace {
// Membership "M", branch 5, staff number "S".
const QString productChannel = QStringLiteral("cashier.M.5");
// The product channel's name followed by the staff number. The provider subscribes the product
// channel first, and the list comparisons below depend on that order.
const QString orderChannel = QStringLiteral("cashier.M.5.S");

// An absent part stays absent in the user and does not become an empty text or a zero, since the
// channel names depend on which parts exist.
User staffMember(
    std::optional<QString> membership, std::optional<qint64> branch, std::optional<QString> staff)
{
    User user;
    user.membership_no = std::move(membership);
    user.branch_id = branch;
    user.staff_no = std::move(staff);
    return user;
}

// What the push events asked of the other services.

QString protocolMessage(const QString &event, const QString &channel, const Json &data)
{
    // The data goes in as it is: a text becomes a JSON string that itself holds JSON, an object
    // stays nested. Tests can thereby send both forms.
    Json message = {{"event", event.toStdString()}, {"channel", channel.toStdString()}, {"data", data}};
    return JsonText::dumpText(message);
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort()
{
    // Listening on port 0 makes the system choose a free port. Closing it again leaves a number at
    // which a connection attempt is refused quickly instead of timing out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

// Holds its parts as optionals so that init() can build them anew for every test row and cleanup()
// can end them in a chosen order. Providers are not kept here: each test owns its provider
// locally, so it is gone before the server and the recording targets are.
class PusherProviderTest : public QObject
{
    Q_OBJECT
    std::optional<ShortPeriods> m_periods;
    std::optional<ScopedRecordingSink> m_sink;
    std::optional<FakePushServer> m_server;
    // Read through the provider's sessionUser callback whenever that is called, so assigning
    // another user is enough to change the session.
    std::optional<User> m_user;
    // Where the push events went; the registry hands them out.
    std::optional<RecordingPushEventTargets> m_calls;
    std::optional<ServiceRegistry> m_registry;

    // Adds up every kind of recorded call. A test that expects a total of 1 thereby also excludes
    // an unexpected call of another kind.
    int calls() const
    {
        return m_calls->loadedProducts.size() + m_calls->productListLoads + m_calls->fetches.size()
            + m_calls->sounds.size();
    }

    // Points the client at the fake server on the loopback address, with encryption off because
    // that connection is plain.
    static PusherClientOptions localOptions(quint16 port)
    {
        PusherClientOptions options;
        options.appKey = QStringLiteral("testkey");
        options.host = QStringLiteral("127.0.0.1");
        options.port = port;
        options.encrypted = false;
        return options;
    }

    // The port is captured by value, but the user through this object, so the fixture must outlive
    // the provider. Nothing connects yet; the caller still has to enable the provider.
    std::unique_ptr<PusherProvider> makeProvider(quint16 port)
    {
        PusherProvider::Setup setup;
        setup.clientOptions = [port] { return localOptions(port); };
        setup.sessionUser = [this] { return m_user; };
        return std::make_unique<PusherProvider>(setup);
    }

    // With a test clock, the pauses between the tries pass on it.
    std::unique_ptr<PusherProvider> connectedProvider(TestClock *clock = nullptr)
    {
        // Returns null if the connection does not come about, which is why every caller checks the
        // pointer before using it. Two subscriptions are expected, so the session needs a
        // membership, a branch and a staff number at this point.
        auto provider = makeProvider(m_server->port());
        TestWait::waitFor(provider->initializePusher(), 1s);
        provider->setEnablePusher(true);
        if (!TestWait::waitUntil([&] { return subscribedOn(0) == 2; }, 5s)) {
            return nullptr;
        }
        // The tries that enabling started see the connection and end.
        if (clock) {
            const auto tryWait = NamedPeriods::get(QStringLiteral("pusher.connectTryWait"), 3s);
            // The tries sleep on the test clock, so waiting in real time would not wake them. The
            // clock is moved on in steps of one pause until none of the provider's tasks is
            // running.
            if (!clock->advanceUntil([&] { return TaskScope::of(provider.get()).running() == 0; }, tryWait)) {
                return nullptr;
            }
        }
        // Without this, a try still under way could connect again in the middle of a test and
        // spoil its connection count.
        TestWait::waitFor(TaskScope::of(provider.get()).join(), 5s);
        return provider;
    }

    // Channels the client has confirmed subscriptions of.
    int subscribedOn(int connection) const
    {
        // Counts the subscribe messages received on one connection, numbered from 0. Unsubscribing
        // does not lower it: changing two channels for two others gives 4. A connection that has
        // not been made yet counts as 0, so the function can be polled.
        return m_server->connectionCount() > connection
            ? int(m_server->channelsOf(connection, QStringLiteral("pusher:subscribe")).size())
            : 0;
    }

private Q_SLOTS:
    void init()
    {
        // Named periods shrink to a hundredth, so a 3 s pause takes 30 ms.
        m_periods.emplace(0.01);
        // Set after the scaling so that it replaces the shortened value: the socket and its
        // handshake take real time, which does not shrink along with the periods.
        m_periods->set(QStringLiteral("pusher.connectTimeout"), 3s);
        m_sink.emplace();
        m_server.emplace();
        m_user = staffMember(QStringLiteral("M"), 5, QStringLiteral("S"));
        m_calls.emplace();
        m_registry.emplace();
        // The registry refers to the recording targets and does not copy them, so m_calls has to
        // exist first and go later.
        m_registry->use<PushEventTargets>(*m_calls);
    }

    void cleanup()
    {
        // The registry goes before the targets it refers to; the rest follows in the reverse order
        // of init().
        m_registry.reset();
        m_calls.reset();
        m_server.reset();
        m_sink.reset();
        m_periods.reset();
    }

    // An empty text or a branch of -1 stands for a missing value. Without a staff number only the
    // branch channel is left; without a membership or a branch there is no channel at all, not
    // even a shortened name.
    void channelNamesComeFromTheSession_data()
    {
        QTest::addColumn<QString>("membership");
        QTest::addColumn<qint64>("branch");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("all three") << "M" << qint64(7) << "S"
                                   << QStringList({"cashier.M.7", "cashier.M.7.S"});
        QTest::newRow("no staff number") << "M" << qint64(7) << "" << QStringList({"cashier.M.7"});
        QTest::newRow("no branch") << "M" << qint64(-1) << "S" << QStringList();
        QTest::newRow("no membership") << "" << qint64(7) << "S" << QStringList();
    }
    void channelNamesComeFromTheSession()
    {
        QFETCH(QString, membership);
        QFETCH(qint64, branch);
        QFETCH(QString, staff);
        QFETCH(QStringList, names);
        const User user = staffMember(membership.isEmpty() ? std::nullopt : std::optional(membership),
            branch < 0 ? std::nullopt : std::optional(branch),
            staff.isEmpty() ? std::nullopt : std::optional(staff));
        QCOMPARE(PusherChannels::allChannelNames(user), names);
        // Without a user, as before a login, there are no channels either.
        QCOMPARE(PusherChannels::allChannelNames(std::nullopt), QStringList());
    }

    // The data may be a text that holds JSON or an object already read, and the id may be a text
    // or a whole number. 17.5 is refused and not cut to 17, which would name another product. An
    // expected id of -1 means that none is found.
    void productIdsAreReadFromTextOrNumbers_data()
    {
        QTest::addColumn<Json>("data");
        QTest::addColumn<qint64>("id");
        QTest::newRow("text in a JSON text") << Json("{\"productId\":\"17\"}") << qint64(17);
        QTest::newRow("number in a JSON text") << Json("{\"productId\":17}") << qint64(17);
        QTest::newRow("object") << Json {{"productId", 17}} << qint64(17);
        QTest::newRow("not a number") << Json("{\"productId\":\"abc\"}") << qint64(-1);
        QTest::newRow("a real") << Json("{\"productId\":17.5}") << qint64(-1);
        QTest::newRow("no key") << Json("{\"id\":17}") << qint64(-1);
        QTest::newRow("not JSON") << Json("product 17") << qint64(-1);
        QTest::newRow("a list") << Json("[17]") << qint64(-1);
        QTest::newRow("null") << Json() << qint64(-1);
    }
    void productIdsAreReadFromTextOrNumbers()
    {
        QFETCH(Json, data);
        QFETCH(qint64, id);
        QCOMPARE(PusherHandlers::productIdOf(data), id < 0 ? std::nullopt : std::optional<qint64>(id));
    }

    // Checks the names as the server received them, in order, and that enabling opened a single
    // connection although several tries may have run.
    void theClientSubscribesExactlyTheSessionsChannels()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:subscribe")),
            QStringList({productChannel, orderChannel}));
        QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::CONNECTED; }, 2s));
        QCOMPARE(m_server->connectionCount(), 1);
    }

    void aNewOrderFetchesOnceWithItsOwnSoundOff()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        m_server->sendEvent(QStringLiteral("new.order.arrive"), orderChannel, QStringLiteral("{}"));
        QVERIFY(TestWait::waitUntil([&] { return m_calls->fetches.size() == 1; }, 2s));
        // The wait above ends at the first fetch; settling gives a second one time to appear
        // before the exact lists are compared.
        TestWait::settle(5s);
        // The recorded false is the fetch's own sound switched off, because the handler plays the
        // notification itself; with both on, one order would sound twice.
        QCOMPARE(m_calls->fetches, QList<bool>({false}));
        QCOMPARE(m_calls->sounds, QStringList({QStringLiteral("sounds/notification.mp3")}));

        // Two in quick succession: two sounds, two fetches.
        m_server->sendEvent(QStringLiteral("new.order.arrive"), orderChannel, QStringLiteral("{}"));
        // Sent on the other channel on purpose: the handler goes by the event's name, whichever of
        // the two channels brings it.
        m_server->sendEvent(QStringLiteral("new.order.arrive"), productChannel, QStringLiteral("{}"));
        QVERIFY(TestWait::waitUntil([&] { return m_calls->fetches.size() == 3; }, 2s));
        QCOMPARE(m_calls->sounds.size(), 3);
    }

    // A cancelled order refreshes the list just as a new one does, but silently, both in the
    // handler and in the fetch.
    void aCancelledOrderFetchesWithoutASound()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        m_server->sendEvent(QStringLiteral("order.cancel"), orderChannel, QStringLiteral("{\"id\":3}"));
        QVERIFY(TestWait::waitUntil([&] { return m_calls->fetches.size() == 1; }, 2s));
        TestWait::settle(5s);
        QCOMPARE(m_calls->fetches, QList<bool>({false}));
        QVERIFY(m_calls->sounds.isEmpty());
    }

    // An id that can be read reloads one product; otherwise the whole list is loaded, so a damaged
    // message still leads to fresh quantities. The text "{productId: 17" has no quotes around its
    // key and no closing brace, so it fails as JSON although a 17 stands in it. Here -1 means the
    // list.
    void aQuantityEventReloadsTheProductOrTheList_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("product");
        QTest::newRow("id as text") << protocolMessage(
            "product.quantity.updated", productChannel, "{\"productId\":\"17\"}")
                                    << qint64(17);
        QTest::newRow("id as number") << protocolMessage("product.quantity.updated", productChannel,
            "{\"productId\":17}") << qint64(17);
        QTest::newRow("data as an object") << protocolMessage("product.quantity.updated", productChannel,
            Json {{"productId", 17}}) << qint64(17);
        QTest::newRow("unreadable data")
            << protocolMessage("product.quantity.updated", productChannel, "{productId: 17") << qint64(-1);
        QTest::newRow("no id") << protocolMessage("product.quantity.updated", productChannel, "{}")
                               << qint64(-1);
    }
    // calls() covers both ways of loading, so the wait ends whichever was taken; the branches
    // below then check that it was the right one and that the other was not used as well.
    void aQuantityEventReloadsTheProductOrTheList()
    {
        QFETCH(QString, message);
        QFETCH(qint64, product);
        auto provider = connectedProvider();
        QVERIFY(provider);
        m_server->sendText(message);
        QVERIFY(TestWait::waitUntil([&] { return calls() == 1; }, 2s));
        TestWait::settle(5s);
        if (product >= 0) {
            QCOMPARE(m_calls->loadedProducts, QList<qint64>({product}));
            QCOMPARE(m_calls->productListLoads, 0);
        } else {
            QVERIFY(m_calls->loadedProducts.isEmpty());
            QCOMPARE(m_calls->productListLoads, 1);
        }
    }

    void aCustomerArrivingIsIgnored()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        m_server->sendEvent(QStringLiteral("customer.arrive"), orderChannel, QStringLiteral("{}"));
        // Events arrive in order: once the later one is handled, the first was too.
        m_server->sendEvent(QStringLiteral("order.cancel"), orderChannel, QStringLiteral("{}"));
        QVERIFY(TestWait::waitUntil([&] { return m_calls->fetches.size() == 1; }, 2s));
        // The single call belongs to the cancelled order. The arrival event does have a handler,
        // as the next check shows, but that handler asks nothing of the other services.
        QCOMPARE(calls(), 1);
        QCOMPARE(provider->client()->handlerCount(QStringLiteral("customer.arrive")), 1);
    }

    void repeatedConnectsDoNotDoubleTheHandlers()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        for (int round = 0; round < 2; ++round) {
            // Stopping with false closes the connection but leaves the provider enabled, with its
            // channels and handlers in place. That is why the explicit connect below works, and
            // why handlers would pile up if connecting added them again.
            TestWait::waitFor(provider->stopPusher(false), 1s);
            QVERIFY(
                TestWait::waitUntil([&] { return provider->connectionState() == State::DISCONNECTED; }, 2s));
            TestWait::waitFor(provider->connectToPusherWithTries(), 2s);
            QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::CONNECTED; }, 2s));
        }
        // The first connection and one for each of the two rounds.
        QCOMPARE(m_server->connectionCount(), 3);
        for (const QString &event : PusherHandlers::eventsNames()) {
            QCOMPARE(provider->client()->handlerCount(event), 1);
        }
        QCOMPARE(provider->client()->channelNames(), QStringList({productChannel, orderChannel}));
        m_server->sendEvent(QStringLiteral("order.cancel"), orderChannel, QStringLiteral("{}"));
        // The counts above look at the client's lists; this shows the effect, since a doubled
        // handler would fetch twice for one event.
        QVERIFY(TestWait::waitUntil([&] { return m_calls->fetches.size() == 1; }, 2s));
        TestWait::settle(5s);
        QCOMPARE(m_calls->fetches.size(), 1);
    }

    void aServerThatStopsAnsweringIsLeftAndReconnected()
    {
        // Replaces the scaled value and is set before the provider connects. A wait of 300 ms
        // leaves the server's answers enough time until they are switched off.
        m_periods->set(QStringLiteral("pusher.pongTimeout"), 300ms);
        auto provider = connectedProvider();
        QVERIFY(provider);
        m_server->setAnswerPings(false);
        // Activity 1.2 s, pong 0.3 s, gap 30 ms in this test.
        QElapsedTimer clock;
        clock.start();
        // Index 1 is the second connection. Waiting for two subscriptions on it shows that the
        // channels come back by themselves after the reconnection.
        QVERIFY(TestWait::waitUntil([&] { return subscribedOn(1) == 2; }, 4s));
        QVERIFY(clock.elapsed() >= 1200);
        // One unanswered ping is enough: the client leaves the connection without asking a second
        // time.
        QCOMPARE(m_server->countOf(0, QStringLiteral("pusher:ping")), 1);
        QVERIFY(!m_server->isOpen(0));
        QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::CONNECTED; }, 2s));
    }

    void triesEndWithinTheirBoundWhenTheServerIsDown()
    {
        auto provider = makeProvider(closedPort());
        TestWait::waitFor(provider->initializePusher(), 1s);
        // Enabling starts tries of its own; wait until the client has given up.
        provider->setEnablePusher(true);
        QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::DISCONNECTED; }, 3s));
        // The tries started by enabling must be over before the measurement, or they would run
        // alongside the explicit ones and blur both the time and the reports.
        TestWait::waitFor(TaskScope::of(provider.get()).join(), 5s);
        QCOMPARE(provider->connectionState(), std::optional(State::DISCONNECTED));
        // Drops the reports of those earlier tries, so that the last check can only be met by the
        // explicit call.
        m_sink.value()->clear();

        QElapsedTimer clock;
        clock.start();
        // Has to return by itself when all tries fail; the caller is not left waiting for a server
        // that stays away.
        TestWait::waitFor(provider->connectToPusherWithTries(), 5s);
        // 12 s in all at full length; 120 ms here, plus the connection attempts.
        QVERIFY2(clock.elapsed() >= 60, qPrintable(QString::number(clock.elapsed())));
        // The lower bound of 60 ms is half of the expected 120 ms and shows that the pauses were
        // kept. The upper one leaves plenty of room for a slow machine.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(provider->connectionState() != State::CONNECTED);
        QVERIFY(!m_sink.value()->events().isEmpty());
    }

    // One code for each way the client reacts: stay away, return at once, return after a pause.
    // The expected number counts every connection the server has seen, so 1 means that only the
    // first was made.
    void closeCodesDecideWhetherToReconnect_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("connections");
        QTest::newRow("4001 is not retried") << 4001 << 1;
        QTest::newRow("4200 reconnects at once") << 4200 << 2;
        QTest::newRow("4100 reconnects after a pause") << 4100 << 2;
    }
    void closeCodesDecideWhetherToReconnect()
    {
        QFETCH(int, code);
        QFETCH(int, connections);
        // The client's reconnection gap runs on this clock.
        TestClock clock;
        auto provider = connectedProvider(&clock);
        QVERIFY(provider);
        m_server->closeWith(code, QStringLiteral("test"));
        // Twice the gap, so that a reconnection waiting on the clock is certainly due after one
        // advance.
        const auto pastTheGap = NamedPeriods::get(QStringLiteral("pusher.reconnectGap"), 3s) * 2;
        if (connections == 1) {
            QVERIFY(
                TestWait::waitUntil([&] { return provider->connectionState() == State::DISCONNECTED; }, 2s));
            // Being disconnected does not yet prove that no reconnection is planned. Moving the
            // clock past the gap would set it off, and the count must still be 1.
            clock.advance(pastTheGap);
            TestWait::settle(5s);
            QCOMPARE(m_server->connectionCount(), 1);
        } else {
            // For 4200 the clock stands still, so a client that waited for the gap would never
            // return and the test would fail. For the other code the clock may move only once the
            // client is in its pause; moved earlier, it would have passed before the gap began.
            if (code != 4200) {
                QVERIFY(TestWait::waitUntil(
                    [&] { return provider->client()->state() == PusherClient::State::Reconnecting; }, 2s));
                clock.advance(pastTheGap);
            }
            QVERIFY(TestWait::waitUntil([&] { return subscribedOn(1) == 2; }, 3s));
            QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::CONNECTED; }, 2s));
        }
    }

    // Initialising does not enable the provider, so the explicit connect ends without reaching the
    // server. The state is then absent, which differs from DISCONNECTED, the state after a
    // connection has been closed or has failed.
    void whileDisabledNothingConnects()
    {
        auto provider = makeProvider(m_server->port());
        TestWait::waitFor(provider->initializePusher(), 1s);
        TestWait::waitFor(provider->connectToPusherWithTries(), 2s);
        TestWait::settle(5s);
        QCOMPARE(m_server->connectionCount(), 0);
        QVERIFY(!provider->connectionState());
    }

    // Switching off acts on later connects only: the open connection stays until stopPusher()
    // closes it, and after that the tries no longer open another.
    void disablingKeepsTheConnectionButStopsLaterConnects()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        provider->setEnablePusher(false);
        TestWait::settle(5s);
        QVERIFY(m_server->isOpen(0));
        TestWait::waitFor(provider->stopPusher(false), 1s);
        QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::DISCONNECTED; }, 2s));
        TestWait::waitFor(provider->connectToPusherWithTries(), 2s);
        TestWait::settle(5s);
        QCOMPARE(m_server->connectionCount(), 1);
    }

    void logoutDropsTheSessionsChannels()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        // Stopping with true is the logout: besides closing the connection it disables the
        // provider and drops channels and handlers, which stopping with false keeps.
        TestWait::waitFor(provider->stopPusher(true), 1s);
        QVERIFY(!provider->isPusherEnabled());
        QVERIFY(TestWait::waitUntil([&] { return !m_server->isOpen(0); }, 2s));
        // The unsubscribe messages have to leave before the socket closes; otherwise the server
        // would see the connection end without them.
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:unsubscribe")),
            QStringList({productChannel, orderChannel}));
        QVERIFY(provider->client()->channelNames().isEmpty());
        for (const QString &event : PusherHandlers::eventsNames()) {
            QCOMPARE(provider->client()->handlerCount(event), 0);
        }

        // The next session's login subscribes only its own channels.
        m_user = staffMember(QStringLiteral("M"), 6, QStringLiteral("T"));
        // Enabling is enough to connect again with the new user; neither initializePusher() nor an
        // explicit connect is needed.
        provider->setEnablePusher(true);
        QVERIFY(TestWait::waitUntil([&] { return subscribedOn(1) == 2; }, 3s));
        QCOMPARE(m_server->channelsOf(1, QStringLiteral("pusher:subscribe")),
            QStringList({QStringLiteral("cashier.M.6"), QStringLiteral("cashier.M.6.T")}));
    }

    void anotherBranchOrStaffDropsTheOldChannelsAtOnce()
    {
        auto provider = connectedProvider();
        QVERIFY(provider);
        m_user = staffMember(QStringLiteral("M"), 9, QStringLiteral("S"));
        provider->refreshChannels();
        // The count includes the first two subscriptions, so 4 means that both new ones have
        // arrived.
        QVERIFY(TestWait::waitUntil([&] { return subscribedOn(0) == 4; }, 2s));
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:unsubscribe")),
            QStringList({productChannel, orderChannel}));
        // Skips the two subscriptions of the old branch, leaving those made by the refresh.
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:subscribe")).mid(2),
            QStringList({QStringLiteral("cashier.M.9"), QStringLiteral("cashier.M.9.S")}));
        QCOMPARE(provider->client()->channelNames(),
            QStringList({QStringLiteral("cashier.M.9"), QStringLiteral("cashier.M.9.S")}));
        // The change was made on the open connection, without a reconnection in which events could
        // be missed.
        QCOMPARE(m_server->connectionCount(), 1);
    }

    void theChannelsFollowTheSessionService()
    {
        // The program's registration, with the push service's address replaced.
        ServiceRegistry registry;
        registerAppServices(registry);
        registry.use<PushEventTargets>(*m_calls);
        const quint16 port = m_server->port();
        // No sessionUser is given here, unlike in makeProvider(), so the provider has to find the
        // user through the session service. That link is what this test is about.
        registry.add<PusherProvider>([port] {
            PusherProvider::Setup setup;
            setup.clientOptions = [port] { return localOptions(port); };
            return std::make_unique<PusherProvider>(setup);
        });
        const BuildContext context = AppNavigationHandler::getBuildContext();
        auto &authorization = context.read<AuthorizationProvider>();
        auto &push = context.read<PusherProvider>();
        Auth session;
        session.token = QStringLiteral("t");
        session.user = staffMember(QStringLiteral("M"), 5, QStringLiteral("S"));
        authorization.setAuthForTest(session);

        TestWait::waitFor(push.initializePusher(), 1s);
        push.setEnablePusher(true);
        QVERIFY(TestWait::waitUntil([&] { return subscribedOn(0) == 2; }, 5s));
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:subscribe")),
            QStringList({productChannel, orderChannel}));

        // Another staff member of the branch takes over the station.
        session.user = staffMember(QStringLiteral("M"), 5, QStringLiteral("T"));
        authorization.setAuthForTest(session);
        // Setting the session alone tells nobody; the notification is what makes the provider
        // compare its channels with the new user.
        authorization.notifyListeners();
        // Two subscriptions from before and one new: the branch is the same, so the product
        // channel stays and only the staff channel is exchanged.
        QVERIFY(TestWait::waitUntil([&] { return subscribedOn(0) == 3; }, 2s));
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:unsubscribe")), QStringList({orderChannel}));
        QCOMPARE(m_server->channelsOf(0, QStringLiteral("pusher:subscribe")).last(),
            QStringLiteral("cashier.M.5.T"));

        // The session ends: no channel of it stays.
        authorization.setAuthForTest(std::nullopt);
        authorization.notifyListeners();
        QVERIFY(TestWait::waitUntil([&] { return push.client()->channelNames().isEmpty(); }, 2s));
        // Three in all: the first staff member's channel at the takeover, then the product channel
        // and the second staff member's channel at the end of the session.
        QVERIFY(TestWait::waitUntil(
            [&] { return m_server->channelsOf(0, QStringLiteral("pusher:unsubscribe")).size() == 3; }, 2s));
    }

    // Having no channels does not keep the client from connecting. The wait for CONNECTED matters,
    // because without it a count of 0 subscriptions would also be met by a client that never
    // reached the server.
    void aSessionWithoutABranchSubscribesNothing()
    {
        m_user = staffMember(QStringLiteral("M"), std::nullopt, QStringLiteral("S"));
        auto provider = makeProvider(m_server->port());
        provider->setEnablePusher(true);
        QVERIFY(TestWait::waitUntil([&] { return provider->connectionState() == State::CONNECTED; }, 5s));
        TestWait::settle(5s);
        QCOMPARE(m_server->countOf(0, QStringLiteral("pusher:subscribe")), 0);
    }
};

QTEST_GUILESS_MAIN(PusherProviderTest)
#include "tst_pusher_provider.moc"
