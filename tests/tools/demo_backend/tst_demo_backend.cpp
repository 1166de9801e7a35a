/*
 * Runs the demo back-end as a child process and drives it through the real services, checking
 * replies, prices and the request log the process writes. The process is started once for the
 * whole run and its certificate made trusted; storage, registry, links and shell are built anew
 * for each test and taken down in an order that respects who uses whom. The process and its data
 * folder are shared, so what one test sends can still be there for the next. Log checks therefore
 * use an end point of their own, a count taken before, or the last entry, and the test that
 * changes a price stands last.
 */
#include "common_functionality_framework/extra_certificate_authority.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/api_report/memory_api_report_store.h"
#include "data/providers/app_services.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "data/providers/windows_auto_upgrader/windows_auto_upgrader_provider.h"
#include "support/backend_host.h"
#include "support/recording_app_shell.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/test_catalogue_links.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// A fixture that cannot be opened gives a null Json, which loops as if it had no items, so it
// shows up as a mismatch with the ids the service holds.
Json readFixture(const QString &name)
{
    QFile file(QStringLiteral(DEMO_FIXTURES_DIR "/") + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return Json();
    }
    return JsonText::parse(QString::fromUtf8(file.readAll()));
}

// The TLV fields of a QR text (tag -> value).
QMap<int, QByteArray> tlvFields(const QByteArray &base64)
{
    const QByteArray bytes = QByteArray::fromBase64(base64);
    QMap<int, QByteArray> out;
    // Each field is a tag byte, a length byte and then that many bytes of value. For example tag 5
    // with length 5 and "15.00" moves i on by 7. The condition makes sure both header bytes exist;
    // a value cut off at the end comes out short, because mid stops at the last byte. A repeated
    // tag keeps its last value.
    for (qsizetype i = 0; i + 1 < bytes.size();) {
        const int tag = quint8(bytes[i]);
        // The cast matters where char is signed: a length of 200 would otherwise read as -56.
        const int length = quint8(bytes[i + 1]);
        out.insert(tag, bytes.mid(i + 2, length));
        i += 2 + length;
    }
    return out;
}
} // namespace

// The demo back-end as its own process, reached by the real services over
// TLS with its certificate trusted through the program's own setting.
class DemoBackendTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_backendData;
    // Null whenever no back-end is meant to run, as between stopBackend and the next startBackend.
    std::unique_ptr<QProcess> m_process;
    // Taken from the address line at each start, since a restarted process may get another port.
    QString m_hostAndPort;
    // The process-wide TLS settings from before the certificate was added, put back at the end of
    // the run.
    QSslConfiguration m_defaultTls;

    // From here on the members belong to a single test: init fills them and cleanup empties them
    // in an explicit order.
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScopedRecordingSink> m_sink;
    std::unique_ptr<ScopedBackendHost> m_host;
    std::optional<TestCatalogueLinks> m_links;
    // Each value handed to the pusherSwitch link, in order of arrival.
    QList<bool> m_pusherSwitches;
    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<RecordingAppShell> m_shell;
    // Counts calls of the shell's log-out callback. Tests compare it with 0 to show that a refusal
    // did not end the session.
    int m_logouts = 0;

    template<class T> T await(QCoro::Task<T> task) { return TestWait::waitFor(std::move(task), 20s); }

    AuthorizationProvider &auth() { return m_registry->read<AuthorizationProvider>(); }
    RestaurantProvider &restaurant() { return m_registry->read<RestaurantProvider>(); }

    // Starts the program on a free port and reads its address line.
    bool startBackend()
    {
        m_process = std::make_unique<QProcess>();
        m_process->setProgram(QStringLiteral(DEMO_BACKEND_PROGRAM));
        m_process->setArguments(
            {QStringLiteral("--data"), m_backendData.path(), QStringLiteral("--port"), QStringLiteral("0")});
        // Keeps error output apart, so that the first line on standard output is the address and
        // the rest can go into the warning below.
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->start();
        // Listed in full: the first start makes the certificate with openssl.
        if (!TestWait::waitUntil(
                [&] { return m_process->canReadLine() || m_process->state() == QProcess::NotRunning; }, 30s)
            || !m_process->canReadLine()) {
            // Reached when the time runs out or the process ends without printing a line.
            qWarning() << "demo back-end did not start:" << m_process->readAllStandardError();
            return false;
        }
        const QString url = QString::fromUtf8(m_process->readLine()).trimmed();
        if (!url.startsWith(QStringLiteral("https://127.0.0.1:"))) {
            return false;
        }
        // Drops the 8 characters of the scheme and keeps host and port, the form ScopedBackendHost
        // is given.
        m_hostAndPort = url.mid(QStringLiteral("https://").size());
        return true;
    }

    void stopBackend()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            // Waits through the event loop, which lets QProcess notice the exit. If the process is
            // still running after 10 s, destroying the QProcess below kills it.
            TestWait::waitUntil([&] { return m_process->state() == QProcess::NotRunning; }, 10s);
        }
        m_process.reset();
    }

    // Logging in takes two steps in this order: login gets only the password, so the provider must
    // already know the staff number. Both calls return an error or nullopt, and nullopt is
    // success.
    void login(const QString &staffNumber, const QString &password)
    {
        QCOMPARE(await(auth().checkStaffNumber(staffNumber)), std::nullopt);
        QCOMPARE(await(auth().login(password)), std::nullopt);
        QVERIFY(auth().isLoggedIn());
    }

    // Reads the log afresh on each call, one JSON text per line, and returns the matching entries
    // in the order written. The path must match in full: "staff/login" finds only
    // "/api/v1/staff/login". Without a log file the list is empty.
    QList<Json> loggedRequests(const QString &path) const
    {
        QFile file(QDir(m_backendData.path()).filePath(QStringLiteral("requests.jsonl")));
        QList<Json> out;
        if (!file.open(QIODevice::ReadOnly)) {
            return out;
        }
        while (!file.atEnd()) {
            const Json line = JsonText::parse(QString::fromUtf8(file.readLine()));
            // is_object comes first because value() works only on objects; an entry without a path
            // compares as empty text and is passed over.
            if (line.is_object() && line.value("path", std::string()) == ("/api/v1/" + path).toStdString()) {
                out.append(line);
            }
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Saved before the certificate is installed, so that cleanupTestCase can restore the
        // untouched settings.
        m_defaultTls = QSslConfiguration::defaultConfiguration();
        QVERIFY(m_backendData.isValid());
        // Must come before the certificate is installed, because the first start is what creates
        // cert.pem.
        QVERIFY(startBackend());
        // Trusted as an installation would trust it: the setting names the PEM file.
        QCOMPARE(ExtraCertificateAuthority::install(
                     QDir(m_backendData.path()).filePath(QStringLiteral("cert.pem"))),
            std::nullopt);
    }

    void cleanupTestCase()
    {
        // Stops the process while its data folder still exists; the folder goes with the test
        // object.
        stopBackend();
        QSslConfiguration::setDefaultConfiguration(m_defaultTls);
    }

    void init()
    {
        // The folder comes first, so that the storage opened below lands in it and not in the
        // user's own data.
        m_folder = std::make_unique<TempDataFolder>();
        m_sink = std::make_unique<ScopedRecordingSink>();
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        // Points the services at the port of the process now running, before the registry that
        // makes them is built.
        m_host = std::make_unique<ScopedBackendHost>(m_hostAndPort);
        m_registry = std::make_unique<ServiceRegistry>();
        registerAppServices(*m_registry);
        // Emptied before the new link can append to it, so a test sees only its own switches.
        m_pusherSwitches.clear();
        m_links.emplace();
        m_links->pusherSwitch = [this](bool on) { m_pusherSwitches.append(on); };
        // This id ends up in the request path for terminal data, getTerminalData/demo-station.
        m_links->ownId = [] { return std::optional<QString>(QStringLiteral("demo-station")); };
        // The links stay owned by the test, so cleanup has to drop the registry before them.
        m_registry->use<CatalogueLinks>(*m_links);
        m_registry->add<ApiReportProvider>(
            [] { return std::make_unique<ApiReportProvider>(std::make_shared<MemoryApiReportStore>()); });
        m_logouts = 0;
        m_shell = std::make_unique<RecordingAppShell>();
        // The lone co_return makes the lambda a coroutine, as a Task<void> callback needs. It has
        // no suspension point, so the count is up to date as soon as the call returns.
        m_shell->setLogout([this]() -> QCoro::Task<void> {
            ++m_logouts;
            co_return;
        });
    }

    void cleanup()
    {
        // Users go before what they use: first shell and registry, then the links and the host
        // setting.
        m_shell.reset();
        m_registry.reset();
        m_links.reset();
        m_host.reset();
        // The store has to be closed before its folder is removed at the end.
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
        m_sink.reset();
        m_folder.reset();
    }

    void theDemoStaffLogIn_data()
    {
        // The test below runs once for each row, and its QFETCH names must match these columns.
        // The two cashier accounts are used again by later tests.
        QTest::addColumn<QString>("staffNumber");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("accountType");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("first cashier") << "100101"
                                       << "482613"
                                       << "cashier"
                                       << "Khalid";
        QTest::newRow("second cashier") << "100102"
                                        << "739125"
                                        << "cashier"
                                        << "Noura";
        QTest::newRow("kitchen display") << "200101"
                                         << "517436"
                                         << "kds"
                                         << "Kitchen";
    }

    void theDemoStaffLogIn()
    {
        QFETCH(QString, staffNumber);
        QFETCH(QString, password);
        QFETCH(QString, accountType);
        QFETCH(QString, firstName);
        login(staffNumber, password);
        // A reference into the provider's own state, so it is read only before the log-out below.
        const User &user = *auth().auth()->user;
        QCOMPARE(user.staff_no, std::optional<QString>(staffNumber));
        QCOMPARE(user.account_type, std::optional<QString>(accountType));
        QCOMPARE(user.first_name, std::optional<QString>(firstName));
        // Membership and branch are not columns: all three accounts belong to the same business
        // and the same branch.
        QCOMPARE(user.membership_no, std::optional<QString>("DEMO-1001"));
        QCOMPARE(user.branch_id, std::optional<qint64>(2));
        // The password confirmed against the back-end, and refused when wrong.
        QCOMPARE(await(auth().checkPasswordForLoggedInUser(QStringLiteral("000000"))).has_value(), true);
        QCOMPARE(await(auth().logout()), std::nullopt);
        QVERIFY(!auth().isLoggedIn());
        // The log-out above was asked of the provider directly; neither it nor the refused
        // password may go through the shell's callback.
        QCOMPARE(m_logouts, 0);
    }

    void unknownStaffAndWrongPasswordAreRefused()
    {
        // A value here is an error, so has_value means the number was refused.
        QVERIFY(await(auth().checkStaffNumber(QStringLiteral("999999"))).has_value());
        // The number has to be accepted first, so that the refusal that follows can only be due to
        // the password.
        QCOMPARE(await(auth().checkStaffNumber(QStringLiteral("100101"))), std::nullopt);
        QVERIFY(await(auth().login(QStringLiteral("123456"))).has_value());
        QVERIFY(!auth().isLoggedIn());
        // The password is never written to the request log.
        const QList<Json> logins = loggedRequests(QStringLiteral("staff/login"));
        // Without this check an empty log would let the loop below pass without testing anything.
        QVERIFY(!logins.isEmpty());
        for (const Json &line : logins) {
            QVERIFY(line["body"]["password"] == Json("***"));
            // Only the password is masked; the staff number stays readable in the log.
            QCOMPARE(line["body"]["staff_no"].is_string(), true);
        }
    }

    void aCallWithoutSessionIsUnauthenticated()
    {
        // The registry is new and nobody has logged in, so the call goes out without a session.
        // The refusal comes back as a response with its status, not as an exception.
        const ApiResponse response = await(restaurant().callApiEndPoint(QStringLiteral("categories")));
        QCOMPARE(response.statusCode, 401);
        QVERIFY(!response.success);
    }

    void theWholeCatalogueArrives()
    {
        login(QStringLiteral("100101"), QStringLiteral("482613"));
        RestaurantProvider &r = restaurant();
        // With true the whole catalogue is loaded and there is one result for each load; with
        // false, as in the price test below, there are 6.
        const auto results = await(r.loadAllRestaurantData(true));
        QCOMPARE(results.size(), 16);
        for (const auto &result : results) {
            QCOMPARE(result, std::nullopt);
        }
        QVERIFY(r.restaurantSettings());
        QCOMPARE(r.restaurantSettings()->tax_no, std::optional<QString>("310122393500003"));
        // The prices checked further down all rest on this rate: price times 1.15.
        QCOMPARE(r.restaurantSettings()->vat_rate, 15.0);
        QCOMPARE(r.restaurantSettings()->en_business_name, std::optional<QString>("Oasis Demo Restaurant"));
        QVERIFY(r.restaurantSettings()->tobacco);

        // Every fixture item arrived, in the fixture's order.
        const auto idsOf = [](const auto &list) {
            QList<qint64> ids;
            for (const auto &item : list) {
                // A missing id becomes -1, so it breaks the comparison instead of dropping out of
                // it.
                ids.append(item->id.value_or(-1));
            }
            return ids;
        };
        const auto fixtureIds = [](const QString &name) {
            QList<qint64> ids;
            for (const Json &item : readFixture(name)) {
                ids.append(item["id"].get<qint64>());
            }
            return ids;
        };
        // Comparing the lists of ids checks count, order and identity at once.
        QCOMPARE(idsOf(r.products()), fixtureIds(QStringLiteral("cashier_products")));
        // The fixed number also rules out that both lists were empty.
        QCOMPARE(r.products().size(), 40);
        QCOMPARE(idsOf(r.paymentMethods()), fixtureIds(QStringLiteral("payments")));
        // The service's list has one category more than the fixture, with id 1, and it stands at
        // the end.
        QCOMPARE(idsOf(r.categories()), fixtureIds(QStringLiteral("categories")) + QList<qint64> {1});
        QCOMPARE(idsOf(r.supplementaryCategories()), fixtureIds(QStringLiteral("supplementary")));
        QCOMPARE(
            idsOf(r.supplementaryOptions()), fixtureIds(QStringLiteral("cashier_productSupplementaries")));
        QCOMPARE(idsOf(r.tableSections()), fixtureIds(QStringLiteral("departments")));
        QCOMPARE(idsOf(r.tables()), fixtureIds(QStringLiteral("disks")));
        QCOMPARE(idsOf(r.coupons()), fixtureIds(QStringLiteral("discounts")));
        QCOMPARE(idsOf(r.expenditures()), fixtureIds(QStringLiteral("expenseItems")));
        QCOMPARE(idsOf(r.taxGroups()), fixtureIds(QStringLiteral("taxGroups")));
        QCOMPARE(idsOf(r.deliveryWorkers()), fixtureIds(QStringLiteral("deliveryWorkers")));
        QCOMPARE(idsOf(r.insurancePots()), fixtureIds(QStringLiteral("pots")));
        QCOMPARE(idsOf(r.salesChannels()), fixtureIds(QStringLiteral("salesChannels")));
        // No card terminal for this station, and no push channel: as the settings say.
        QCOMPARE(r.nearPayTerminalTokens().size(), 0);
        // The terminal was asked for exactly once, so the empty token list is the back-end's
        // answer and not a skipped request.
        QCOMPARE(loggedRequests(QStringLiteral("getTerminalData/demo-station")).size(), 1);
        // The link was called once, with false.
        QCOMPARE(m_pusherSwitches, QList<bool>({false}));

        // The kinds of product a day needs, and their prices with VAT.
        const auto latte = r.productById(105);
        QVERIFY(latte && latte->hasSizes());
        QCOMPARE(latte->product_size->size(), 3);
        // The result is rounded to two decimals: 22.50 before VAT would give 25.875, hence 25.88.
        QCOMPARE(latte->fullPriceWithTaxForSize(std::nullopt, latte->product_size->at(2)), 25.88);
        QCOMPARE(latte->fullPriceWithTax(std::nullopt), 17.25);
        // The first argument selects another price for the same product: 18 times 1.15 is 20.70,
        // against 15 times 1.15, or 17.25, without it.
        QCOMPARE(latte->fullPriceWithTax(1), 20.70);
        int latteOptions = 0;
        for (const auto &option : r.supplementaryOptions()) {
            latteOptions += option->product_id == 105 ? 1 : 0;
        }
        QCOMPARE(latteOptions, 5);
        const auto kunafa = r.productById(135);
        // One gram costs 0.092 with VAT, so the price below must not be rounded to two decimals:
        // 0.09 times 1000 would give 90 and not 92.
        QVERIFY(kunafa && kunafa->isWeightProduct());
        // Priced by the gram: 80 riyals a kilogram before VAT.
        QCOMPARE(kunafa->fullPriceWithTax(std::nullopt) * 1000, 92.0);
        const auto shisha = r.productById(138);
        // The fee is taxed as well: 55 times 1.15 is 63.25, whereas adding it after VAT would give
        // 59.50.
        QVERIFY(shisha && shisha->has_tobacco_fees);
        // 30 plus the fixed tobacco fee of 25, then VAT.
        QCOMPARE(shisha->fullPriceWithTax(std::nullopt), 63.25);
        const auto water = r.productById(112);
        QVERIFY(water && water->isQuantityProduct());
        QCOMPARE(water->quantity(), qint64(120));
        QCOMPARE(r.coupons().first()->coupon_code, std::optional<QString>("WELCOME10"));
        QCOMPARE(r.salesChannels().first()->payment_id, std::optional<qint64>(3));

        // One product alone, as after a sale of a quantity product.
        QCOMPARE(await(r.loadOneProduct(112)), std::nullopt);
        // Looked up again and not read through water, which may still be the object from before
        // the load.
        QCOMPARE(r.productById(112)->backend_quantity, std::optional<qint64>(120));
    }

    void couponAndCodes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("coupon") << "coupon"
                                << "WELCOME10" << true;
        QTest::newRow("unknown coupon") << "coupon"
                                        << "FREE" << false;
        QTest::newRow("return code") << "return"
                                     << "2468" << true;
        QTest::newRow("wrong return code") << "return"
                                           << "1111" << false;
        QTest::newRow("drawer code") << "drawer"
                                     << "1357" << true;
        // This is the valid return code offered for the drawer: a code of one kind must not pass
        // for the other.
        QTest::newRow("wrong drawer code") << "drawer"
                                           << "2468" << false;
    }

    void couponAndCodes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(bool, valid);
        login(QStringLiteral("100102"), QStringLiteral("739125"));
        RestaurantProvider &r = restaurant();
        if (kind == QStringLiteral("coupon")) {
            // For a coupon a value means success, the reverse of the code checks below, where a
            // value is an error.
            const std::optional<Coupon> coupon = await(r.checkCoupon(code));
            QCOMPARE(coupon.has_value(), valid);
            if (coupon) {
                QCOMPARE(coupon->value, 10.0);
                // The 10 is therefore a percentage and not an amount.
                QVERIFY(coupon->type() == CouponType::percentage);
                QVERIFY(coupon->isValid());
            }
        } else {
            const auto result
                = await(kind == QStringLiteral("return") ? r.checkReturnCode(code) : r.checkDrawerCode(code));
            // No error means the code was accepted, hence the negation.
            QCOMPARE(!result.has_value(), valid);
        }
        // A refused code must leave the cashier logged in.
        QCOMPARE(m_logouts, 0);
    }

    void aShiftRunsUntilItEnds()
    {
        login(QStringLiteral("100101"), QStringLiteral("482613"));
        QCOMPARE(await(m_registry->read<TimeProvider>().checkConnectivityToServer()), std::nullopt);
        QVERIFY(m_registry->read<TimeProvider>().isConnectedToServer());

        RestaurantProvider &r = restaurant();
        // The same body is sent twice below. The uuid stays the same, and the back-end has to
        // answer both with one shift.
        const Json start {
            {"uuid", "demo-shift-1"}, {"last_shift_amount", 500}, {"start_at", "2026-01-01T08:00:00.000Z"}};
        const ApiResponse created
            = await(r.callApiEndPoint(QStringLiteral("createShift"), HttpMethod::POST, start));
        QVERIFY(created.success);
        // The id as JSON text, so a number 7 becomes "7". The later calls send it in this form,
        // and shift_number is compared with it as a string.
        const std::string id = JsonText::dumpText(created.bodyResponse["id"]).toStdString();
        QVERIFY(created.bodyResponse["shift_number"] == Json(id));
        // Sent again after a lost reply: the same shift.
        QVERIFY(await(r.callApiEndPoint(QStringLiteral("createShift"), HttpMethod::POST, start))
                    .bodyResponse["id"]
            == created.bodyResponse["id"]);

        // Asks the back-end anew on each call. A reply without a status gives an empty string,
        // which matches neither "running" nor "ended".
        const auto status = [&] {
            const ApiResponse reply = await(r.callApiEndPoint(
                QStringLiteral("checkShiftStatus"), HttpMethod::POST, Json {{"shift_id", id}}));
            return QString::fromStdString(reply.bodyResponse.value("status", std::string()));
        };
        QCOMPARE(status(), QStringLiteral("running"));

        // A restarted back-end carries on: the session and the shift are kept.
        m_host.reset();
        // The host setting was dropped first because the port may change; it is made again before
        // the next request.
        stopBackend();
        // Uses the same data folder, and the certificate is not installed a second time, so the
        // one trusted at the start has to serve the new process too.
        QVERIFY(startBackend());
        m_host = std::make_unique<ScopedBackendHost>(m_hostAndPort);
        // There is no new log-in here: the provider still uses the session it got from the earlier
        // process.
        QCOMPARE(status(), QStringLiteral("running"));

        const ApiResponse ended = await(r.callApiEndPoint(QStringLiteral("endShift"), HttpMethod::POST,
            Json {{"shift_id", id}, {"uuid", "demo-shift-1"}, {"shift_report", Json::object()}}));
        QVERIFY(ended.success);
        // Asked after the reply to endShift, so this is the state the back-end keeps and not just
        // its answer.
        QCOMPARE(status(), QStringLiteral("ended"));
        QCOMPARE(loggedRequests(QStringLiteral("endShift")).size(), 1);
        QVERIFY(loggedRequests(QStringLiteral("endShift")).first()["body"]["uuid"] == Json("demo-shift-1"));
    }

    void anOrderIsRecordedAndItsQrTextBuilt()
    {
        login(QStringLiteral("100101"), QStringLiteral("482613"));
        RestaurantProvider &r = restaurant();
        QCOMPARE(await(r.loadSettings()), std::nullopt);
        const Json order {{"uuid", "order-77"}, {"create_at", "2026-01-01T09:30:00.000Z"},
            {"receipt", {{"receipt_final_amount", "115.00"}, {"tax_value", "15.00"}}}};
        // Orders travel as a list even when there is only one, next to a list of returned orders
        // that may be empty.
        const ApiResponse sent = await(r.callApiEndPoint(QStringLiteral("sendOrderData"), HttpMethod::POST,
            Json {{"orders", Json::array({order})}, {"returned_orders", Json::array()}}));
        QVERIFY(sent.success);
        // Filled by the callback during the await below, which returns only when the task has
        // ended, so capturing it by reference holds.
        QString qr;
        QCOMPARE(
            await(r.getQrCodeForOrder([&](const QString &text) { qr = text; }, QStringLiteral("order-77"))),
            std::nullopt);
        const auto fields = tlvFields(qr.toLatin1());
        // Tags 1 and 2 are the seller's name and tax number, which the order does not carry. Tags
        // 3 to 5 are the time, total and VAT exactly as sent with it.
        QCOMPARE(QString::fromUtf8(fields.value(1)), QStringLiteral("مطعم الواحة التجريبي"));
        QCOMPARE(fields.value(2), QByteArray("310122393500003"));
        QCOMPARE(fields.value(3), QByteArray("2026-01-01T09:30:00.000Z"));
        QCOMPARE(fields.value(4), QByteArray("115.00"));
        QCOMPARE(fields.value(5), QByteArray("15.00"));
        // An order the back-end never received has no QR text.
        QVERIFY(await(r.getQrCodeForOrder({}, QStringLiteral("never-sent"))).has_value());
        // Takes the last entry, since the log may hold earlier orders.
        QVERIFY(loggedRequests(QStringLiteral("sendOrderData")).last()["body"]["orders"][0]["uuid"]
            == Json("order-77"));
    }

    void aDepositIsFoundAndRefunded()
    {
        login(QStringLiteral("100101"), QStringLiteral("482613"));
        RestaurantProvider &r = restaurant();
        // One pot with amount 1 and a full price of 50, the figures the search below has to
        // return.
        const Json deposit {{"invoice_number", "INS-5"}, {"customer_name", "Fahad"},
            {"customer_phone", "0551112222"}, {"full_price", 50},
            {"pots", Json::array({Json {{"id", 111}, {"amount", 1}}})}};
        const ApiResponse saved
            = await(r.callApiEndPoint(QStringLiteral("insurances"), HttpMethod::POST, deposit));
        QVERIFY(saved.success);
        // The back-end assigns the id; it is needed for the refund path and to recognise the
        // deposit in the search.
        const qint64 id = saved.bodyResponse["id"].get<qint64>();

        // The deposit was saved by a plain call, so this provider learns of it only through its
        // search.
        InsuranceProvider &deposits = m_registry->read<InsuranceProvider>();
        QCOMPARE(await(deposits.searchInsurances(QStringLiteral("INS-5"), std::nullopt, std::nullopt)),
            std::nullopt);
        QCOMPARE(deposits.searchedInsurances().size(), 1);
        QCOMPARE(deposits.searchedInsurances().first().id, std::optional<qint64>(id));
        QCOMPARE(deposits.searchedInsurances().first().full_price, std::optional<double>(50.0));
        // What was sent as the pot's "id" comes back as pot_id.
        QCOMPARE(deposits.searchedInsurances().first().pots->first().pot_id, std::optional<qint64>(111));

        const ApiResponse refunded = await(r.callApiEndPoint(QStringLiteral("returnPot/%1").arg(id),
            HttpMethod::POST, Json {{"returned_price", 50}, {"status", "returned"}}));
        QVERIFY(refunded.success);
        // Searched again because the earlier results date from before the refund.
        QCOMPARE(await(deposits.searchInsurances(QStringLiteral("INS-5"), std::nullopt, std::nullopt)),
            std::nullopt);
        QCOMPARE(deposits.searchedInsurances().first().status_text, std::optional<QString>("returned"));
        QCOMPARE(await(r.callApiEndPoint(QStringLiteral("returnPot/99999"), HttpMethod::POST, Json::object()))
                     .statusCode,
            404);
    }

    void everyOtherEndPointOfTheDayAnswers_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("endPoint");
        QTest::addColumn<int>("status");
        // The expected list as JSON text. Left empty, it means that no list is expected, whatever
        // the status.
        QTest::addColumn<QString>("listed");
        QTest::newRow("order phone") << "POST"
                                     << "storeOrderPhone" << 200 << "";
        QTest::newRow("drawer record") << "POST"
                                       << "sendDrawerData" << 200 << "";
        QTest::newRow("expenditure") << "POST"
                                     << "expenses" << 200 << "";
        QTest::newRow("online orders") << "GET"
                                       << "getCashierReceivedOnlineOrders" << 200 << "[]";
        QTest::newRow("accept online order") << "POST"
                                             << "loyalty/acceptOnlineOrder" << 200 << "";
        QTest::newRow("cancel online order") << "POST"
                                             << "loyalty/cancelOnlineOrder" << 200 << "";
        QTest::newRow("complete online order") << "POST"
                                               << "loyalty/completeOnlineOrder" << 200 << "";
        QTest::newRow("loyalty keys") << "GET"
                                      << "loyalty/keys" << 200 << "[]";
        QTest::newRow("gift code") << "POST"
                                   << "loyalty/checkLoyaltyCode" << 404 << "";
        // Another station than the one init sets, asked for directly; it has no terminal either,
        // and that is a 404.
        QTest::newRow("terminal") << "GET"
                                  << "getTerminalData/station-1" << 404 << "";
        QTest::newRow("unknown product") << "GET"
                                         << "cashier/products/9999" << 404 << "";
        QTest::newRow("no such end point") << "GET"
                                           << "nothingHere" << 404 << "";
    }

    void everyOtherEndPointOfTheDayAnswers()
    {
        QFETCH(QString, method);
        QFETCH(QString, endPoint);
        QFETCH(int, status);
        QFETCH(QString, listed);
        login(QStringLiteral("100101"), QStringLiteral("482613"));
        // One body serves all the POST rows, whether they need an order id or a code; GET rows
        // send a null Json.
        const ApiResponse response = await(restaurant().callApiEndPoint(endPoint,
            method == QStringLiteral("GET") ? HttpMethod::GET : HttpMethod::POST,
            method == QStringLiteral("GET") ? Json() : Json {{"order_id", "5"}, {"code", "X"}}));
        QCOMPARE(response.statusCode, status);
        // A message is expected in every row without a list, those with status 200 included, so
        // its presence alone does not mean failure.
        QCOMPARE(response.errorMessage.has_value(), listed.isEmpty());
        if (!listed.isEmpty()) {
            // If the object is missing, a null Json takes its place and cannot equal "[]".
            QCOMPARE(JsonText::dumpText(response.bodyResponseAsObject.value_or(Json())), listed);
        }
        // Requests answered with 404 are logged as well, even for an end point that does not
        // exist.
        QCOMPARE(loggedRequests(endPoint).size() > 0, true);
        QCOMPARE(m_logouts, 0);
    }

    void noUpdateIsOffered()
    {
        WindowsAutoUpgraderProvider &upgrader = m_registry->read<WindowsAutoUpgraderProvider>();
        // Counted beforehand, so that only the request made by this test matters. Nobody logs in
        // here: the version check has to work without a session.
        const qsizetype before = loggedRequests(QStringLiteral("windowsAppLinks/latestVersion")).size();
        await(upgrader.checkVersionAndShowUpdateDialog());
        QCOMPARE(loggedRequests(QStringLiteral("windowsAppLinks/latestVersion")).size(), before + 1);
        // The request alone proves little; with no newer version the shell must not have been
        // asked for a dialog.
        QVERIFY(m_shell->loadUpdateDialogs().isEmpty());
    }

    void aPriceChangedAtTheCashierIsServed()
    {
        login(QStringLiteral("100101"), QStringLiteral("482613"));
        RestaurantProvider &r = restaurant();
        QCOMPARE(await(r.loadAllRestaurantData(false)).size(), 6);
        // A copy, so that tea does not depend on the list that loadProducts fills again.
        Product tea = *r.productById(102);
        // The new price includes VAT, as the check at the end compares it with the full price:
        // 6.90 is 6.00 times 1.15.
        QCOMPARE(await(r.updateProductPrice(6.9, tea, std::nullopt)), std::nullopt);
        // Loading again makes the price below come from the back-end and not from a change made
        // locally.
        QCOMPARE(await(r.loadProducts()), std::nullopt);
        QCOMPARE(r.productById(102)->fullPriceWithTax(std::nullopt), 6.9);
    }
};

// Runs with a QCoreApplication and so needs no display. The moc file has to be included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DemoBackendTest)
#include "tst_demo_backend.moc"
