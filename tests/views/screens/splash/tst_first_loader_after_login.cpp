/*
 * Checks the loading step that follows a login: cached lists go into memory first, then the
 * back-end's lists replace them, with the requests running in parallel. init() prepares the
 * storage and sets a logged-in user directly, without a login request. Each test then fills the
 * cache or scripts the fake back-end as it needs, runs firstLoaderAfterLogin() to its end, and
 * reads the result from the providers. Replies and cache entries must be in place before the
 * loader starts.
 */
#include "data/models/auth.h"
#include "data/models/local_printer.h"
#include "data/models/user.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/json_text.h"
#include "orm/norvane_connection_registry.h"
#include "support/fake_backend.h"
#include "support/recording_error_sink.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/screens/splash/first_loader_after_login.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
// Used both as the user's membership number and as the prefix of the storage keys. The two must
// agree, or the loader would look for the cache under other keys.
const QString membership = QStringLiteral("M77");

// Single quotes stand for double ones to keep the replies readable in C++ strings. Every single
// quote is replaced, so a text in these replies cannot contain an apostrophe.
Json parse(const QString &text)
{
    QString json = text;
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    return JsonText::parse(json);
}

// An empty end point gives the bare prefix, which failEverything() uses to match all paths below
// it.
QString api(const QString &endPoint)
{
    return QStringLiteral("/api/v1/") + endPoint;
}

// Every list the back-end gives after a login, with a small reply each.
const QList<std::pair<QString, QString>> &listEndpoints()
{
    // Built on the first call and then shared by reference. No id occurs twice across these lists,
    // so a list that landed in the wrong place would show by its ids.
    static const QList<std::pair<QString, QString>> all {
        {"payments", "[{'id': 1, 'en_name': 'Cash', 'type': 1}]"},
        {"categories", "[{'id': 3, 'en_name': 'Drinks'}, {'id': 4, 'en_name': 'Food'}]"},
        {"cashier/products", "[{'id': 10, 'en_name': 'Tea'}, {'id': 11, 'en_name': 'Cake'}]"},
        {"supplementary", "[{'id': 20, 'en_name': 'Milk'}]"},
        {"cashier/productSupplementaries", "[{'id': 30, 'supplementary_option_id': 3, 'price': 1}]"},
        {"departments", "[{'id': 40, 'en_name': 'Hall'}]"},
        {"disks", "[{'id': 50, 'department_id': 40, 'disk_no': 1}]"},
        {"discounts", "[{'id': 60, 'coupon_code': 'A', 'value': 5}]"},
        {"expenseItems", "[{'id': 70, 'en_name': 'Ice'}]"},
        {"taxGroups", "[{'id': 80, 'rate': 15}]"},
        {"loyalty/keys", "[{'id': 90, 'key_name': 'a', 'key_value': 'b'}]"},
        {"deliveryWorkers", "[{'id': 100, 'name': 'Ali'}]"},
        {"pots", "[{'id': 110, 'en_name': 'Pot'}]"},
        {"salesChannels", "[{'id': 120, 'en_name': 'App'}]"},
    };
    return all;
}

template<class T> QStringList idsOf(const QList<std::shared_ptr<T>> &list)
{
    QStringList out;
    for (const auto &item : list) {
        // An item without an id becomes the text "null" instead of being skipped, so the result
        // keeps the length and order of the list.
        out << (item->id ? QString::number(*item->id) : QStringLiteral("null"));
    }
    return out;
}
} // namespace

class FirstLoaderAfterLoginTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedRecordingSink> m_sink;
    std::unique_ptr<ScreenFixture> m_screen;

    // Read from the current screen at each call, because init() replaces the fixture for every
    // test.
    RestaurantProvider &restaurant() { return m_screen->context().read<RestaurantProvider>(); }

    void scriptEverything(std::chrono::milliseconds delay)
    {
        FakeBackend &backend = m_screen->backend();
        backend.setReply("GET", api("generalSettings"),
            FakeReply::json(parse("{'id': 1, 'vat_rate': 10, 'pusher_notifications': false}"))
                .withDelay(delay));
        for (const auto &[path, reply] : listEndpoints()) {
            backend.setReply("GET", api(path), FakeReply::json(parse(reply)).withDelay(delay));
        }
        // The requested path goes on after the slash, so this reply is matched by its beginning.
        backend.setReply("GET", api("getTerminalData/"),
            FakeReply::json(parse("{'token': 'T-1'}")).withDelay(delay), FakeBackend::Match::Prefix);
    }

    // One prefix reply covers every GET under the API root with status 500, so nothing can be
    // loaded from the back-end.
    void failEverything()
    {
        FakeBackend &backend = m_screen->backend();
        backend.setReply(
            "GET", api(""), FakeReply::json(parse("{'message': 'down'}"), 500), FakeBackend::Match::Prefix);
    }

    // The lists as the station stored them on its last run.
    void storeCache(const QString &categories, const QString &products)
    {
        TestWait::waitFor(
            SharedPreferencesController::saveItems({{membership + QStringLiteral(":categories"), categories},
                                                       {membership + QStringLiteral(":products"), products}},
                &restaurant()),
            5s);
    }

private Q_SLOTS:
    void init()
    {
        m_sink = std::make_unique<ScopedRecordingSink>();
        m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
        // Storage has to be ready before a test saves its cache entries.
        TestWait::waitFor(SharedPreferencesController::initializeStorage(), 5s);
        Auth auth;
        auth.token = QStringLiteral("token-1");
        User user;
        user.id = 5;
        user.membership_no = membership;
        user.branch_id = 2;
        auth.user = user;
        m_screen->context().read<AuthorizationProvider>().setAuthForTest(auth);
    }

    void cleanup()
    {
        // The screen goes first, because its providers may still use the database; the sink goes
        // last, so it can still record errors while the rest shuts down.
        m_screen.reset();
        NorvaneConnectionRegistry::instance().closeAll();
        m_sink.reset();
    }

    void theCacheIsInMemoryBeforeTheFirstRequest()
    {
        storeCache(QStringLiteral("[{\"id\": 7, \"en_name\": \"Old drinks\"}]"),
            QStringLiteral("[{\"id\": 17, \"en_name\": \"Old tea\"}]"));
        RestaurantPrintingProvider &printing = m_screen->context().read<RestaurantPrintingProvider>();
        TestWait::waitFor(SharedPreferencesController::saveItem(
                              QStringLiteral("[{\"ip\": \"127.0.0.9\", \"port\": \"9100\"}]"),
                              membership + QStringLiteral(":printers"), &printing),
            5s);
        // No delay is needed here, since this test is about order and not about time.
        scriptEverything(0ms);
        // Empty until the first request arrives. Later requests find it filled and leave it alone,
        // so it keeps the state of that one moment.
        std::optional<QStringList> heldAtFirstRequest;
        connect(&m_screen->backend(), &FakeBackend::requestReceived, this, [&] {
            if (!heldAtFirstRequest) {
                // Categories, products and printers are joined in this order: ids 7 and 17 from
                // the cache, then the printer's address.
                heldAtFirstRequest = idsOf(restaurant().categories()) + idsOf(restaurant().products());
                for (const auto &printer : printing.printers()) {
                    heldAtFirstRequest->append(printer->ip.value_or(QString()));
                }
            }
        });

        TestWait::waitFor(firstLoaderAfterLogin(), 10s);
        // The cached menu and the station's printers were in memory before the first request.
        QCOMPARE(heldAtFirstRequest, QStringList({"7", "17", "127.0.0.9"}));
        // Then the back-end's lists replaced them, and the cache follows.
        // (with the combo category the catalogue adds)
        QCOMPARE(idsOf(restaurant().categories()), QStringList({"3", "4", "1"}));
        QCOMPARE(idsOf(restaurant().products()), QStringList({"10", "11"}));
        // The cache is polled, because it may be written after the loader has returned.
        QVERIFY(TestWait::waitUntil(
            [&] {
                const auto cached
                    = TestWait::waitFor(SharedPreferencesController::getDataItem(
                                            membership + QStringLiteral(":categories"), &restaurant()),
                        1s);
                // The comparison is case-sensitive. The old entry "Old drinks" has a small d, so
                // only the back-end's "Drinks" can satisfy it.
                return cached && cached->contains(QStringLiteral("Drinks"));
            },
            5s));
    }

    void theSixteenLoadsRunSideBySide()
    {
        // The sixteen loads are the fourteen lists, the general settings and the terminal data,
        // each held back by the same 500 ms.
        scriptEverything(500ms);
        QElapsedTimer elapsed;
        elapsed.start();
        TestWait::waitFor(firstLoaderAfterLogin(), 20s);
        // At least 500 ms shows that the loader waited for the replies. The upper limit leaves
        // room for a slow machine and is still far below a serial run.
        const qint64 took = elapsed.elapsed();
        // One after another they would take 8 s.
        QVERIFY2(took >= 500 && took < 2500, qPrintable(QString::number(took)));
        QStringList paths;
        for (const RecordedRequest &request : m_screen->backend().requests()) {
            paths << request.path;
        }
        QVERIFY(paths.contains(api("generalSettings")));
        for (const auto &endpoint : listEndpoints()) {
            QVERIFY2(paths.contains(api(endpoint.first)), qPrintable(endpoint.first));
        }
        // The last list of the table is already in the provider when the loader returns, so its
        // reply was stored and not merely requested.
        QCOMPARE(idsOf(restaurant().salesChannels()), QStringList({"120"}));
    }

    void aCorruptCachedListEmptiesOnlyItself()
    {
        // Only the categories are unreadable; the products are valid, to show that one bad entry
        // does not stop the other.
        storeCache(
            QStringLiteral("this is not JSON"), QStringLiteral("[{\"id\": 17, \"en_name\": \"Old tea\"}]"));
        // With every request failing, whatever is in memory afterwards can only have come from the
        // cache.
        failEverything();
        TestWait::waitFor(firstLoaderAfterLogin(), 10s);
        QVERIFY(restaurant().categories().isEmpty());
        // The cached product also survives the failed request: an error reply must not empty a
        // list that is already loaded.
        QCOMPARE(idsOf(restaurant().products()), QStringList({"17"}));
    }
};

QTEST_MAIN(FirstLoaderAfterLoginTest)
#include "tst_first_loader_after_login.moc"
