/*
 * Tests how RestaurantProvider loads its lists and settings from the back-end, keeps what it holds
 * when a load fails, stores the data and reads it back for a station that is offline. A fake
 * back-end gives scripted replies, and links made of plain functions stand in for the push switch
 * and the device ids. The loaders return an optional error text, so an empty optional means
 * success. One table holds the replies and another the loaders, both keyed by endpoint, which lets
 * the bad-reply test run each loader against the same broken answers. Every test gets new links, a
 * new fixture and a logged-in session.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/api_report/memory_api_report_store.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/notifications/push_event_targets.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/service_test_fixture.h"
#include "support/settle.h"
#include "support/test_catalogue_links.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Also the prefix of the stored keys, as in "M77:products". The cache tests find their entries
// because login() uses this same value.
const QString membership = QStringLiteral("M77");

// Fixture JSON is written with single quotes to keep it readable here.
Json parse(const QString &text)
{
    QString json = text;
    // Replaces every single quote, so a fixture text cannot contain an apostrophe.
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    return JsonText::parse(json);
}

// Used both to script routes and to compare recorded paths, so the two cannot drift apart.
QString api(const QString &endPoint)
{
    return QStringLiteral("/api/v1/") + endPoint;
}

// Every list endpoint with a small reply of two items.
struct Endpoint
{
    // Relative to api(), and spelled exactly like the key of the same endpoint in loaders().
    QString path;
    // In the single-quoted form that parse() takes.
    QString reply;
};

// Ids do not repeat across the lists, so a reply that landed in the wrong list would show up in
// idsOf(). These 14 endpoints, the settings and the terminal tokens make up the 16 loads of a full
// load; the last two are scripted apart in scriptEverything().
const QList<Endpoint> &listEndpoints()
{
    static const QList<Endpoint> all {
        {"payments", "[{'id': 1, 'en_name': 'Cash', 'type': 1}, {'id': 2, 'en_name': 'Card', 'type': 2}]"},
        {"categories", "[{'id': 3, 'en_name': 'Drinks'}, {'id': 4, 'en_name': 'Food'}]"},
        {"cashier/products", "[{'id': 10, 'en_name': 'Tea', 'quantity': 5}, {'id': 11, 'en_name': 'Cake'}]"},
        {"supplementary", "[{'id': 20, 'en_name': 'Milk'}, {'id': 21, 'en_name': 'Sugar'}]"},
        {"cashier/productSupplementaries",
            "[{'id': 30, 'supplementary_option_id': 3, 'price': 1}, {'id': 31, 'supplementary_option_id': "
            "4}]"},
        {"departments", "[{'id': 40, 'en_name': 'Hall'}, {'id': 41, 'en_name': 'Roof'}]"},
        {"disks",
            "[{'id': 50, 'department_id': 40, 'disk_no': 1}, {'id': 51, 'department_id': 40, 'disk_no': 2}]"},
        {"discounts",
            "[{'id': 60, 'coupon_code': 'A', 'value': 5}, {'id': 61, 'coupon_code': 'B', 'value': 6}]"},
        {"expenseItems", "[{'id': 70, 'en_name': 'Ice'}, {'id': 71, 'en_name': 'Gas'}]"},
        {"taxGroups", "[{'id': 80, 'rate': 15}, {'id': 81, 'rate': 5}]"},
        {"loyalty/keys", "[{'id': 90, 'key_name': 'a', 'key_value': 'b'}, {'id': 91, 'key_name': 'c'}]"},
        {"deliveryWorkers", "[{'id': 100, 'name': 'Ali'}, {'id': 101, 'name': 'Omar'}]"},
        {"pots", "[{'id': 110, 'en_name': 'Pot'}, {'id': 111, 'en_name': 'Jar'}]"},
        {"salesChannels", "[{'id': 120, 'en_name': 'App'}, {'id': 121, 'en_name': 'Web'}]"},
    };
    return all;
}

// Push is switched off here because a missing key counts as on: a false that reaches the switch
// must have come from this reply.
const char *settingsReply = "{'id': 1, 'vat_rate': 10, 'tax_no': '300', 'pusher_notifications': false}";

// The held list of a loader, and the loader, by endpoint.
struct Loader
{
    // Starts the load on the given provider; the result is the error text, or nullopt on success.
    std::function<QCoro::Task<std::optional<QString>>(RestaurantProvider &)> run;
    // What the loader's list holds at the moment, as text, so that the states before and after a
    // load compare alike for all item types.
    std::function<QStringList(const RestaurantProvider &)> ids;
};

// Ids in list order. An item without an id gives "null" and so still takes up its place in the
// comparison.
template<class T> QStringList idsOf(const QList<std::shared_ptr<T>> &list)
{
    QStringList out;
    for (const auto &item : list) {
        out << (item->id ? QString::number(*item->id) : QStringLiteral("null"));
    }
    return out;
}

// Shows identity where idsOf() shows content: equal addresses mean the same objects are still
// held. The raw pointers keep nothing alive and are meant for comparing only.
template<class T> QList<const void *> addressesOf(const QList<std::shared_ptr<T>> &list)
{
    QList<const void *> out;
    for (const auto &item : list) {
        out << item.get();
    }
    return out;
}

// Pairs a loading method with the accessor of the list it fills. The second argument brings its
// own parentheses, as in products(), because it is pasted behind "r."; the first is given without
// them, since the macro adds the call.
#define LOADER(method, field)                                                                                \
    Loader                                                                                                   \
    {                                                                                                        \
        [](RestaurantProvider &r) { return r.method(); },                                                    \
            [](const RestaurantProvider &r) { return idsOf(r.field); }                                       \
    }

// A QMap, so walking it goes by key and the rows made from it have a stable order. Looking up an
// unknown key with [] would insert an entry with empty functions, so the endpoint names have to
// match.
QMap<QString, Loader> &loaders()
{
    static QMap<QString, Loader> all {
        {"payments", LOADER(loadPaymentMethods, paymentMethods())},
        {"categories", LOADER(loadCategories, categories())},
        {"cashier/products", LOADER(loadProducts, products())},
        {"supplementary", LOADER(loadSupplementaryCategories, supplementaryCategories())},
        {"cashier/productSupplementaries", LOADER(loadSupplementaryOptions, supplementaryOptions())},
        {"departments", LOADER(loadTablesSections, tableSections())},
        {"disks", LOADER(loadTables, tables())},
        {"discounts", LOADER(loadCoupons, coupons())},
        {"expenseItems", LOADER(loadExpenditures, expenditures())},
        {"taxGroups", LOADER(loadTaxGroups, taxGroups())},
        {"loyalty/keys", LOADER(loadAppKeys, appKeys())},
        {"deliveryWorkers", LOADER(loadDeliveryWorkers, deliveryWorkers())},
        {"pots", LOADER(loadInsurancePots, insurancePots())},
        {"salesChannels", LOADER(loadSalesChannels, salesChannels())},
        {"generalSettings",
            Loader {[](RestaurantProvider &r) { return r.loadSettings(); },
                [](const RestaurantProvider &r) {
                    // Settings are no list, so their whole JSON text serves as the single element.
                    // Any changed field then shows, and an empty list means that none are held.
                    return r.restaurantSettings()
                        ? QStringList {JsonText::dumpText(r.restaurantSettings()->toJson())}
                        : QStringList {};
                }}},
    };
    return all;
}

} // namespace

class CatalogueLoadsTest : public QObject
{
    Q_OBJECT

    std::optional<TestCatalogueLinks> m_links;
    // Declared after the links because its registry refers to them; cleanup() resets the fixture
    // first for the same reason.
    std::optional<ServiceTestFixture> f;
    // The values given to the push switch in call order. A list and not just the last value, so
    // that an extra call shows up.
    QList<bool> m_pusherSwitches;

    // The registry keeps the object it made, so repeated calls within one test reach the same
    // provider.
    RestaurantProvider &restaurant() { return f->registry().read<RestaurantProvider>(); }

    // Puts the session straight into the provider without a login request, so a test's request
    // count starts at zero.
    void login()
    {
        Auth auth;
        auth.token = QStringLiteral("token-1");
        User user;
        user.id = 5;
        user.membership_no = membership;
        user.branch_id = 2;
        auth.user = user;
        f->registry().read<AuthorizationProvider>().setAuthForTest(auth);
    }

    // Gives all endpoints of a full load a good reply, each with the same delay. Tests call this
    // first and then script single endpoints again; the later reply takes the place of the earlier
    // one.
    void scriptEverything(std::chrono::milliseconds delay = 0ms)
    {
        f->backend().setReply(
            "GET", api("generalSettings"), FakeReply::json(parse(settingsReply)).withDelay(delay));
        for (const Endpoint &endpoint : listEndpoints()) {
            f->backend().setReply(
                "GET", api(endpoint.path), FakeReply::json(parse(endpoint.reply)).withDelay(delay));
        }
        // Matched by prefix, because the device id follows as the last part of the path and
        // differs between tests.
        f->backend().setReply("GET", api("getTerminalData/"),
            FakeReply::json(parse("{'token': 'T-1'}")).withDelay(delay), FakeBackend::Match::Prefix);
    }

    // Lets an ordinary test function wait for a coroutine, with 10 s as the limit.
    template<class T> T await(QCoro::Task<T> task) { return TestWait::waitFor(std::move(task), 10s); }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init()
    {
        m_links.emplace();
        f.emplace(ServiceTestFixture::Options {.clockAt = std::nullopt});
        // Handed over by reference, so functions that a test assigns to m_links later take effect
        // without registering the links again.
        f->registry().use<CatalogueLinks>(*m_links);
        m_pusherSwitches.clear();
        // Records the value and switches nothing. A test that wants other behaviour assigns its
        // own function.
        m_links->pusherSwitch = [this](bool on) { m_pusherSwitches.append(on); };
        login();
    }

    void cleanup()
    {
        f.reset();
        m_links.reset();
    }

    // A full load has 16 results. The quick one has six: settings, payment methods, categories,
    // products and the two supplementary lists, which are the ones checked for both rows below.
    void loadAllGivesOneResultPerLoader_data()
    {
        QTest::addColumn<bool>("loadAllData");
        QTest::addColumn<int>("count");
        QTest::newRow("all data") << true << 16;
        QTest::newRow("the six") << false << 6;
    }

    void loadAllGivesOneResultPerLoader()
    {
        QFETCH(bool, loadAllData);
        QFETCH(int, count);
        scriptEverything();
        // One station id gives one token request, which is why the number of requests equals the
        // number of loaders in a full load.
        m_links->ownId = [] { return std::optional<QString>("own"); };
        RestaurantProvider &r = restaurant();
        // Held before: the lists a quick load must not touch.
        r.setListForTest<Table>({std::make_shared<Table>()});
        // No scripted reply has the id 999, so this table can be there afterwards only if the list
        // was left alone.
        r.tables().first()->id = 999;
        const auto heldTable = r.tables().first();
        r.setNearPayTerminalTokensForTest({{"old", "kept"}});

        const auto results = await(r.loadAllRestaurantData(loadAllData));
        QCOMPARE(results.size(), count);
        for (const auto &result : results) {
            QCOMPARE(result, std::nullopt);
        }
        QVERIFY(r.restaurantSettings());
        QCOMPARE(r.restaurantSettings()->vat_rate, 10.0);
        QCOMPARE(idsOf(r.paymentMethods()), QStringList({"1", "2"}));
        // The reply holds 3 and 4; the entry with id 1 is the combo category, which the provider
        // adds at the end.
        QCOMPARE(idsOf(r.categories()), QStringList({"3", "4", "1"}));
        QCOMPARE(idsOf(r.products()), QStringList({"10", "11"}));
        QCOMPARE(idsOf(r.supplementaryCategories()), QStringList({"20", "21"}));
        QCOMPARE(idsOf(r.supplementaryOptions()), QStringList({"30", "31"}));
        if (loadAllData) {
            QCOMPARE(idsOf(r.tables()), QStringList({"50", "51"}));
            QCOMPARE(idsOf(r.salesChannels()), QStringList({"120", "121"}));
            QCOMPARE(idsOf(r.appKeys()), QStringList({"90", "91"}));
            QCOMPARE(r.nearPayTerminalTokens().value("own"), QStringLiteral("T-1"));
            QCOMPARE(f->backend().requests().size(), 16);
        } else {
            // The quick load must keep the same table object, not merely a table with the same id.
            QCOMPARE(r.tables().size(), 1);
            QCOMPARE(r.tables().first(), heldTable);
            for (const auto *list : {&r.tableSections()}) {
                QVERIFY(list->isEmpty());
            }
            QVERIFY(r.coupons().isEmpty() && r.expenditures().isEmpty() && r.taxGroups().isEmpty());
            QVERIFY(r.appKeys().isEmpty() && r.deliveryWorkers().isEmpty() && r.insurancePots().isEmpty());
            QVERIFY(r.salesChannels().isEmpty());
            QCOMPARE(r.nearPayTerminalTokens(), (QMap<QString, QString> {{"old", "kept"}}));
            QCOMPARE(f->backend().requests().size(), 6);
        }
        // The settings switch the push channel.
        QCOMPARE(m_pusherSwitches, QList<bool>({false}));
    }

    void theLoadsRunTogether()
    {
        scriptEverything();
        m_links->ownId = [] { return std::optional<QString>("own"); };
        // No load is answered until several are in flight together: as many
        // as the client opens connections to one host (six), which one load
        // after another would never reach.
        f->backend().holdReplies();
        // The task starts running at the call, so its requests go out before anything awaits it.
        // The replies have to be held before this line.
        auto loading = restaurant().loadAllRestaurantData();
        QVERIFY(f->backend().waitForRequests(6, 10s));
        f->backend().releaseReplies();
        // The task is moved because a QCoro task cannot be copied.
        const auto results = await(std::move(loading));
        QCOMPARE(results.size(), 16);
    }

    void oneFailingLoaderKeepsItsListAndTheOthersLoad()
    {
        scriptEverything();
        RestaurantProvider &r = restaurant();
        await(r.loadAllRestaurantData());
        // Remembered as addresses, so that a list rebuilt with equal content would not pass for
        // the held one.
        const auto heldProducts = addressesOf(r.products());

        f->backend().setReply(
            "GET", api("cashier/products"), FakeReply::json(parse("{'message': 'Broken'}"), 500));
        f->backend().setReply(
            "GET", api("categories"), FakeReply::json(parse("[{'id': 9, 'en_name': 'New'}]")));
        // The second full load meets one broken endpoint and one with new content, so keeping and
        // replacing are tested side by side.
        const auto results = await(r.loadAllRestaurantData());
        QCOMPARE(results.size(), 16);
        // The position tells which loader a result belongs to: the settings come first, at 0, and
        // the products are at 3. Reordering the loads changes these indexes.
        QCOMPARE(results.at(3), std::optional<QString>("Broken"));
        qsizetype failures
            = std::count_if(results.begin(), results.end(), [](const auto &x) { return x.has_value(); });
        QCOMPARE(failures, 1);
        QCOMPARE(addressesOf(r.products()), heldProducts);
        // The new reply replaced 3 and 4, and the combo category with id 1 is added again.
        QCOMPARE(idsOf(r.categories()), QStringList({"9", "1"}));

        // The cache is rewritten from what is held: the products survive.
        QVERIFY(TestWait::waitUntil(
            [&] {
                // The store need not be written yet when the load returns, so it is polled: each
                // read may take 1 s, and the whole wait 3 s.
                const auto stored = TestWait::waitFor(
                    SharedPreferencesController::getDataItem(membership + ":categories", &r), 1s);
                return stored && stored->contains("New");
            },
            3s));
        // "Tea" comes from the first load. The rewrite after the second one must not have dropped
        // it just because the products request failed.
        const auto products = await(SharedPreferencesController::getDataItem(membership + ":products", &r));
        QVERIFY(products && products->contains("Tea"));
    }

    void anExceptionInOneLoaderBecomesItsErrorText()
    {
        scriptEverything();
        // The settings loader is the one that calls the switch, so the exception arises inside it.
        // It must not leave loadAllRestaurantData: it becomes the text at index 0, and the other
        // 15 loads go on.
        m_links->pusherSwitch = [](bool) { throw std::runtime_error("push switch broke"); };
        RestaurantProvider &r = restaurant();
        const auto results = await(r.loadAllRestaurantData());
        QCOMPARE(results.size(), 16);
        QCOMPARE(results.first(), std::optional<QString>("push switch broke"));
        QCOMPARE(std::count(results.begin(), results.end(), std::nullopt), 15);
        QCOMPARE(idsOf(r.products()), QStringList({"10", "11"}));
        // The exception is also reported to the error sink, which may happen after the load has
        // returned.
        QVERIFY(TestWait::waitUntil(
            [&] {
                const auto events = f->sink().events();
                return std::any_of(events.begin(), events.end(),
                    [](const ErrorEvent &e) { return e.message.contains("push switch broke"); });
            },
            3s));
    }

    void aReloadKeepsTheObjectsThatStay()
    {
        RestaurantProvider &r = restaurant();
        f->backend().setReply("GET", api("cashier/products"),
            FakeReply::json(parse("[{'id': 1, 'en_name': 'A', 'quantity': 3}, {'id': 2, 'en_name': 'B'},"
                                  " {'id': 3, 'en_name': 'C'}]")));
        QCOMPARE(await(r.loadProducts()), std::nullopt);
        // Held across the reload, to tell an update in place from a new object with the same id.
        const auto one = r.products().at(0);
        const auto three = r.products().at(2);
        // Product 1 has 2 used and size 7 has 1 used. A full product load brings fresh quantities,
        // so both tables must be empty afterwards.
        r.setUsedQuantitiesForTest({{1, 2}}, {{7, 1}});

        // Compared with the first reply this one moves 3 ahead of 1, leaves out 2 and adds 4.
        f->backend().setReply("GET", api("cashier/products"),
            FakeReply::json(parse("[{'id': 3, 'en_name': 'C2'}, {'id': 1, 'en_name': 'A2'}, {'id': 4}]")));
        // Set up after the first load, so it counts the second alone: one signal for the whole
        // list, not one per product.
        QSignalSpy changed(&r, &RestaurantProvider::changed);
        QCOMPARE(await(r.loadProducts()), std::nullopt);
        QCOMPARE(idsOf(r.products()), QStringList({"3", "1", "4"}));
        // The order follows the new reply while the objects are matched by id, so the former third
        // product is now first and still the same object.
        QCOMPARE(r.products().at(0), three);
        QCOMPARE(r.products().at(1), one);
        QCOMPARE(one->en_name, std::optional<QString>("A2"));
        QCOMPARE(three->en_name, std::optional<QString>("C2"));
        QVERIFY(r.productUsedQuantity().isEmpty());
        QVERIFY(r.sizeUsedQuantity().isEmpty());
        QCOMPARE(changed.count(), 1);
    }

    // In the second row the server sends a category of its own with id 1. The combo category takes
    // its place, so "Hot" is gone and the id appears once, at the end.
    void theComboCategoryComesLast_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no id 1") << "[{'id': 5, 'en_name': 'Hot'}]" << QStringList {"5", "1"};
        QTest::newRow("reply has id 1")
            << "[{'id': 1, 'en_name': 'Hot'}, {'id': 5}]" << QStringList {"5", "1"};
        QTest::newRow("empty") << "[]" << QStringList {"1"};
    }

    void theComboCategoryComesLast()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, ids);
        RestaurantProvider &r = restaurant();
        f->backend().setReply("GET", api("categories"), FakeReply::json(parse(reply)));
        QCOMPARE(await(r.loadCategories()), std::nullopt);
        QCOMPARE(idsOf(r.categories()), ids);
        // Present even when the reply is an empty list, so last() has something to return in all
        // three rows.
        const auto combo = r.categories().last();
        QCOMPARE(combo->en_name, std::optional<QString>("Combo"));
        QCOMPARE(combo->ar_name, std::optional<QString>(QStringLiteral("كومبو")));
        QVERIFY(combo->image.isEmpty());
        // A second load keeps the same objects.
        const auto before = addressesOf(r.categories());
        // The scripted reply serves this load too. The combo object must be reused like the others
        // and not made anew each time.
        QCOMPARE(await(r.loadCategories()), std::nullopt);
        QCOMPARE(addressesOf(r.categories()), before);
    }

    void theCacheServesAStationWhoseBackendIsDown()
    {
        scriptEverything();
        RestaurantProvider &r = restaurant();
        await(r.loadAllRestaurantData());
        // The stored data has to be there before the store is closed and the back-end goes away,
        // and writing may lag behind the load.
        QVERIFY(TestWait::waitUntil(
            [&] {
                return TestWait::waitFor(
                    SharedPreferencesController::getDataItem(membership + ":salesChannels", &r), 1s)
                    .has_value();
            },
            3s));
        // Closed so that the provider below reads the stored data after a close, as it would after
        // a restart.
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
        // Two steps cut the station off: the routes are removed, and the address is pointed at a
        // port other than the fake back-end's. What the new provider shows can then come only from
        // the store.
        f->backend().clearRoutes();
        f->pointAt(QStringLiteral("127.0.0.1:1"));

        // Made directly and not through the registry, which would hand back r with its lists
        // already filled.
        RestaurantProvider fresh;
        await(fresh.loadRestaurantData());
        QCOMPARE(idsOf(fresh.products()), idsOf(r.products()));
        QCOMPARE(idsOf(fresh.categories()), QStringList({"3", "4", "1"}));
        QCOMPARE(idsOf(fresh.salesChannels()), QStringList({"120", "121"}));
        QCOMPARE(idsOf(fresh.tables()), QStringList({"50", "51"}));
        QVERIFY(fresh.restaurantSettings());
        QCOMPARE(fresh.restaurantSettings()->vat_rate, 10.0);
        // The first provider did load keys 90 and 91, but this list is not brought back from the
        // store.
        QVERIFY(fresh.appKeys().isEmpty());

        // The back-end still down: a load gives errors and keeps the lists.
        const auto productsBefore = addressesOf(fresh.products());
        // False asks for the quick load, hence six results, all of them errors here.
        const auto results = await(fresh.loadAllRestaurantData(false));
        QCOMPARE(results.size(), 6);
        for (const auto &result : results) {
            QVERIFY(result.has_value());
        }
        QCOMPARE(addressesOf(fresh.products()), productsBefore);
    }

    // 15 loaders with 6 replies each make 90 rows. The replies carry a success status, so the
    // failure has to be recognised from the body.
    void badRepliesKeepTheListAndGiveAnError_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<FakeReply>("reply");
        const QList<QPair<QString, FakeReply>> bad {
            {"html page", FakeReply::bytes("<html><body>Bad gateway</body></html>", "text/html", 200)},
            {"empty body", FakeReply::bytes(QByteArray(), "application/json", 200)},
            {"list of numbers", FakeReply::json(parse("[1, 2, 3]"))},
            {"error object", FakeReply::json(parse("{'status': false, 'message': 'Server Error'}"))},
            {"nested error object", FakeReply::json(parse("{'error': {'code': 500, 'text': 'down'}})"))},
            {"a number", FakeReply::json(Json(5))},
        };
        for (auto it = loaders().cbegin(); it != loaders().cend(); ++it) {
            for (const auto &[name, reply] : bad) {
                // The name joins endpoint and reply, so each row has its own name and a failing
                // pair can be read from the log.
                QTest::newRow(qPrintable(it.key() + " / " + name)) << it.key() << reply;
            }
        }
    }

    void badRepliesKeepTheListAndGiveAnError()
    {
        QFETCH(QString, endpoint);
        QFETCH(FakeReply, reply);
        scriptEverything();
        RestaurantProvider &r = restaurant();
        const auto results = await(r.loadAllRestaurantData());
        // All 16 loads must succeed first, so that a later error can be put down to the bad reply.
        QCOMPARE(std::count(results.begin(), results.end(), std::nullopt), 16);
        const Loader &loader = loaders()[endpoint];
        const QStringList before = loader.ids(r);
        // With an empty list the last comparison would hold without showing anything.
        QVERIFY(!before.isEmpty());

        // Only this endpoint's reply changes, and only its own loader runs again.
        f->backend().setReply("GET", api(endpoint), reply);
        const auto error = await(loader.run(r));
        QVERIFY(error.has_value());
        // Even an empty body has to lead to a text, since an empty string would be an error with
        // nothing to show.
        QVERIFY(!error->isEmpty());
        QCOMPARE(loader.ids(r), before);
    }

    void codesArePercentEncodedAsOnePathSegment_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::newRow("coupon") << "coupon"
                                << "checkCouponValidation/";
        QTest::newRow("return code") << "return"
                                     << "checkReturnCodes/";
        QTest::newRow("drawer code") << "drawer"
                                     << "checkTreasuryMovementCodes/";
    }

    // The three checks share one scripted reply and one code, so the rows differ in the method
    // called and the path it uses.
    void codesArePercentEncodedAsOnePathSegment()
    {
        QFETCH(QString, which);
        QFETCH(QString, path);
        RestaurantProvider &r = restaurant();
        // Matched by prefix, because the encoded code follows the path.
        f->backend().setReply("GET", api(path),
            FakeReply::json(parse("{'id': 4, 'coupon_code': 'A/B C', 'value': 3}")),
            FakeBackend::Match::Prefix);
        // Holds the characters that would do harm if sent as they are: "/" would start another
        // segment, "?" a query and "#" a fragment.
        const QString code = QStringLiteral("A/B C?x=1#");
        if (which == "coupon") {
            const auto coupon = await(r.checkCoupon(code));
            QVERIFY(coupon);
            QCOMPARE(coupon->id, std::optional<qint64>(4));
        } else if (which == "return") {
            QCOMPARE(await(r.checkReturnCode(code)), std::nullopt);
        } else {
            QCOMPARE(await(r.checkDrawerCode(code)), std::nullopt);
        }
        QCOMPARE(f->backend().requestCount(), 1);
        // Compared in encoded form, because the decoded path would look the same whether or not
        // the slash was escaped. "/" becomes %2F, the space %20, "?" %3F, "=" %3D and "#" %23.
        QCOMPARE(f->backend().lastRequest().encodedPath, api(path) + QStringLiteral("A%2FB%20C%3Fx%3D1%23"));
        QVERIFY(f->backend().lastRequest().query.isEmpty());
    }

    void failedCodeChecksGiveTheServersText()
    {
        RestaurantProvider &r = restaurant();
        f->backend().setReply("GET", api("checkReturnCodes/"),
            FakeReply::json(parse("{'message': 'Wrong code'}"), 422), FakeBackend::Match::Prefix);
        f->backend().setReply("GET", api("checkCouponValidation/"),
            FakeReply::json(parse("{'message': 'No'}"), 404), FakeBackend::Match::Prefix);
        // An empty result means different things here. For a return code nullopt is success and a
        // text is the refusal; for a coupon nullopt means that there is none, and the server's
        // text is not passed on.
        QCOMPARE(await(r.checkReturnCode("1")), std::optional<QString>("Wrong code"));
        QCOMPARE(await(r.checkCoupon("1")), std::nullopt);
    }

    // A gift card is usable while its status is "sent", a redeemed product while it is "pending".
    // Anything else gives no result, including a 404 and replies with status 200 that cannot be
    // read.
    void checkGiftTakesOnlyUsableCodes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("gift sent")
            << "{'gift_card': {'gift_type': 1, 'price': 20}, 'status': 'sent', 'id': 3}" << 200 << "gift";
        QTest::newRow("gift used") << "{'gift_card': {'gift_type': 1}, 'status': 'used', 'id': 3}" << 200
                                   << "none";
        QTest::newRow("redeemed pending")
            << "{'product_id': 7, 'status': 'pending', 'id': 4}" << 200 << "redeemed";
        QTest::newRow("redeemed confirmed") << "{'product_id': 7, 'status': 'confirmed'}" << 200 << "none";
        QTest::newRow("neither") << "{'code': 'X'}" << 200 << "none";
        QTest::newRow("failure") << "{'message': 'Not found'}" << 404 << "none";
        QTest::newRow("unreadable gift card") << "{'gift_card': 5, 'status': 'sent'}" << 200 << "none";
        QTest::newRow("list") << "[1]" << 200 << "none";
    }

    void checkGiftTakesOnlyUsableCodes()
    {
        QFETCH(QString, reply);
        QFETCH(int, status);
        QFETCH(QString, expected);
        f->backend().setReply("POST", api("loyalty/checkLoyaltyCode"), FakeReply::json(parse(reply), status));
        const auto gift = await(restaurant().checkGift("G-1"));
        // Both sides go through the same writer, so spacing cannot make equal bodies differ.
        QCOMPARE(JsonText::dumpText(f->backend().lastRequest().json()),
            JsonText::dumpText(parse("{'code': 'G-1'}")));
        if (expected == "none") {
            QVERIFY(!gift);
        } else {
            QVERIFY(gift);
            // One of the two parts is filled and the other stays empty, depending on the kind of
            // code.
            QCOMPARE(gift->gift.has_value(), expected == "gift");
            QCOMPARE(gift->redeemedProduct.has_value(), expected == "redeemed");
        }
    }

    void confirmGiftUsageSendsTheCode()
    {
        // The two replies are used up in order: the first call is accepted, and the second, with
        // the same code, is refused.
        f->backend().setReplies("POST", api("loyalty/confirmLoyaltyCode"),
            {FakeReply::json(parse("{}")), FakeReply::json(parse("{'message': 'Used already'}"), 422)});
        QCOMPARE(await(restaurant().confirmGiftUsage("G-2")), std::nullopt);
        QCOMPARE(JsonText::dumpText(f->backend().lastRequest().json()),
            JsonText::dumpText(parse("{'code': 'G-2'}")));
        const auto second = await(restaurant().confirmGiftUsage("G-2"));
        // The placeholder makes a missing error visible in the failure output.
        QCOMPARE(second.value_or("<none>"), QStringLiteral("Used already"));
    }

    // The callback and the result are separate. A successful reply without usable text calls
    // nothing back and is still not an error; the failed request alone gives one.
    void qrStringCallsBackOnlyForText_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<bool>("failed");
        QTest::newRow("text") << "{'qr_code_string': 'QR=='}" << 200 << QStringList {"QR=="} << false;
        QTest::newRow("missing") << "{'other': 1}" << 200 << QStringList {} << false;
        QTest::newRow("number") << "{'qr_code_string': 5}" << 200 << QStringList {} << false;
        QTest::newRow("null") << "{'qr_code_string': null}" << 200 << QStringList {} << false;
        QTest::newRow("failure") << "{'message': 'Nope'}" << 500 << QStringList {} << true;
    }

    void qrStringCallsBackOnlyForText()
    {
        QFETCH(QString, reply);
        QFETCH(int, status);
        QFETCH(QStringList, received);
        QFETCH(bool, failed);
        f->backend().setReply("POST", api("getQRCodeString"), FakeReply::json(parse(reply), status));
        QStringList strings;
        const std::function<void(const QString &)> onString = [&](const QString &text) { strings << text; };
        const auto result = await(restaurant().getQrCodeForOrder(onString, "U-1"));
        QCOMPARE(JsonText::dumpText(f->backend().lastRequest().json()),
            JsonText::dumpText(parse("{'order_uuid': 'U-1'}")));
        QCOMPARE(strings, received);
        QCOMPARE(result.has_value(), failed);
        const QStringList alerts = f->shell().failAlerts();
        // Only the failed request raises an alert; a missing or unusable string passes without
        // one.
        QCOMPARE(alerts.size(), failed ? 1 : 0);
        if (failed) {
            QCOMPARE(*result, QStringLiteral("Nope"));
            // The alert is a fixed text in either of two languages, so both are accepted. The
            // server's own text goes into the result instead.
            QVERIFY(alerts.first() == QStringLiteral("Error configuring the second stage invoice")
                || alerts.first() == QStringLiteral("خطأ في تكوين فاتورة المرحلة الثانية"));
        }
    }

    void terminalTokensAreAskedQuietly()
    {
        RestaurantProvider &r = restaurant();
        // The slash checks that an id stays one path segment: the request recorded below must end
        // in own%2F1, while the route is scripted with the plain slash.
        m_links->ownId = [] { return std::optional<QString>("own/1"); };
        m_links->pairedDisplayId = [] { return std::optional<QString>("display"); };
        r.setNearPayTerminalTokensForTest({{"display", "old"}});
        f->backend().setReply(
            "GET", api("getTerminalData/own/1"), FakeReply::json(parse("{'token': 'T-own'}")));
        f->backend().setReply("GET", api("getTerminalData/display"), FakeReply::json(parse("{'other': 1}")));
        QCOMPARE(await(r.loadNearPayDevicesTokens()), std::nullopt);
        // The display answered without a token, so its "old" entry is gone and just the station's
        // own token is left.
        QCOMPARE(r.nearPayTerminalTokens(), (QMap<QString, QString> {{"own/1", "T-own"}}));
        QStringList sent;
        for (const auto &request : f->backend().requests()) {
            sent << request.encodedPath;
        }
        // The order in which the two requests arrive is not part of the check.
        sent.sort();
        QCOMPARE(sent, QStringList({api("getTerminalData/display"), api("getTerminalData/own%2F1")}));

        // Unauthenticated and failing replies: no logout, no report, tokens kept.
        f->backend().setReply("GET", api("getTerminalData/own/1"),
            FakeReply::json(parse("{'message': 'Unauthenticated.'}"), 401));
        f->backend().setReply(
            "GET", api("getTerminalData/display"), FakeReply::json(parse("{'message': 'x'}"), 500));
        // Both requests fail, yet the result is still nullopt: this load does not show its
        // failures to the caller.
        QCOMPARE(await(r.loadNearPayDevicesTokens()), std::nullopt);
        // A logout or a report could come from a task still running, so the tasks are waited for
        // before checking that there was none.
        TestWait::settle(5s);
        QCOMPARE(f->logouts(), 0);
        QVERIFY(f->reports().rows().isEmpty());
        // A failed request keeps the token, unlike a successful reply that has none, which dropped
        // the display's entry above.
        QCOMPARE(r.nearPayTerminalTokens(), (QMap<QString, QString> {{"own/1", "T-own"}}));

        // Without a paired display only this station is asked.
        m_links->pairedDisplayId = [] { return std::optional<QString>(); };
        // Clears the recorded requests so that the count below belongs to the next load.
        f->backend().clear();
        await(r.loadNearPayDevicesTokens());
        QCOMPARE(f->backend().requestCount(), 1);
    }

    void priceChangeSendsItsBodyInOrder()
    {
        f->backend().setReply("POST", api("updateProductPrice"), FakeReply::json(parse("{}")));
        Product product = Product::fromJson(parse("{'id': 7}"));
        ProductSize small = ProductSize::fromJson(parse("{'id': 21}"));
        ProductSize large = ProductSize::fromJson(parse("{'id': 20}"));
        // Id 21 stands before 20 on purpose of the check: the body must keep the given order and
        // not sort by id.
        RestaurantProvider::SizePrices sizes {{small, 10.0}, {large, 12.5}};
        QCOMPARE(await(restaurant().updateProductPrice(11.5, product, sizes)), std::nullopt);
        // Compared byte for byte, because key order and number form count. The product id and its
        // price go out as text, the size ids and size prices as numbers, and 10.0 keeps its
        // decimal.
        QCOMPARE(f->backend().lastRequest().body,
            QByteArray(
                "{\"product_id\":\"7\",\"price_include_tax\":\"11.5\",\"sizes\":[{\"product_size_id\":21,"
                "\"price_include_tax\":10.0},{\"product_size_id\":20,\"price_include_tax\":12.5}]}"));

        f->backend().setReply(
            "POST", api("updateProductPrice"), FakeReply::json(parse("{'message': 'Denied'}"), 403));
        QCOMPARE(await(restaurant().updateProductPrice(std::nullopt, product, std::nullopt)),
            std::optional<QString>("Denied"));
        // Without a price and sizes their keys are left out altogether, not sent as null.
        QCOMPARE(f->backend().lastRequest().body, QByteArray("{\"product_id\":\"7\"}"));
    }

    void oneProductIsCopiedIntoTheHeldOne()
    {
        RestaurantProvider &r = restaurant();
        f->backend().setReply("GET", api("cashier/products"),
            FakeReply::json(parse("[{'id': 1, 'en_name': 'A'}, {'id': 2, 'en_name': 'B'}]")));
        await(r.loadProducts());
        const auto held = r.products().first();
        // Products 1, 2 and 9 have used counts, and so do sizes 11 and 12. The reply for product 1
        // names size 11, so exactly the entries 1 and 11 must go and the others stay.
        r.setUsedQuantitiesForTest({{1, 3}, {2, 4}, {9, 1}}, {{11, 2}, {12, 5}});

        f->backend().setReply("GET", api("cashier/products/1"),
            FakeReply::json(parse("{'id': 1, 'en_name': 'A2', 'product_size': [{'id': 11}]}")));
        // Created after the list was loaded, so it counts the signal of the single product alone.
        QSignalSpy changed(&r, &RestaurantProvider::changed);
        QCOMPARE(await(r.loadOneProduct(1)), std::nullopt);
        QCOMPARE(changed.count(), 1);
        // The list still has the same object, now with the new name, so holders of the old pointer
        // see the change.
        QCOMPARE(r.products().first(), held);
        QCOMPARE(held->en_name, std::optional<QString>("A2"));
        QCOMPARE(r.productUsedQuantity(), (QHash<qint64, qint64> {{2, 4}, {9, 1}}));
        QCOMPARE(r.sizeUsedQuantity(), (QHash<qint64, qint64> {{12, 5}}));

        // Not held: nothing added, its counters still reset.
        f->backend().setReply(
            "GET", api("cashier/products/9"), FakeReply::json(parse("{'id': 9, 'en_name': 'Z'}")));
        // Product 9 had a used count of 1 although it is not in the list, so the reset is visible
        // here too.
        QCOMPARE(await(r.loadOneProduct(9)), std::nullopt);
        QCOMPARE(idsOf(r.products()), QStringList({"1", "2"}));
        QVERIFY(!r.productUsedQuantity().contains(9));

        // An unreadable reply changes nothing; a failure gives its text.
        f->backend().setReply("GET", api("cashier/products/2"), FakeReply::json(parse("[1]")));
        // Unlike the list loaders, this one gives no error for a reply it cannot read. The counter
        // of product 2 stays at 4, since no fresh quantity arrived.
        QCOMPARE(await(r.loadOneProduct(2)), std::nullopt);
        QCOMPARE(r.productUsedQuantity().value(2), 4);
        f->backend().setReply(
            "GET", api("cashier/products/2"), FakeReply::json(parse("{'message': 'Gone'}"), 404));
        QCOMPARE(await(r.loadOneProduct(2)), std::optional<QString>("Gone"));

        // No id: every product.
        f->backend().clear();
        // Falls back to the full load, which empties all counters, including the 4 that product 2
        // had kept until now.
        QCOMPARE(await(r.loadOneProduct(std::nullopt)), std::nullopt);
        QCOMPARE(f->backend().lastRequest().path, api("cashier/products"));
        QVERIFY(r.productUsedQuantity().isEmpty());
    }

    void aProductPushReloadsTheCatalogue()
    {
        RestaurantProvider &r = restaurant();
        f->backend().setReply("GET", api("cashier/products"),
            FakeReply::json(parse("[{'id': 1, 'en_name': 'A'}, {'id': 2, 'en_name': 'B'}]")));
        await(r.loadProducts());
        // Held so that the push can be seen to update this very object.
        const auto held = r.products().first();
        f->backend().setReply(
            "GET", api("cashier/products/1"), FakeReply::json(parse("{'id': 1, 'en_name': 'A2'}")));
        // Where the push channel's "product.quantity.updated" leads.
        await(PushEventTargets::current().loadOneProduct(1));
        QCOMPARE(held->en_name, std::optional<QString>("A2"));
        // Clears the recorded requests, so the last path below must come from the second target,
        // which reads the whole list again.
        f->backend().clear();
        await(PushEventTargets::current().loadProducts());
        QCOMPARE(f->backend().lastRequest().path, api("cashier/products"));
    }

    void settingsSwitchThePushChannel_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("expected");
        QTest::newRow("off") << "{'vat_rate': 15, 'pusher_notifications': false}" << false;
        // The number 1 stands for true as well, and in the next row a missing key also counts as
        // on.
        QTest::newRow("on") << "{'vat_rate': 15, 'pusher_notifications': 1}" << true;
        QTest::newRow("absent") << "{'vat_rate': 15}" << true;
    }

    void settingsSwitchThePushChannel()
    {
        QFETCH(QString, reply);
        QFETCH(bool, expected);
        f->backend().setReply("GET", api("generalSettings"), FakeReply::json(parse(reply)));
        QCOMPARE(await(restaurant().loadSettings()), std::nullopt);
        // One load makes exactly one call to the switch; a repeated call would make the list
        // longer.
        QCOMPARE(m_pusherSwitches, QList<bool>({expected}));
    }
};

// Runs on a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(CatalogueLoadsTest)
#include "tst_catalogue_loads.moc"
