/*
 * Tests how stations of one branch work together over the local network, by running several of
 * them inside one process on different loopback addresses. Each Station holds its own preferences,
 * session, shift and tables and feeds them through callbacks to a real
 * LocalSynchronizationProvider and PrintingSyncProvider, so a test changes a field and watches
 * what the other stations learn. The port is chosen before each test and read when a Station is
 * built, so it has to be settled first. Traffic is real TCP, either between stations or sent raw
 * to one of them. Waiting is done with shortened periods in real time, or on a TestClock that the
 * test moves itself.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/models/local_printer.h"
#include "data/models/restaurant_settings.h"
#include "data/models/shift.h"
#include "data/providers/app_services.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "data/providers/near_pay/near_pay_terminal.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/local_network_request.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/printer_sync_request.h"
#include "data/providers/synchronization/station_server.h"
#include "data/providers/synchronization/tavrix_device.h"
#include "logic/app_clock.h"
#include "logic/clock_timer.h"
#include "logic/iso_date_time.h"
#include "logic/named_periods.h"
#include "support/compare_json.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/test_order_context.h"
#include "support/wait_for.h"

#include "fakes/fake_tcp_printer.h"
#include "raw_station_exchange.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <memory>

using namespace std::chrono_literals;
using namespace RawStationExchange;
using json = nlohmann::ordered_json;

// Lets a test ask for an order number directly, without creating an order first.
struct OrderIdentifiersTestAccess
{
    static QCoro::Task<QString> orderNumber() { return OrderIdentifiers::_createOrderNumber(); }
};

// Lets a test place its own jobs in a printer's queue, which is how the print turn tests keep a
// printer busy for as long as they like.
struct PrintingSyncProviderTestAccess
{
    static QCoro::Task<std::optional<QString>> addToQueue(
        PrintingSyncProvider &printing, PrintingSyncProvider::Job job, QString printerIp)
    {
        // This is a plain function, not a coroutine: the queue's own task goes back to the caller,
        // who must keep it and wait for it.
        return printing._addToQueue(std::move(job), std::move(printerIp));
    }
};

namespace {
// A card terminal that is here and takes no payment in these tests.
class PresentCardTerminal final : public NearPayTerminal
{
public:
    // Being present is all that the station record asks about. The client below is an empty
    // pointer, so a test using this terminal must not go on to start a payment.
    bool isPresent() const override { return true; }
    std::shared_ptr<NearPayTerminalClient> createClient(QString, NearPayEnvironment) override { return {}; }
};

// Different loopback addresses stand for different machines. They let several stations listen on
// the same port in one process, and let a station tell its peers apart by connection address as it
// would on a real network.
const QString kA = QStringLiteral("127.0.0.2");
const QString kB = QStringLiteral("127.0.0.3");
const QString kC = QStringLiteral("127.0.0.4");
const QString kPrinter = QStringLiteral("127.0.0.9");

// Pauses a coroutine in real time. The QTimer does not follow a TestClock, so a job polling with
// this keeps running while the test's clock stands still.
QCoro::Task<void> sleepFor(std::chrono::milliseconds delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

// A port free on every test address: the stations of these tests talk on it,
// so that they never meet stations of other programs running at the same
// time on the loopback addresses. One test uses the station port itself.
quint16 portFreeOnTestAddresses(quint16 candidate)
{
    // With candidate 0 the system picks a port for the first address, and the other two addresses
    // must then accept the same number. If one of them refuses, the next attempt gets a new pick,
    // up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The three servers are local to one attempt, so they stop listening on return and leave
        // the port to the stations. Nothing reserves it in between.
        QTcpServer a;
        QTcpServer b;
        QTcpServer c;
        if (a.listen(QHostAddress(kA), candidate) && b.listen(QHostAddress(kB), a.serverPort())
            && c.listen(QHostAddress(kC), a.serverPort())) {
            return a.serverPort();
        }
        // A fixed candidate would give the same result again, so it gets one attempt. Zero tells
        // the caller that no port was found.
        if (candidate != 0) {
            return 0;
        }
    }
    return 0;
}

// Hands out a reference so that init() and the test of the fixed port can assign to it. A station
// copies the value when it is built, so later changes do not reach existing stations.
quint16 &currentPort()
{
    static quint16 port = 0;
    return port;
}

quint16 stationPort()
{
    return currentPort();
}

// One station of the branch: its own address, preferences, session, shift,
// settings and tables, with the station network and the print turns on top.
struct Station
{
    // An empty id leaves the preferences without one, so the provider has to make its own. With
    // programTables set, the notice about received tables is left to the provider's default
    // instead of being counted here.
    explicit Station(QString address, QString id = {}, bool programTables = false)
        : ip(std::move(address))
    {
        if (!id.isEmpty()) {
            preferences.insert(LocalSynchronizationProvider::uniqueAppIdItem(), id);
        }
        // The callbacks below capture this and read the fields at the moment of the call. Tests
        // can therefore change a shift, a session or the tables after start(), and a Station must
        // stay where it was built.
        LocalSynchronizationEnvironment environment;
        environment.port = stationPort();
        environment.wifiIpv4 = [this]() -> std::optional<QString> { return wifi; };
        environment.loadItem = [this](QString name) -> QCoro::Task<std::optional<QString>> {
            // A missing name gives an empty optional, not an empty string, so a value that was
            // never stored can be told from one stored as empty text.
            co_return preferences.contains(name) ? std::optional<QString>(preferences.value(name))
                                                 : std::nullopt;
        };
        environment.saveItem = [this](QString value, QString name) -> QCoro::Task<void> {
            preferences.insert(name, value);
            co_return;
        };
        environment.deleteItem = [this](QString name) -> QCoro::Task<void> {
            preferences.remove(name);
            co_return;
        };
        environment.deviceIdentifier = []() -> QCoro::Task<std::optional<QString>> { co_return QString(); };
        environment.session = [this] { return session; };
        environment.currentShift = [this] { return shift; };
        environment.restaurantSettings = [this] { return settings; };
        environment.applicationKey = [](QString) -> std::optional<QString> { return std::nullopt; };
        environment.appInForeground = [this] { return foreground; };
        environment.occupiedTablesWithOrders = [this] { return tables; };
        // Left unset for the test that follows tables into TablesProvider. Setting the counter
        // there would replace the path under test.
        if (!programTables) {
            environment.afterReceiveTablesFromOtherDevices = [this] { ++tableNotices; };
        }
        // Looked up at each call because the print object is created after the provider, and
        // because it is released first, when this gives null.
        environment.printingSync = [this] { return printing.get(); };
        m_environment = environment;
        network = std::make_unique<LocalSynchronizationProvider>(environment);
        printing = std::make_unique<PrintingSyncProvider>();
        // The two objects refer to each other: the provider finds the print turns through its
        // callback, and the print turns keep a raw pointer to the provider.
        printing->setStationNetwork(network.get());
        printing->setKnownPrinterSource([this] { return knownPrinters; });
        wifi = ip;
    }

    // The print turns hold a raw pointer to the provider, so they go first. Both go before the
    // fields that their callbacks read. Tests that remove a station early release the two in the
    // same order.
    ~Station()
    {
        printing.reset();
        network.reset();
    }

    // Returns once init() has finished or 10 s have passed. Finding other stations can take longer
    // than init(), so tests wait separately for knows().
    void start(bool clearOldData = false) { TestWait::waitFor(network->init(clearOldData), 10s); }

    // The shift carries its id as text while the station record carries a number: openShift(77) is
    // read back from the record as shiftId 77.
    void openShift(qint64 serverId)
    {
        Shift open;
        open.server_id = QString::number(serverId);
        shift = open;
    }

    // The time matters more than the name: among stations that know each other, the earliest login
    // coordinates the print turns.
    void logIn(const QDateTime &at, const QString &name = QStringLiteral("Sara"))
    {
        Auth auth;
        User user;
        user.first_name = name;
        user.last_name = QStringLiteral("Ali");
        auth.user = user;
        auth.loggedInAt = at;
        session = auth;
    }

    // Uses network, so it cannot be called after registerIn() or once the provider has been
    // released. Tests that need the id later take a copy first.
    QString id() const { return network->appUniqueId(); }
    // One-sided: that this station knows the other says nothing about the reverse. Tests that need
    // both directions ask both stations.
    bool knows(const Station &other) const { return network->deviceWithId(other.id()).has_value(); }

    QString ip;
    // The address that the provider is told about. It starts equal to ip, and clearing it plays a
    // station that has lost its network while ip still says where its server was bound.
    std::optional<QString> wifi;
    // A station in the background scans nobody (and still answers).
    bool foreground = true;
    QHash<QString, QString> preferences;
    std::optional<Auth> session;
    std::optional<Shift> shift;
    std::shared_ptr<const RestaurantSettings> settings;
    QList<StationTableOrders> tables;
    QStringList knownPrinters;
    // Counts the notices that other stations' tables have changed. It stays at zero when the
    // station was built with programTables.
    int tableNotices = 0;
    std::unique_ptr<LocalSynchronizationProvider> network;
    std::unique_ptr<PrintingSyncProvider> printing;
    LocalSynchronizationEnvironment m_environment;

    // Hands the station network to the registry, as the program's own.
    void registerIn(ServiceRegistry &registry)
    {
        // A lambda capturing the unique_ptr itself could not be copied. The shared holder keeps
        // the lambda copyable and still gives the registry sole ownership of the provider.
        auto owned = std::make_shared<std::unique_ptr<LocalSynchronizationProvider>>(std::move(network));
        LocalSynchronizationProvider *raw = owned->get();
        // Gives the provider away once; a second call would return an empty pointer.
        registry.add<LocalSynchronizationProvider>([owned] { return std::move(*owned); });
        // The read makes the registry take the provider now, and the comparison shows that it is
        // the same object. If it fails, QCOMPARE leaves this helper early and registered stays
        // null.
        QCOMPARE(&registry.read<LocalSynchronizationProvider>(), raw);
        registered = raw;
        printing->setStationNetwork(raw);
    }
    // Set once the registry owns the provider. From then on network is empty, so start(), id() and
    // knows() must not be used and tests go through this pointer. The registry has to outlive the
    // station, whose print turns still point at the provider.
    LocalSynchronizationProvider *registered = nullptr;
};

// The station sees the request as coming from the from address, because the socket is bound to it
// before connecting. By default that is kC, which is free for this in tests where no third station
// runs.
RawReply post(const Station &to, const QByteArray &path, const QByteArray &body, const QString &from = kC)
{
    return rawExchange(QHostAddress(to.ip), stationPort(), postRequest(path, body), QHostAddress(from));
}

// Builds the text through TavrixDevice itself, so it is a record that the station accepts. Tests
// that need a bad one write the JSON by hand.
json recordJson(const QString &ip, const QString &id)
{
    TavrixDevice device;
    device.ip = ip;
    device.appUniqueId = id;
    return device.toJson();
}

// Uses the port text that FakeTcpPrinter provides, so a job for this printer reaches the fake one
// when it listens on the same address.
std::shared_ptr<LocalPrinter> printerAt(const QString &ip)
{
    auto printer = std::make_shared<LocalPrinter>(ip, FakeTcpPrinter::programPortText());
    return printer;
}
} // namespace

class LocalSynchronizationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every data row too, so each row gets its own port and starts with
    // all periods at a twentieth of their real length.
    void init()
    {
        currentPort() = portFreeOnTestAddresses(0);
        QVERIFY(currentPort() != 0);
        m_short = std::make_unique<ShortPeriods>(0.05);
    }

    // Runs after failed tests as well. Some tests set overrides directly on NamedPeriods and not
    // through m_short, so both are put back here to keep them out of the next row.
    void cleanup()
    {
        m_short.reset();
        NamedPeriods::reset();
    }

    // --- the record --------------------------------------------------------------

    void recordKeysInOrder()
    {
        // The json alias is ordered_json, so iterating gives the keys in the order they were
        // written. The plain nlohmann type would sort them and hide a change of order.
        const json written = recordJson(kA, QStringLiteral("id-a"));
        QStringList keys;
        for (const auto &[key, value] : written.items()) {
            keys << QString::fromStdString(key);
        }
        QCOMPARE(keys,
            QStringList({"app", "ip", "appUniqueId", "isClientScreenDevice", "isKDSDevice",
                "isPaymentTerminalDevice", "isAndroidDevice", "cashierName", "loggedInAt", "companyName",
                "companyLogo", "shiftId", "deviceOrder", "lastSync", "menuLink", "quovaAppLink",
                "receiptAmountToPointsRatio", "customerScreenTimer"}));
        // A value the station does not have is written as null; its key is not left out.
        QVERIFY(written["cashierName"].is_null());
        QCOMPARE(written["app"].get<std::string>(), TavrixDevice::applicationMarker().toStdString());
    }

    // In the shiftId column -1 means that the record has no shift id. Rows that are not valid
    // carry it only as a filler, since nothing is compared for them.
    void recordReading_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("kds");
        QTest::addColumn<qint64>("shiftId");
        // The smallest record that is accepted: address, id and isAndroidDevice. The kitchen
        // display flag may be missing and then reads as false, while a record without
        // isAndroidDevice is refused.
        const QByteArray base = "\"ip\":\"1.2.3.4\",\"appUniqueId\":\"x\",\"isAndroidDevice\":false";
        QTest::newRow("minimal") << "{" + base + "}" << true << false << qint64(-1);
        QTest::newRow("kitchen display")
            << "{" + base + ",\"isKDSDevice\":true}" << true << true << qint64(-1);
        // 135.9 is read as 135, cut and not rounded. A shift id given as text is refused two rows
        // below, even though it holds the same digits.
        QTest::newRow("real shift id takes its integer part")
            << "{" + base + ",\"shiftId\":135.9}" << true << false << qint64(135);
        QTest::newRow("no isAndroidDevice")
            << QByteArray("{\"ip\":\"1.2.3.4\",\"appUniqueId\":\"x\"}") << false << false << qint64(-1);
        QTest::newRow("ip a number") << QByteArray(
            "{\"ip\":7,\"appUniqueId\":\"x\",\"isAndroidDevice\":false}")
                                     << false << false << qint64(-1);
        QTest::newRow("shift id a text")
            << "{" + base + ",\"shiftId\":\"135\"}" << false << false << qint64(-1);
        QTest::newRow("flag a text") << "{" + base + ",\"isKDSDevice\":\"yes\"}" << false << false
                                     << qint64(-1);
        // One unreadable optional value refuses the whole record; it is not read as a station
        // without a login.
        QTest::newRow("unreadable login time")
            << "{" + base + ",\"loggedInAt\":\"yesterday\"}" << false << false << qint64(-1);
        QTest::newRow("a list") << QByteArray("[1,2]") << false << false << qint64(-1);
    }

    void recordReading()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(bool, kds);
        QFETCH(qint64, shiftId);
        // With exceptions off, broken text gives a discarded value instead of throwing, so the
        // test reaches fromJson() with whatever came out.
        json object = json::parse(text.toStdString(), nullptr, false);
        if (object.is_object()) {
            // Plants a foreign marker to show below that it is ignored. The check for an object is
            // needed because a string key on a list throws.
            object["app"] = "another application";
        }
        const auto device = TavrixDevice::fromJson(object);
        QCOMPARE(device.has_value(), valid);
        if (valid) {
            QCOMPARE(device->isKDSDevice, kds);
            QCOMPARE(device->shiftId.value_or(-1), shiftId);
            // The marker is never taken from the JSON.
            QCOMPARE(device->app, TavrixDevice::applicationMarker());
        }
    }

    // Follows the station's own record as its sources appear one by one: no id, then an id alone,
    // then settings, then shift and login, and finally no address.
    void ownRecord()
    {
        Station a(kA, QStringLiteral("id-a"));
        QVERIFY(!a.network->tavrixDevice()); // no id loaded yet
        a.start();
        auto own = a.network->tavrixDevice();
        QVERIFY(own);
        QCOMPARE(own->ip, kA);
        // Without settings the customer screen timer is 25; once the settings below say 40, the
        // record follows without another init().
        QCOMPARE(own->customerScreenTimer, std::optional<qint64>(25));
        QCOMPARE(own->deviceOrder, std::optional<qint64>(0));
        QVERIFY(!own->cashierName && !own->shiftId);
        auto settings = std::make_shared<RestaurantSettings>();
        settings->ar_business_name = QStringLiteral("مطعم");
        settings->customer_screen_timer = 40;
        a.settings = settings;
        QVERIFY(!a.network->tavrixDevice()->companyName); // not without a shift
        QCOMPARE(a.network->tavrixDevice()->customerScreenTimer, std::optional<qint64>(40));
        a.openShift(77);
        a.logIn(QDateTime(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC));
        own = a.network->tavrixDevice();
        QCOMPARE(own->companyName, settings->ar_business_name);
        QCOMPARE(own->shiftId, std::optional<qint64>(77));
        QCOMPARE(own->cashierName.value_or(QString()), QStringLiteral("Sara Ali"));
        // Losing the address removes the whole record, not just its ip, although id, shift and
        // session are all still there.
        a.wifi.reset();
        TestWait::waitFor(a.network->init(), 5s);
        QVERIFY(!a.network->tavrixDevice());
    }

    // A paired cashier offers card payments on a display whose record says
    // it carries a card terminal: only a station with one installed says so.
    void theRecordSaysWhetherACardTerminalIsHere_data()
    {
        // 0 leaves the card service unread in the registry, 1 reads it without giving it a
        // terminal, and 2 installs one that reports itself present.
        QTest::addColumn<int>("terminal");
        QTest::addColumn<bool>("says");
        QTest::newRow("no card service yet") << 0 << false;
        QTest::newRow("the system's: none") << 1 << false;
        QTest::newRow("a terminal installed") << 2 << true;
    }

    void theRecordSaysWhetherACardTerminalIsHere()
    {
        QFETCH(int, terminal);
        QFETCH(bool, says);
        TempDataFolder folder;
        TestOrderContext context;
        ServiceRegistry registry;
        registerAppServices(registry);
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        // Reading the provider is a step of its own here: the row with 0 skips it, to show that
        // the record can be built before anything has asked for the card service.
        if (terminal > 0) {
            auto &nearPay = registry.read<NearPayProvider>();
            if (terminal == 2) {
                nearPay.setTerminal(std::make_shared<PresentCardTerminal>());
            }
        }
        const auto own = a.network->tavrixDevice();
        QVERIFY(own);
        // Despite its name, isAndroidDevice is the flag that carries the answer about the card
        // terminal, both in the record and in its JSON.
        QCOMPARE(own->isAndroidDevice, says);
        QVERIFY(own->toJson()["isAndroidDevice"] == json(says));
    }

    // A re-initialisation while a scan is under way cancels it; the subnet
    // is still scanned to its end, so a station that came up meanwhile is
    // found without waiting for the next search tick.
    void aScanCutShortByAReinitialisationRunsAgain()
    {
        // A host that takes the probe and does not answer holds the first
        // slice of A's scan open until the test lets it go.
        m_short->set(QStringLiteral("localNetwork.reply.splash"), 60s);
        // The address lies in the first slice of the scan. The pending connection is deliberately
        // not taken until later, so the probe stays open and the slice cannot finish.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress(QStringLiteral("127.0.0.6")), stationPort()));
        Station a(kA, QStringLiteral("id-a"));
        // In the second slice of A's scan, never reached by the first scan.
        Station b(QStringLiteral("127.0.0.15"), QStringLiteral("id-b"));
        // In the background B does not scan. Otherwise B's own probe would introduce it to A, and
        // the test would pass without A's scan ever being resumed.
        b.foreground = false;
        QCoro::Task<void> first = a.network->init();
        // A waiting connection proves that the first scan has reached the held address, so the
        // second init() below really does interrupt a scan.
        QVERIFY(TestWait::waitUntil([&] { return silent.hasPendingConnections(); }, 10s));
        QVERIFY(a.network->isSearching());
        // B comes up, and A starts again, while the first slice is held.
        b.start();
        QVERIFY(b.network->server() && b.network->server()->isListening());
        TestWait::waitFor(a.network->init(), 10s);
        TestWait::waitFor(std::move(first), 10s);
        // Makes the final wait meaningful: B is up and both init() calls are over, yet A has not
        // met it, so only the rest of the scan can find it.
        QVERIFY(!a.knows(b));
        while (QTcpSocket *held = silent.nextPendingConnection()) {
            // Aborting ends the held probe at once instead of after the 60 s reply wait. Closing
            // the server afterwards lets a repeated probe of this address fail quickly rather than
            // be held again.
            held->abort();
            delete held;
        }
        silent.close();
        QVERIFY(TestWait::waitUntil([&] { return a.knows(b); }, 10s));
    }

    // The station is built without an id and has to make one. Clearing old data with init(true)
    // must not touch it, because the other stations know this one by its id.
    void uniqueIdIsMadeOnceAndKept()
    {
        Station a(kA);
        a.start();
        const QString made = a.id();
        QVERIFY(!made.isEmpty());
        QCOMPARE(a.preferences.value(LocalSynchronizationProvider::uniqueAppIdItem()), made);
        TestWait::waitFor(a.network->init(true), 5s);
        QCOMPARE(a.id(), made);
    }

    // --- discovery -------------------------------------------------------------------

    void twoStationsFindEachOtherInOneScan()
    {
        // Replaces the port from init() with the real station port. This has to come before the
        // stations are built, since each copies the port in its constructor.
        currentPort() = portFreeOnTestAddresses(kLocalNetworkPort);
        if (currentPort() != kLocalNetworkPort) {
            QSKIP("port 65534 on the loopback test addresses is taken by another process");
        }
        Station a(kA, QStringLiteral("id-a"));
        Station b(kB, QStringLiteral("id-b"));
        // B is already answering when A scans. A probe carries the sender's record and the reply
        // carries the receiver's, so one exchange is enough for both to know each other.
        b.start();
        a.start();
        QVERIFY(TestWait::waitUntil([&] { return a.knows(b) && b.knows(a); }, 10s));
        const auto bOnA = a.network->deviceWithId(b.id());
        QCOMPARE(bOnA->ip, kB);
        QVERIFY(bOnA->lastSync.has_value());
        QVERIFY(b.network->deviceWithId(a.id())->lastSync.has_value());
        QVERIFY(TestWait::waitUntil([&] { return !a.network->isSearching(); }, 10s));
    }

    void unknownRequestsGetAnEmptyReply_data()
    {
        QTest::addColumn<QByteArray>("request");
        // A valid record makes the check on the registry count: if the GET were treated like a
        // POST to "/", id-c would be stored.
        const QByteArray record = recordJson(kC, QStringLiteral("id-c")).dump().c_str();
        QTest::newRow("unknown path") << postRequest("/nowhere", record);
        QTest::newRow("other letter case") << postRequest("/Tables", record);
        QTest::newRow("trailing slash") << postRequest("/print_sync/", record);
        QTest::newRow("GET of /") << postRequest("/", record, "GET");
    }

    void unknownRequestsGetAnEmptyReply()
    {
        QFETCH(QByteArray, request);
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        const auto reply = rawExchange(QHostAddress(kA), stationPort(), request, QHostAddress(kC));
        // A request without a matching route still gets status 200, and the empty body is what
        // marks it. Method, letter case and a trailing slash all count in the match.
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.isEmpty());
        QVERIFY(a.network->devices().isEmpty());
    }

    void silentPeerIsNoAnswer()
    {
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress(kC), stationPort()));
        // Makes the reply wait long enough to measure, and known. Without the override it would be
        // a twentieth of its real length.
        m_short->set(QStringLiteral("localNetwork.reply.splash"), 750ms);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!TestWait::waitFor(a.network->connectToDeviceWithIp(kC), 5s));
        // The longest time the attempt may take: connecting, then waiting for the reply, plus half
        // a second for a slow machine. A connection that is accepted but stays silent must end
        // there and leave no record.
        const auto bound = *localNetworkConnectionTimeout(LocalServerEndPoints::splash)
            + localNetworkReplyWait(LocalServerEndPoints::splash) + 500ms;
        QVERIFY2(clock.elapsed() < bound.count(), QByteArray::number(clock.elapsed()));
        QVERIFY(a.network->devices().isEmpty());
    }

    void recordIsKeptUnderItsConnectionAddress()
    {
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        const auto reply
            = post(a, "/", recordJson(QStringLiteral("10.9.9.9"), QStringLiteral("id-c")).dump().c_str());
        QCOMPARE(reply.status, 200);
        const json answer = json::parse(reply.body.toStdString(), nullptr, false);
        QCOMPARE(answer["appUniqueId"].get<std::string>(), std::string("id-a"));
        const auto c = a.network->deviceWithId(QStringLiteral("id-c"));
        QVERIFY(c);
        QCOMPARE(c->ip, kC);
        QVERIFY(!a.network->deviceWithIp(QStringLiteral("10.9.9.9")));
    }

    void aFloodOfRecordsKeepsOneEntryPerAddress()
    {
        // The senders have no server: the station's own check of known
        // stations would drop them while a slow flood is still going, so
        // its timers wait on a clock this test does not move.
        TestClock clock;
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        // Each sender is a separate loopback address, because the connection address decides which
        // entry a record replaces. The 2000 different ids alone would otherwise ask for 2000
        // entries.
        const QStringList senders {
            kC, QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.6"), QStringLiteral("127.0.0.7")};
        for (int i = 0; i < 2000; ++i) {
            // Takes the four senders in turn, so request 5 comes from sender 1 and replaces the
            // record that request 1 left there.
            const QString from = senders[i % senders.size()];
            const auto reply
                = post(a, "/", recordJson(from, QStringLiteral("flood-%1").arg(i)).dump().c_str(), from);
            QCOMPARE(reply.status, 200);
        }
        QCOMPARE(a.network->devices().size(), senders.size());
        for (int k = 0; k < senders.size(); ++k) {
            // The newest record of each address is the one kept.
            const auto kept = a.network->deviceWithIp(senders[k]);
            QVERIFY(kept);
            // The last round is requests 1996 to 1999: sender 0 keeps flood-1996 and sender 3
            // keeps flood-1999.
            QCOMPARE(kept->appUniqueId, QStringLiteral("flood-%1").arg(2000 - senders.size() + k));
        }
    }

    // Hands records straight to the provider, since these addresses are not on this machine and no
    // socket could be bound to them.
    void theRegistryIsCapped()
    {
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        for (int i = 0; i < 300; ++i) {
            TavrixDevice record;
            record.ip = QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + 1);
            record.appUniqueId = QStringLiteral("station-%1").arg(i);
            a.network->discoveredNewDevice(record);
        }
        // Numbers 0 to 253 fill the registry, so station-254 is the first one turned away. Older
        // entries are not pushed out to make room.
        QCOMPARE(a.network->devices().size(), 254);
        QVERIFY(!a.network->deviceWithId(QStringLiteral("station-254")));
        // A known station still updates its record when the registry is full.
        TavrixDevice moved;
        moved.ip = QStringLiteral("10.0.9.9");
        moved.appUniqueId = QStringLiteral("station-3");
        a.network->discoveredNewDevice(moved);
        QCOMPARE(a.network->deviceWithId(QStringLiteral("station-3"))->ip, moved.ip);
        QCOMPARE(a.network->devices().size(), 254);
    }

    // Without an address the station has no record to give. It still answers, with the JSON value
    // null, and does not store the sender either, although the record sent is valid.
    void stationWithoutAddressAnswersNull()
    {
        Station a(kA, QStringLiteral("id-a"));
        a.start();
        a.wifi.reset();
        TestWait::waitFor(a.network->init(), 5s); // the old server stays, without a record
        const auto reply = post(a, "/", recordJson(kC, QStringLiteral("id-c")).dump().c_str());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("null"));
        QVERIFY(a.network->devices().isEmpty());
    }

    // Crosses four paths with five kinds of bad body, giving 20 rows. The path is part of each
    // row's name, so a failure says which route let something through.
    void badInputChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cutShort");
        const QList<QByteArray> paths {"/", "/tables", "/print_sync", "/print_permit"};
        QByteArray garbage(1024 * 1024, '\0');
        for (int i = 0; i < garbage.size(); ++i) {
            // A fixed formula gives the same bytes in every run. The product goes above 8 billion
            // for the last index, so it is computed in 64 bits.
            garbage[i] = char((qint64(i) * 7919) % 251);
        }
        const QByteArray record = recordJson(kC, QStringLiteral("id-c")).dump().c_str();
        for (const auto &path : paths) {
            QTest::newRow(path + " not JSON") << path << QByteArray("{not json") << false;
            QTest::newRow(path + " a list") << path << QByteArray("[1,2,3]") << false;
            // One document holds wrong types for all the routes at once: the record fields for
            // "/", the list under x for "/tables", and the identifier and printer address for the
            // print routes.
            QTest::newRow(path + " wrong types")
                << path
                << QByteArray(json({{"ip", 1}, {"appUniqueId", json::array()}, {"isAndroidDevice", "no"},
                                       {"x", json::array({json {{"appId", 5}}})},
                                       {"uniqueRequestIdentifier", 3}, {"printerIp", false}})
                                  .dump()
                                  .c_str())
                << false;
            QTest::newRow(path + " 1 MB of garbage") << path << garbage << false;
            QTest::newRow(path + " cut off") << path << record << true;
        }
    }

    void badInputChangesNothing()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, cutShort);
        Station a(kA, QStringLiteral("id-a"));
        // The printer is known here, so a print route cannot leave the queue empty merely because
        // the printer is a stranger.
        a.knownPrinters = {kPrinter};
        a.start();
        QByteArray request = postRequest(path, body);
        if (cutShort) {
            // Content-Length was computed from the full body, so the station is still waiting for
            // the missing half when the connection ends. No reply is checked in this case.
            request.chop(body.size() / 2); // the connection closes mid-body
        }
        const auto reply = rawExchange(QHostAddress(kA), stationPort(), request, QHostAddress(kC), 3s);
        if (!cutShort) {
            QCOMPARE(reply.status, 200);
            // Each route answers bad input in its usual shape: the own record on "/", the own
            // tables under the own id on "/tables", and an empty object on the print routes.
            if (path == "/") {
                const json answer = json::parse(reply.body.toStdString(), nullptr, false);
                QCOMPARE(answer["appUniqueId"].get<std::string>(), std::string("id-a"));
            } else if (path == "/tables") {
                COMPARE_JSON(
                    json::parse(reply.body.toStdString(), nullptr, false), json({{"id-a", json::array()}}));
            } else {
                QCOMPARE(reply.body, QByteArray("{}"));
            }
        }
        QVERIFY(a.network->devices().isEmpty());
        QVERIFY(a.network->tablesOfOtherDevices().isEmpty());
        QVERIFY(a.printing->queuedPrinters().isEmpty());
        // Still serving.
        const auto after = post(a, "/", recordJson(kC, QStringLiteral("id-c")).dump().c_str());
        QCOMPARE(after.status, 200);
        QVERIFY(a.network->deviceWithId(QStringLiteral("id-c")));
    }

    // Three calls overlap before any is waited for; a QCoro task starts running when it is called.
    // A second listener or a doubled set of timers would show that the calls did not know of each
    // other.
    void overlappingInitialisationsBindOnce()
    {
        Station a(kA, QStringLiteral("id-a"));
        auto first = a.network->init();
        auto second = a.network->init(true);
        auto third = a.network->init();
        TestWait::waitFor(std::move(first), 5s);
        TestWait::waitFor(std::move(second), 5s);
        TestWait::waitFor(std::move(third), 5s);
        QCOMPARE(a.network->server()->listenerCount(), 1);
        int running = 0;
        for (auto *timer : a.network->findChildren<ClockTimer *>()) {
            // Counts just the active timers among the provider's children. Two are expected to run
            // however often init() was called.
            running += timer->isActive() ? 1 : 0;
        }
        QCOMPARE(running, 2);
    }

    // --- the known-station check -------------------------------------------------------

    void silentStationIsDroppedAfterTwoMisses_data()
    {
        QTest::addColumn<bool>("backForReprobe");
        QTest::newRow("silent twice") << false;
        QTest::newRow("back for the re-probe") << true;
    }

    void silentStationIsDroppedAfterTwoMisses()
    {
        QFETCH(bool, backForReprobe);
        // Sets the gap between the first missed probe and the second to 400 ms, wide enough for B
        // to come back in the middle of it.
        NamedPeriods::setOverride(QStringLiteral("localNetwork.reprobeWait"), 400ms);
        Station a(kA, QStringLiteral("id-a"));
        Station b(kB, QStringLiteral("id-b"));
        a.openShift(120);
        b.openShift(135);
        b.tables = {{7, {{38, QDateTime(QDate(2026, 1, 1), QTime(12, 5), Qt::UTC)}}}};
        b.start();
        a.start();
        QVERIFY(TestWait::waitUntil([&] { return a.knows(b) && b.knows(a); }, 10s));
        QVERIFY(TestWait::waitUntil([&] { return !a.network->tablesOfOtherDevices().isEmpty(); }, 5s));
        // Copied now, because id() needs the provider, which the silent row releases below.
        const QString bId = b.id();
        if (backForReprobe) {
            // Stops only B's server and keeps its provider, so the same server can be started
            // again during the check.
            b.network->server()->stopServer();
        } else {
            b.printing.reset();
            b.network.reset(); // gone for good: no server, no probes of its own
        }
        QSignalSpy changes(a.network.get(), &LocalSynchronizationProvider::changed);
        // A has already been notified while the stations met, so only notices after this point
        // count as caused by the drop.
        const int noticesBefore = a.tableNotices;
        // Started without waiting, so that B can return while the check is between its two probes.
        auto check = a.network->syncUpdatesWithConnectedDevicesOnly();
        if (backForReprobe) {
            // 150 ms in, the first probe has found nobody and the second is due at about 400 ms.
            // B's server comes back in between, and a single miss must not drop it.
            TestWait::waitFor(sleepFor(150ms), 1s);
            QVERIFY(b.network->server()->init());
        }
        TestWait::waitFor(std::move(check), 5s);
        QCOMPARE(a.network->deviceWithId(bId).has_value(), backForReprobe);
        // Dropping a station also removes its tables and announces both changes. Otherwise table 7
        // would stay occupied by a station that has gone.
        if (!backForReprobe) {
            QVERIFY(a.network->tablesOfOtherDevices().isEmpty());
            QVERIFY(a.tableNotices > noticesBefore);
            QVERIFY(!changes.isEmpty());
        }
    }

    // --- device order -------------------------------------------------------------------

    void laterShiftGivesWay()
    {
        TempDataFolder folder;
        TestOrderContext context;
        ServiceRegistry registry;
        registerAppServices(registry);
        Station a(kA, QStringLiteral("id-a"));
        auto bStation = std::make_unique<Station>(kB, QStringLiteral("id-b"));
        Station &b = *bStation;
        a.openShift(120);
        b.openShift(135);
        b.start();
        a.start();
        QVERIFY(TestWait::waitUntil([&] { return a.knows(b) && b.knows(a); }, 10s));
        // Both stations begin with order 0. B's shift 135 is later than A's 120, so B gives way
        // and takes the smallest free order, 1, while A keeps 0.
        QVERIFY(TestWait::waitUntil([&] { return b.network->deviceOrder() == 1; }, 5s));
        QCOMPARE(a.network->deviceOrder(), std::optional<qint64>(0));
        QCOMPARE(b.preferences.value(LocalSynchronizationProvider::deviceOrderItem()), QStringLiteral("1"));
        // The others learn the new order.
        QVERIFY(TestWait::waitUntil(
            [&] { return a.network->deviceWithId(b.id())->deviceOrder == std::optional<qint64>(1); }, 5s));

        // The order numbers of station 1 start at 401.
        registry.use<OrderContext>(context);
        // The lambda below keeps a plain pointer to B's provider, so order numbers may be created
        // only while B exists. B is released after the last one.
        LocalSynchronizationProvider *bNetwork = b.network.get();
        context.deviceOrder = [bNetwork] { return bNetwork->deviceOrderInLocalNetwork(); };
        qint64 counter = 0;
        context.shiftCounter = [&counter]() -> QCoro::Task<qint64> { co_return ++counter; };
        // Passes the current value back for the first switch, so that only the second one changes.
        registry.read<RestaurantProvider>().setStationSwitchesForTest(
            registry.read<RestaurantProvider>().autoPrintCustomerReceipt(), true);
        // The counter gives 1 and then 2, and with order 1 these become 401 and 402, so stations
        // with different orders do not hand out the same numbers.
        QCOMPARE(TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()), QStringLiteral("401"));
        QCOMPARE(TestWait::waitFor(OrderIdentifiersTestAccess::orderNumber()), QStringLiteral("402"));
        bStation.reset();
    }

    // The other stations all have shift 120. An own shift of 135 is later and must move to a free
    // order, while 100 is earlier and keeps 0 even though another station uses it too.
    void freeOrderIsTheSmallestUnused_data()
    {
        QTest::addColumn<QList<qint64>>("othersOrders");
        QTest::addColumn<qint64>("ownShift");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("only 0 used") << QList<qint64> {0} << qint64(135) << qint64(1);
        QTest::newRow("0 and 1 used") << QList<qint64> {0, 1} << qint64(135) << qint64(2);
        QTest::newRow("own shift is older: stays") << QList<qint64> {0} << qint64(100) << qint64(0);
    }

    void freeOrderIsTheSmallestUnused()
    {
        QFETCH(QList<qint64>, othersOrders);
        QFETCH(qint64, ownShift);
        QFETCH(qint64, expected);
        Station a(kA, QStringLiteral("id-a"));
        a.openShift(ownShift);
        a.start();
        int n = 0;
        for (const qint64 order : othersOrders) {
            TavrixDevice other;
            other.ip = QStringLiteral("127.0.0.%1").arg(200 + n);
            other.appUniqueId = QStringLiteral("other-%1").arg(n++);
            other.shiftId = 120;
            other.deviceOrder = order;
            a.network->discoveredNewDevice(other);
        }
        // Called directly, so the result does not depend on when the station would choose by
        // itself.
        TestWait::waitFor(a.network->chooseDeviceOrder(), 5s);
        QCOMPARE(TestWait::waitFor(a.network->deviceOrderInLocalNetwork()), expected);
    }

    void storedOrderIsReadAndCleared_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("a number") << "3" << qint64(3);
        QTest::newRow("not a number") << "three" << qint64(0);
    }

    void storedOrderIsReadAndCleared()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, expected);
        Station a(kA, QStringLiteral("id-a"));
        // The station is never started here. The order has to come from the preferences when it is
        // asked for, and text that is not a number counts as 0.
        a.preferences.insert(LocalSynchronizationProvider::deviceOrderItem(), stored);
        QCOMPARE(TestWait::waitFor(a.network->deviceOrderInLocalNetwork()), expected);
        // Without a shift the order is cleared.
        TavrixDevice other;
        other.ip = kC;
        other.appUniqueId = QStringLiteral("id-c");
        other.shiftId = 1;
        a.network->discoveredNewDevice(other);
        TestWait::waitFor(a.network->chooseDeviceOrder(), 5s);
        // Waits instead of checking at once, so a removal that finishes after chooseDeviceOrder()
        // is accepted too.
        QVERIFY(TestWait::waitUntil(
            [&] { return !a.preferences.contains(LocalSynchronizationProvider::deviceOrderItem()); }, 2s));
        QCOMPARE(TestWait::waitFor(a.network->deviceOrderInLocalNetwork()), qint64(0));
    }

    // --- occupied tables -----------------------------------------------------------------

    void tablesTravelBothWays()
    {
        Station a(kA, QStringLiteral("id-a"));
        Station b(kB, QStringLiteral("id-b"));
        const QDateTime noon(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        b.tables = {{3, {{5, noon}}}};
        a.start();
        b.start();
        QVERIFY(TestWait::waitUntil([&] { return a.knows(b) && b.knows(a); }, 10s));
        // Two orders on table 7: the one with the smaller local id gives the time.
        a.tables = {{7, {{40, noon}, {38, noon.addSecs(300)}}}, {0, {{41, noon}}}, {9, {}}};
        a.network->sendTablesToDevices();
        // Gives an empty list for a station that is not known, which is enough for waiting until
        // something arrives.
        auto tablesOf = [](const Station &on, const QString &id) {
            return on.network->tablesOfOtherDevices().value(id);
        };
        // Three tables were set and one arrives: table 0 is left out, and so is table 9, which has
        // no orders.
        QVERIFY(TestWait::waitUntil([&] { return tablesOf(b, a.id()).size() == 1; }, 5s));
        const auto onB = tablesOf(b, a.id()).first();
        QCOMPARE(onB.tableId, std::optional<QString>(QStringLiteral("7")));
        // Orders 40 and 38 are both on table 7. Order 38 has the smaller local id, so its 12:05 is
        // sent, although order 40 began at 12:00 and comes first in the list.
        QCOMPARE(onB.occupyTime, std::optional<QDateTime>(noon.addSecs(300)));
        QVERIFY(b.tableNotices > 0);
        // B's reply updates A.
        QVERIFY(TestWait::waitUntil([&] { return tablesOf(a, b.id()).size() == 1; }, 5s));
        QCOMPARE(tablesOf(a, b.id()).first().tableId, std::optional<QString>(QStringLiteral("3")));
        // A freed table clears it on the other side.
        a.tables.clear();
        a.network->sendTablesToDevices();
        QVERIFY(TestWait::waitUntil(
            [&] {
                // The entry must still be there and be empty. value() alone would also give an
                // empty list if A had been forgotten altogether, which is a different outcome.
                const auto &stored = b.network->tablesOfOtherDevices();
                return stored.contains(a.id()) && stored.value(a.id()).isEmpty();
            },
            5s));
    }

    void tablesTakenElsewhereReachTheTablesService()
    {
        TempDataFolder folder;
        ServiceRegistry registry;
        registerAppServices(registry);
        Station a(kA, QStringLiteral("id-a"));
        // Built with programTables, so received tables travel through the provider's own path to
        // TablesProvider instead of raising the counter.
        Station b(kB, QStringLiteral("id-b"), true);
        // Has to come before init(), so that the registry already holds this provider when tables
        // arrive. Afterwards b.network is empty, which is why the ids are written out below.
        b.registerIn(registry);
        LocalSynchronizationProvider &bNetwork = *b.registered;
        TestWait::waitFor(bNetwork.init(), 10s);
        a.start();
        QVERIFY(TestWait::waitUntil(
            [&] {
                return bNetwork.deviceWithId(QStringLiteral("id-a")).has_value()
                    && a.network->deviceWithId(QStringLiteral("id-b")).has_value();
            },
            10s));
        const QDateTime noon(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        a.tables = {{7, {{40, noon}}}};
        a.network->sendTablesToDevices();
        auto &tables = registry.read<TablesProvider>();
        QVERIFY(TestWait::waitUntil([&] { return tables.isTableOccupiedByOtherUser(7); }, 5s));
        QCOMPARE(tables.getOccupiedTableByOtherUser(7), std::optional<QDateTime>(noon));
        // The station leaves: its tables are no longer taken.
        a.printing.reset();
        a.network.reset();
        // One call covers the first probe and the repeated one, so A is dropped by the time it
        // returns.
        TestWait::waitFor(bNetwork.syncUpdatesWithConnectedDevicesOnly(), 5s);
        QVERIFY(!bNetwork.deviceWithId(QStringLiteral("id-a")));
        QVERIFY(!tables.isTableOccupiedByOtherUser(7));
    }

    void tablesDocumentWithABadEntryIsNotStored()
    {
        Station a(kA, QStringLiteral("id-a"));
        // The entry under x is fine and the one under y is not. The document is taken whole or not
        // at all, so x must not be stored either.
        QVERIFY(!a.network->parseAndStoreTables(
            json {{"x", json::array({json {{"appId", "x"}, {"tableId", "1"}}})},
                {"y", json::array({json {{"appId", 1}}})}}));
        QVERIFY(!a.network->parseAndStoreTables(json {{"x", "not a list"}}));
        QVERIFY(a.network->tablesOfOtherDevices().isEmpty());
        // An empty list is valid and is stored: it says that a station has no occupied tables,
        // which is how freed tables are passed on.
        QVERIFY(a.network->parseAndStoreTables(json {{"x", json::array()}, {"y", json::array()}}));
        QCOMPARE(a.network->tablesOfOtherDevices().size(), 2);
    }

    // --- print turns ------------------------------------------------------------------

    void coordinatorIsTheEarliestLogin()
    {
        // The earliest login wins wherever it stands in the list, and stations without a login are
        // passed over. On equal times the first in the list is chosen, and with no login at all
        // there is no coordinator.
        const QDateTime early(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC);
        auto record = [](QString id, std::optional<QDateTime> at) {
            TavrixDevice device;
            device.appUniqueId = id;
            device.loggedInAt = at;
            return device;
        };
        QCOMPARE(LocalSynchronizationProvider::getCoordinatorDevice(
                     {record("a", std::nullopt), record("b", early.addSecs(60)), record("c", early)})
                     ->appUniqueId,
            QStringLiteral("c"));
        QCOMPARE(LocalSynchronizationProvider::getCoordinatorDevice({record("a", early), record("b", early)})
                     ->appUniqueId,
            QStringLiteral("a"));
        QVERIFY(!LocalSynchronizationProvider::getCoordinatorDevice({record("a", std::nullopt)}));
    }

    void coordinatorEstimate_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<qint64>("expectedMs");
        // 6 n + 0.5 s, at a twentieth of the real periods.
        QTest::newRow("nothing pending") << 0 << qint64(-1);
        // One job gives 6 + 0.5 = 6.5 s, and a twentieth of that is 325 ms. Two jobs give 12.5 s,
        // so 625 ms.
        QTest::newRow("one pending") << 1 << qint64(325);
        QTest::newRow("two pending") << 2 << qint64(625);
    }

    void coordinatorEstimate()
    {
        QFETCH(int, pending);
        QFETCH(qint64, expectedMs);
        // Stands still unless the test moves it, so the moment in the reply can be compared to the
        // exact millisecond.
        TestClock clock;
        Station c(kC, QStringLiteral("id-c"));
        c.knownPrinters = {kPrinter};
        c.start();
        // Jobs that hold the printer's queue until the test lets them go.
        bool open = false;
        std::vector<QCoro::Task<std::optional<QString>>> held;
        for (int i = 0; i < pending; ++i) {
            PrintingSyncProvider::Job job = [&open]() -> QCoro::Task<std::optional<QString>> {
                // Checks again every 5 ms of real time. open belongs to the test function, so the
                // jobs must have ended before it returns.
                while (!open) {
                    co_await sleepFor(5ms);
                }
                co_return std::nullopt;
            };
            held.push_back(PrintingSyncProviderTestAccess::addToQueue(*c.printing, std::move(job), kPrinter));
        }
        QCOMPARE(c.printing->pendingCount(kPrinter), pending);
        PrinterSyncRequest request {kA, kPrinter, QStringLiteral("req-1")};
        // Sent from kA, the same address that the request names as the asking station.
        const auto reply = post(c, "/print_sync", request.toJson().dump().c_str(), kA);
        QCOMPARE(reply.status, 200);
        const json answer = json::parse(reply.body.toStdString(), nullptr, false);
        // With nobody waiting the reply has no timeout, yet a place is still kept below. The reply
        // for an unknown printer looks the same, so only the pending count tells the two apart.
        if (expectedMs < 0) {
            COMPARE_JSON(answer, json::object());
        } else {
            const auto moment
                = IsoDateTime::parse(QString::fromStdString(answer["timeout"].get<std::string>()));
            QVERIFY(moment);
            QCOMPARE(clock.now().msecsTo(*moment), expectedMs);
        }
        // A place was kept for the asking station.
        QCOMPARE(c.printing->pendingCount(kPrinter), pending + 1);
        open = true;
        // The queue's pause after each held job passes on the test clock.
        int finished = 0;
        // Takes the task by value, so the coroutine keeps it alive until it ends. The count lets
        // the test move the clock until all jobs are done, instead of blocking on one task while
        // time stands still.
        const auto finish = [&finished](QCoro::Task<std::optional<QString>> task) -> QCoro::Task<void> {
            co_await std::move(task);
            ++finished;
        };
        std::vector<QCoro::Task<void>> ends;
        for (auto &task : held) {
            ends.push_back(finish(std::move(task)));
        }
        QVERIFY(clock.advanceUntil([&] { return finished == pending; }, 10ms));
        // The asking station's place is held for its permit's time on the test clock.
        QVERIFY(clock.advanceUntil(
            [&] { return c.printing->pendingCount(kPrinter) == 0; }, PrintingSyncProvider::permitHold()));
        QVERIFY(c.printing->queuedPrinters().isEmpty()); // nothing pending: no entry kept
    }

    // The asking station gets the same empty object as when the printer is free, so it is not held
    // up. No queue is opened for an address that this station does not know.
    void unknownPrinterGetsNoPlace()
    {
        Station c(kC, QStringLiteral("id-c"));
        c.knownPrinters = {kPrinter};
        c.start();
        PrinterSyncRequest request {kA, QStringLiteral("10.1.2.3"), QStringLiteral("req-x")};
        const auto reply = post(c, "/print_sync", request.toJson().dump().c_str(), kA);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("{}"));
        QVERIFY(c.printing->queuedPrinters().isEmpty());
        QCOMPARE(c.printing->pendingCount(QStringLiteral("10.1.2.3")), 0);
    }

    void permitReleasesTheParkedJob()
    {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen(QHostAddress(kPrinter)));
        const QDateTime early(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC);
        Station c(kC, QStringLiteral("id-c")); // the coordinator: logged in first
        Station a(kA, QStringLiteral("id-a"));
        c.logIn(early);
        a.logIn(early.addSecs(600));
        c.knownPrinters = {kPrinter};
        c.start();
        a.start();
        QVERIFY(TestWait::waitUntil([&] { return a.knows(c) && c.knows(a); }, 10s));
        // Two jobs pending on the coordinator: a long estimate, so only the
        // permit can release the job in time.
        NamedPeriods::setOverride(QStringLiteral("printTurn.permitHold"), 3s);
        bool open = false;
        std::vector<QCoro::Task<std::optional<QString>>> held;
        for (int i = 0; i < 2; ++i) {
            PrintingSyncProvider::Job job = [&open]() -> QCoro::Task<std::optional<QString>> {
                while (!open) {
                    co_await sleepFor(5ms);
                }
                co_return std::nullopt;
            };
            held.push_back(PrintingSyncProviderTestAccess::addToQueue(*c.printing, std::move(job), kPrinter));
        }
        // Started without waiting, because the job should stop half way: A finds that C
        // coordinates, asks for a turn and parks the job until it is told to go on.
        auto printed = a.printing->printImageAndWait(printerAt(kPrinter), testImage());
        QVERIFY(TestWait::waitUntil([&] { return a.printing->parkedCount() == 1; }, 3s));
        QVERIFY(a.printing->parkTimerRunning());
        // A parked job has not even connected, so the printer stays free for the jobs ahead of it.
        QCOMPARE(printer.connections().size(), 0);
        open = true; // the coordinator's queue reaches the place: the permit goes out
        QElapsedTimer elapsed;
        elapsed.start();
        // An empty optional is the result of a print without an error. The waiting began after
        // open was set, so the limit below covers just the time from the freed queue to the end of
        // the print.
        QCOMPARE(TestWait::waitFor(std::move(printed), 5s), std::optional<QString>());
        QVERIFY2(elapsed.elapsed() < 3000, QByteArray::number(elapsed.elapsed()));
        QCOMPARE(a.printing->parkedCount(), 0);
        QVERIFY(printer.waitForClosedConnections(1, 3s));
        // The jobs refer to open on this stack, so they are waited for before the test can return.
        for (auto &task : held) {
            TestWait::waitFor(std::move(task), 5s);
        }
        QVERIFY(TestWait::waitUntil([&] { return !a.printing->parkTimerRunning(); }, 2s));
        // The place kept for A may last for its whole permit time, set to 3 s above, hence the
        // longer limit.
        QVERIFY(TestWait::waitUntil([&] { return c.printing->pendingCount(kPrinter) == 0; }, 10s));
    }

    void lostPermitReleasesByTimer()
    {
        // The parked job's polls and the moment both follow this clock.
        TestClock clock;
        FakeTcpPrinter printer;
        QVERIFY(printer.listen(QHostAddress(kPrinter)));
        // A coordinator that gives a moment and never sends the permit.
        StationServer coordinator(kC, stationPort());
        QVERIFY(coordinator.init());
        int asked = 0;
        // Answers every question with a moment 300 ms ahead on the application clock, which the
        // test clock drives. The moment therefore cannot pass until the test moves time.
        coordinator.registerRoute(
            LocalServerEndPoints::printSync, [&asked](StationRequest) -> QCoro::Task<StationReply> {
                ++asked;
                co_return json {
                    {"timeout", IsoDateTime::format(AppClock::nowUtc().addMSecs(300)).toStdString()}};
            });
        Station a(kA, QStringLiteral("id-a"));
        a.logIn(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
        a.start();
        // The bare server has no route for records, so its station is entered by hand. Its login
        // at 7:00 comes before A's at 9:00, which makes it the coordinator.
        TavrixDevice other;
        other.ip = kC;
        other.appUniqueId = QStringLiteral("id-c");
        other.loggedInAt = QDateTime(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC);
        a.network->discoveredNewDevice(other);
        // The outer optional is empty while the print is still running. The inner one is the
        // result of the print, where empty means no error.
        std::optional<std::optional<QString>> printed;
        const auto print = [&printed](QCoro::Task<std::optional<QString>> task) -> QCoro::Task<void> {
            printed = co_await std::move(task);
        };
        auto printing = print(a.printing->printImageAndWait(printerAt(kPrinter), testImage()));
        QVERIFY(TestWait::waitUntil([&] { return a.printing->parkedCount() == 1; }, 5s));
        QCOMPARE(asked, 1);
        QVERIFY(a.printing->parkTimerRunning());
        // Still parked at the moment itself; released by the first poll after it.
        clock.advance(300ms);
        QCOMPARE(a.printing->parkedCount(), 1);
        QCOMPARE(printer.connections().size(), 0);
        // One poll later the moment has passed, and the job goes on without a permit. The count of
        // questions checked below stays at 1, so A does not ask again before printing.
        clock.advance(PrintingSyncProvider::parkPollInterval());
        QCOMPARE(a.printing->parkedCount(), 0);
        // The printer's own waits pass on the clock too.
        QVERIFY(clock.advanceUntil([&] { return printed.has_value(); }, 10ms));
        QCOMPARE(*printed, std::optional<QString>());
        QCOMPARE(printer.closedConnections(), 1);
        QCOMPARE(asked, 1);
        // With nothing parked, the poll ends.
        QVERIFY(clock.advanceUntil([&] { return !a.printing->parkTimerRunning(); }, 10ms));
    }

    void stationWithoutPeersAsksNoOne()
    {
        FakeTcpPrinter printer;
        QVERIFY(printer.listen(QHostAddress(kPrinter)));
        // Listens where a coordinator could be, so a question sent in spite of the empty registry
        // would be counted.
        StationServer listener(kC, stationPort());
        QVERIFY(listener.init());
        int asked = 0;
        listener.registerRoute(
            LocalServerEndPoints::printSync, [&asked](StationRequest) -> QCoro::Task<StationReply> {
                ++asked;
                co_return json::object();
            });
        Station a(kA, QStringLiteral("id-a"));
        a.logIn(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
        a.wifi.reset(); // no scan: nobody known
        TestWait::waitFor(a.network->init(), 5s);
        // With nobody to take turns with, the job goes straight to the printer and is not parked.
        QCOMPARE(TestWait::waitFor(a.printing->printImageAndWait(printerAt(kPrinter), testImage()), 5s),
            std::optional<QString>());
        QCOMPARE(asked, 0);
        QCOMPARE(a.printing->parkedCount(), 0);
        QVERIFY(printer.waitForClosedConnections(1, 3s));
    }

private:
    static QImage testImage()
    {
        QImage image(16, 8, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled to give every run the same picture.
        image.fill(Qt::white);
        return image;
    }

    // Created in init() and released in cleanup(). Tests use it to lengthen a single period while
    // the others stay short.
    std::unique_ptr<ShortPeriods> m_short;
};

// Runs with a QCoreApplication, so no display is needed; QImage works without one. The class is
// declared in this .cpp, so its moc output has to be included below.
QTEST_GUILESS_MAIN(LocalSynchronizationTest)
#include "tst_local_synchronization.moc"
