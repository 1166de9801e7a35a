/*
 * Checks RestaurantProvider's catalogue cache, switches, stock counters and menu hand-over, along
 * with the list reader they depend on. In the storage tests the registry's provider, or a raw
 * store write, puts items in the preferences file. A second, locally built provider then loads
 * them, so what it shows must have come from the store. Stored keys start with the logged-in
 * membership number, which is why changing the login changes what a provider can see. Store work
 * is asynchronous, so each save or load is waited for before its result is checked.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/catalogue_list_reader.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/service_test_fixture.h"
#include "support/settle.h"
#include "support/test_catalogue_links.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

// The data tables below use these types as columns, and addColumn and QFETCH pass values through
// Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(PrintProductsNamesMood)

namespace {

// Prefix of the store keys, as in "M77:products". Tests that write raw items build their keys from
// it, so it must match the number that init logs in with.
const QString membership = QStringLiteral("M77");

// Fixture JSON is written with single quotes to keep it readable here.
Json parse(const QString &text)
{
    // Replaces every single quote, so fixture text can't hold an apostrophe inside a value. Double
    // quotes pass through unchanged.
    QString json = text;
    json.replace(QLatin1Char('\''), QLatin1Char('"'));
    return JsonText::parse(json);
}

// Builds model lists through the same reader that the last test checks. An unreadable fixture ends
// the whole run through qFatal, so a typing mistake can't pass for an empty list.
template<class T> QList<std::shared_ptr<T>> listOf(const QString &text)
{
    QString error;
    auto read = CatalogueListReader::read<T>(parse(text), &error);
    if (!read) {
        qFatal("fixture list unreadable: %s", qPrintable(error));
    }
    return *read;
}

// Turns a list into JSON text so that lists from two providers can be compared by content.
// Comparing the lists directly would compare shared pointers, which differ between providers even
// when the items are equal.
template<class T> QString written(const QList<std::shared_ptr<T>> &list)
{
    return JsonText::dumpText(CatalogueListReader::write(list));
}

// What the store holds under the catalogue service's keys (all owners'
// items are in one file; this reads it through the controller).
std::optional<QString> storedItem(const RestaurantProvider &provider, const QString &name)
{
    // The name is the full key, membership prefix included. An empty optional means there is no
    // such item.
    return TestWait::waitFor(SharedPreferencesController::getDataItem(name, &provider), 5s);
}

// Tests rely on this order and these numbers: Tea comes first with a quantity of its own (10),
// Cake second without one, though its size 21 has a quantity of 4.
const QString productsFixture = QStringLiteral(
    "[{'id': 1, 'category_id': 3, 'ar_name': 'شاي', 'en_name': 'Tea', 'final_price': 5, 'discounted_price': "
    "5,"
    "  'quantity': 10, 'product_type': 'inventory'},"
    " {'id': 2, 'category_id': 3, 'en_name': 'Cake', 'final_price': 12.5, 'discounted_price': 12.5,"
    "  'product_size': [{'id': 21, 'en_size': 'Small', 'final_price': 10, 'quantity': 4}]}]");

} // namespace

// Each test gets its own links and fixture from init and gives them up in cleanup, so no test
// depends on another's providers.
class CatalogueServiceTest : public QObject
{
    Q_OBJECT

    std::optional<TestCatalogueLinks> m_links;
    // Declared after m_links because its registry is given *m_links: members are destroyed in
    // reverse order, so the fixture goes before the links.
    std::optional<ServiceTestFixture> f;

    // The provider that lives in the fixture's registry. Tests usually fill or save through this
    // one and build a separate one to read back.
    RestaurantProvider &restaurant() { return f->registry().read<RestaurantProvider>(); }

    // The logged-in staff member's branch; none logs the staff member out.
    void setMembership(const std::optional<QString> &number)
    {
        auto &authorization = f->registry().read<AuthorizationProvider>();
        // No number and an empty number are different states: the first removes the login
        // altogether, the second keeps a logged-in user whose membership number is empty.
        if (!number) {
            authorization.setAuthForTest(std::nullopt);
            return;
        }
        Auth auth;
        auth.token = QStringLiteral("token-1");
        User user;
        user.id = 5;
        user.membership_no = *number;
        user.branch_id = 2;
        auth.user = user;
        authorization.setAuthForTest(auth);
    }

    // Gives each list at least one item, so a list that save, load or clear misses shows up in the
    // checks. Products get two, which lets tests tell them from a one-item list.
    void fillEveryList(RestaurantProvider &provider)
    {
        provider.setRestaurantSettingsForTest(std::make_shared<const RestaurantSettings>(
            RestaurantSettings::fromJson(parse("{'id': 9, 'vat_rate': 10, 'tax_no': '300'}"))));
        provider.setListForTest<PaymentMethod>(
            listOf<PaymentMethod>("[{'id': 1, 'en_name': 'Cash', 'type': 1}]"));
        provider.setListForTest<Category>(listOf<Category>("[{'id': 3, 'en_name': 'Drinks'}]"));
        provider.setListForTest<Product>(listOf<Product>(productsFixture));
        provider.setListForTest(
            listOf<SupplementaryOption>("[{'id': 5, 'supplementary_option_id': 50, 'price': 1}]"));
        provider.setListForTest<SupplementaryCategory>(
            listOf<SupplementaryCategory>("[{'id': 6, 'en_name': 'Milk'}]"));
        provider.setListForTest<TableSection>(listOf<TableSection>("[{'id': 7, 'en_name': 'Hall'}]"));
        provider.setListForTest<Table>(listOf<Table>("[{'id': 8, 'department_id': 7, 'disk_no': 4}]"));
        provider.setListForTest(
            listOf<Coupon>("[{'id': 9, 'coupon_code': 'X', 'value': 5, 'value_type': 'fixed'}]"));
        provider.setListForTest<DeliveryWorker>(listOf<DeliveryWorker>("[{'id': 10, 'name': 'Ali'}]"));
        provider.setListForTest<InsurancePot>(listOf<InsurancePot>("[{'id': 11, 'en_name': 'Pot'}]"));
        provider.setListForTest<SalesChannel>(listOf<SalesChannel>("[{'id': 12, 'en_name': 'App'}]"));
        provider.setListForTest<Expenditure>(listOf<Expenditure>("[{'id': 13, 'en_name': 'Ice'}]"));
        provider.setListForTest<TaxGroup>(listOf<TaxGroup>("[{'id': 14, 'rate': 15}]"));
        // Filled although the cache doesn't hold app keys, so that finding them empty after a load
        // means something.
        provider.setListForTest<AppSettingsKey>(
            listOf<AppSettingsKey>("[{'id': 15, 'key_name': 'k', 'key_value': 'v'}]"));
    }

private Q_SLOTS:
    void init()
    {
        // The links must exist before they are registered below, and the login comes last because
        // AuthorizationProvider is taken from the fixture's registry.
        m_links.emplace();
        f.emplace(ServiceTestFixture::Options {.clockAt = std::nullopt});
        f->registry().use<CatalogueLinks>(*m_links);
        setMembership(membership);
    }

    void cleanup()
    {
        // The fixture goes first, while the links that its registry was given still exist.
        f.reset();
        m_links.reset();
    }

    void cacheRoundTripRestoresEveryStoredList()
    {
        RestaurantProvider &source = restaurant();
        fillEveryList(source);
        TestWait::waitFor(source.saveRestaurantData(), 5s);
        QVERIFY(storedItem(source, membership + QStringLiteral(":products")));
        // ":products" is the key that an empty membership number would give, so this catches a
        // save that lost its prefix.
        QVERIFY(!storedItem(source, QStringLiteral(":products")));

        // Built outside the registry and never filled by hand, so its contents can only come from
        // the load.
        RestaurantProvider fresh;
        QSignalSpy changed(&fresh, &RestaurantProvider::changed);
        TestWait::waitFor(fresh.loadRestaurantData(), 5s);
        QVERIFY(changed.count() >= 1);
        QVERIFY(fresh.restaurantSettings());
        QCOMPARE(JsonText::dumpText(fresh.restaurantSettings()->toJson()),
            JsonText::dumpText(source.restaurantSettings()->toJson()));
        QCOMPARE(written(fresh.paymentMethods()), written(source.paymentMethods()));
        QCOMPARE(written(fresh.categories()), written(source.categories()));
        QCOMPARE(written(fresh.products()), written(source.products()));
        QCOMPARE(written(fresh.supplementaryOptions()), written(source.supplementaryOptions()));
        QCOMPARE(written(fresh.supplementaryCategories()), written(source.supplementaryCategories()));
        QCOMPARE(written(fresh.tableSections()), written(source.tableSections()));
        QCOMPARE(written(fresh.tables()), written(source.tables()));
        QCOMPARE(written(fresh.coupons()), written(source.coupons()));
        QCOMPARE(written(fresh.deliveryWorkers()), written(source.deliveryWorkers()));
        QCOMPARE(written(fresh.insurancePots()), written(source.insurancePots()));
        QCOMPARE(written(fresh.salesChannels()), written(source.salesChannels()));
        QCOMPARE(written(fresh.expenditures()), written(source.expenditures()));
        QCOMPARE(written(fresh.taxGroups()), written(source.taxGroups()));
        // App keys exist only after a back-end load.
        QVERIFY(fresh.appKeys().isEmpty());
        // Two empty lists would also compare equal above; the count shows that products really
        // were restored.
        QCOMPARE(fresh.products().size(), 2);
    }

    // The saved items stay in the store under the "M77:" prefix. After the switch to OTHER, a load
    // must find nothing rather than fall back on the first branch's items.
    void anotherBranchReadsItsOwnItems()
    {
        RestaurantProvider &source = restaurant();
        fillEveryList(source);
        TestWait::waitFor(source.saveRestaurantData(), 5s);

        setMembership(QStringLiteral("OTHER"));
        RestaurantProvider fresh;
        TestWait::waitFor(fresh.loadRestaurantData(), 5s);
        QVERIFY(fresh.products().isEmpty());
        QVERIFY(!fresh.restaurantSettings());
    }

    void withoutMembershipNothingIsReadOrWritten_data()
    {
        QTest::addColumn<bool>("absent");
        QTest::newRow("absent") << true;
        QTest::newRow("empty") << false;
    }

    void withoutMembershipNothingIsReadOrWritten()
    {
        QFETCH(bool, absent);
        // Saves a full catalogue under M77 first, so the store has content that a load without a
        // membership could wrongly pick up, and the file has bytes to compare later.
        RestaurantProvider &source = restaurant();
        fillEveryList(source);
        TestWait::waitFor(source.saveRestaurantData(), 5s);

        setMembership(absent ? std::nullopt : std::optional<QString>(QString()));
        RestaurantProvider other;
        // Marks the list in memory: one product with id 99 against the two stored. A size of 1
        // after loading shows that the load neither replaced nor emptied the list.
        other.setListForTest<Product>(listOf<Product>("[{'id': 99}]"));
        TestWait::waitFor(other.loadRestaurantData(), 5s);
        QCOMPARE(other.products().size(), 1);
        QVERIFY(!other.restaurantSettings());

        // Saving and the switches: memory changes, the store does not.
        TestWait::waitFor(PreferencesFileStore::current()->flush(), 5s);
        // Taken after the flush, so the earlier save is already in the file and can't show up
        // later as a change. An unreadable file counts as empty here, but the final read must
        // succeed.
        const QByteArray before = [&] {
            QFile file(PreferencesFileStore::filePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        other.changeAutoPrintCustomerReceipt(false);
        other.changePrintProductsNamesMood(PrintProductsNamesMood::englishOnly);
        other.changeOrdersNumbersAreIncremental(false);
        TestWait::waitFor(other.saveMenuMoodIndex(2), 5s);
        TestWait::waitFor(other.saveRestaurantData(), 5s);
        QCOMPARE(other.autoPrintCustomerReceipt(), std::optional<bool>(false));
        QCOMPARE(printProductsNamesMoodIndex(other.printProductsNamesMood()),
            printProductsNamesMoodIndex(PrintProductsNamesMood::englishOnly));
        QCOMPARE(other.ordersNumbersAreIncremental(), std::optional<bool>(false));
        // The index 2 passed to saveMenuMoodIndex isn't found again: unlike the three switches, it
        // isn't kept in memory when it can't be stored.
        QCOMPARE(TestWait::waitFor(other.loadMenuMoodIndex(), 5s), std::nullopt);
        // The change calls above give the test nothing to wait on. Settling and then flushing
        // gives a stray write the chance to reach the file; comparing at once could miss it.
        TestWait::settle(5s);
        TestWait::waitFor(PreferencesFileStore::current()->flush(), 5s);
        QFile file(PreferencesFileStore::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    // Overwrites four saved items with different kinds of damage: a number among the items, an
    // object where a list belongs, text that isn't JSON, and a list where the settings object
    // belongs. The load must still finish.
    void damagedCacheItemsGiveEmptyLists()
    {
        RestaurantProvider &source = restaurant();
        fillEveryList(source);
        TestWait::waitFor(source.saveRestaurantData(), 5s);
        const PreferenceItems damage {
            {membership + ":products", "[{\"id\": 1}, 5]"},
            {membership + ":categories", "{\"id\": 3}"},
            {membership + ":tables", "not json"},
            {membership + ":restaurantSettings", "[1, 2]"},
        };
        TestWait::waitFor(SharedPreferencesController::saveItems(damage, &source), 5s);

        RestaurantProvider fresh;
        // Set before loading to show that settings behave differently from lists: a damaged
        // settings item leaves the earlier object in place.
        const auto previous = std::make_shared<const RestaurantSettings>(
            RestaurantSettings::fromJson(parse("{'vat_rate': 5}")));
        fresh.setRestaurantSettingsForTest(previous);
        TestWait::waitFor(fresh.loadRestaurantData(), 5s);
        QVERIFY(fresh.products().isEmpty());
        QVERIFY(fresh.categories().isEmpty());
        QVERIFY(fresh.tables().isEmpty());
        // Compares the shared pointers, so it must be the very same object and not an equal copy.
        QCOMPARE(fresh.restaurantSettings(), previous);
        // This item was left intact, so one damaged entry must not stop the others from loading.
        QCOMPARE(written(fresh.paymentMethods()), written(source.paymentMethods()));
    }

    // The first three columns are the raw stored texts, the last three what a provider must report
    // after loading them.
    void storedSwitchesReadWithTheirDefaults_data()
    {
        QTest::addColumn<QString>("autoPrint");
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("incremental");
        QTest::addColumn<std::optional<bool>>("expectedAutoPrint");
        QTest::addColumn<PrintProductsNamesMood>("expectedMood");
        QTest::addColumn<std::optional<bool>>("expectedIncremental");
        const std::optional<bool> yes(true), no(false), none;
        QTest::newRow("stored values") << "false"
                                       << "2"
                                       << "false" << no << PrintProductsNamesMood::englishOnly << no;
        // Null strings mean that nothing is stored. Both switches then read as true and the mood
        // as all.
        QTest::newRow("missing") << QString() << QString() << QString() << yes << PrintProductsNamesMood::all
                                 << yes;
        // A stored null is not the same as a missing item: the switches become empty optionals
        // instead of true, while the mood still falls back to all.
        QTest::newRow("json null") << "null"
                                   << "null"
                                   << "null" << none << PrintProductsNamesMood::all << none;
        // No mood has index 3, so it falls back to all; the -1 in the next row does the same.
        QTest::newRow("mood 3") << "true"
                                << "3"
                                << "true" << yes << PrintProductsNamesMood::all << yes;
        // Text that can't be parsed and a number are both no boolean, so each switch falls back to
        // true.
        QTest::newRow("mood -1") << "x"
                                 << "-1"
                                 << "7" << yes << PrintProductsNamesMood::all << yes;
        // Neither the number 1 nor the quoted text "false" counts as a boolean. The second shows
        // this best: it reads as true, so the text isn't interpreted.
        QTest::newRow("mood 1") << "1"
                                << "1"
                                << "\"false\"" << yes << PrintProductsNamesMood::arabicOnly << yes;
        // The mood index must be written as an integer: 1.0 gives all, where 1 gives arabicOnly.
        QTest::newRow("mood real") << "false"
                                   << "1.0"
                                   << "false" << no << PrintProductsNamesMood::all << no;
    }

    void storedSwitchesReadWithTheirDefaults()
    {
        QFETCH(QString, autoPrint);
        QFETCH(QString, mood);
        QFETCH(QString, incremental);
        QFETCH(std::optional<bool>, expectedAutoPrint);
        QFETCH(PrintProductsNamesMood, expectedMood);
        QFETCH(std::optional<bool>, expectedIncremental);
        RestaurantProvider &provider = restaurant();
        PreferenceItems items;
        // Only the first text is checked, so a row must leave out all three items or none.
        if (!autoPrint.isNull()) {
            items.append({membership + ":autoPrintCustomerReceipt", autoPrint});
            items.append({membership + ":printProductsNamesMood", mood});
            items.append({membership + ":ordersNumbersAreIncremental", incremental});
        }
        TestWait::waitFor(SharedPreferencesController::saveItems(items, &provider), 5s);

        RestaurantProvider fresh;
        TestWait::waitFor(fresh.loadRestaurantData(), 5s);
        QCOMPARE(fresh.autoPrintCustomerReceipt(), expectedAutoPrint);
        QCOMPARE(printProductsNamesMoodIndex(fresh.printProductsNamesMood()),
            printProductsNamesMoodIndex(expectedMood));
        QCOMPARE(fresh.ordersNumbersAreIncremental(), expectedIncremental);
    }

    // Checks both halves of a switch change: the value and its signal appear at once, the stored
    // item some time later.
    void settersStoreTheirSwitches()
    {
        RestaurantProvider &provider = restaurant();
        QSignalSpy changed(&provider, &RestaurantProvider::changed);
        provider.changeAutoPrintCustomerReceipt(false);
        provider.changePrintProductsNamesMood(PrintProductsNamesMood::arabicOnly);
        provider.changeOrdersNumbersAreIncremental(false);
        // Counted before any waiting, so each change must emit exactly once, and before the call
        // returns.
        QCOMPARE(changed.count(), 3);
        // The setters hand back nothing to wait on, so the store is polled until the new text
        // appears or two seconds pass.
        QVERIFY(TestWait::waitUntil(
            [&] { return storedItem(provider, membership + ":ordersNumbersAreIncremental") == "false"; },
            2s));
        QVERIFY(TestWait::waitUntil(
            [&] { return storedItem(provider, membership + ":printProductsNamesMood") == "1"; }, 2s));
        // Read without polling although it was changed first; this relies on its write having
        // landed by the time the two later ones are visible.
        QCOMPARE(storedItem(provider, membership + ":autoPrintCustomerReceipt"), QStringLiteral("false"));
        TestWait::waitFor(provider.saveMenuMoodIndex(3), 5s);
        QCOMPARE(storedItem(provider, membership + ":menuMoodIndex"), QStringLiteral("3"));

        RestaurantProvider fresh;
        TestWait::waitFor(fresh.loadRestaurantData(), 5s);
        QCOMPARE(fresh.autoPrintCustomerReceipt(), std::optional<bool>(false));
        QCOMPARE(printProductsNamesMoodIndex(fresh.printProductsNamesMood()),
            printProductsNamesMoodIndex(PrintProductsNamesMood::arabicOnly));
        QCOMPARE(fresh.ordersNumbersAreIncremental(), std::optional<bool>(false));
        QCOMPARE(TestWait::waitFor(fresh.loadMenuMoodIndex(), 5s), std::optional<int>(3));
    }

    void menuMoodIndexNeedsAWholeNumber_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("integer") << "1" << std::optional<int>(1);
        QTest::newRow("real") << "1.5" << std::optional<int>();
        QTest::newRow("text") << "\"1\"" << std::optional<int>();
        QTest::newRow("garbage") << "{" << std::optional<int>();
        // Beyond the largest 32-bit int, 2147483647. It must read as no value, not as a wrapped or
        // cut-off number.
        QTest::newRow("too large") << "99999999999" << std::optional<int>();
    }

    void menuMoodIndexNeedsAWholeNumber()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<int>, expected);
        RestaurantProvider &provider = restaurant();
        // Writes the raw text straight to the store, since saveMenuMoodIndex takes a number and
        // couldn't produce the malformed rows.
        TestWait::waitFor(
            SharedPreferencesController::saveItem(stored, membership + ":menuMoodIndex", &provider), 5s);
        QCOMPARE(TestWait::waitFor(provider.loadMenuMoodIndex(), 5s), expected);
    }

    void clearKeepsOptionCategoriesExpensesTaxGroupsAndSwitches()
    {
        RestaurantProvider &provider = restaurant();
        fillEveryList(provider);
        // Tokens and used quantities are not part of fillEveryList, so they are set here to give
        // the clear something to remove.
        provider.setNearPayTerminalTokensForTest({{"station", "token"}});
        provider.setUsedQuantitiesForTest({{1, 2}}, {{21, 1}});
        provider.changeAutoPrintCustomerReceipt(false);
        // Created after the setup so that signals from the setters aren't counted. Clearing itself
        // emits none, so listeners don't learn of it through changed.
        QSignalSpy changed(&provider, &RestaurantProvider::changed);
        provider.clearRestaurantData();
        QCOMPARE(changed.count(), 0);
        QVERIFY(!provider.restaurantSettings());
        QVERIFY(provider.paymentMethods().isEmpty());
        QVERIFY(provider.categories().isEmpty());
        QVERIFY(provider.products().isEmpty());
        QVERIFY(provider.supplementaryOptions().isEmpty());
        QVERIFY(provider.tableSections().isEmpty());
        QVERIFY(provider.tables().isEmpty());
        QVERIFY(provider.coupons().isEmpty());
        QVERIFY(provider.appKeys().isEmpty());
        QVERIFY(provider.deliveryWorkers().isEmpty());
        QVERIFY(provider.insurancePots().isEmpty());
        QVERIFY(provider.salesChannels().isEmpty());
        QVERIFY(provider.nearPayTerminalTokens().isEmpty());
        QVERIFY(provider.productUsedQuantity().isEmpty());
        QVERIFY(provider.sizeUsedQuantity().isEmpty());
        // These three lists survive the clear with their single fixture item, so code that clears
        // and then reloads can't assume that every list is empty in between.
        QCOMPARE(provider.supplementaryCategories().size(), 1);
        QCOMPARE(provider.expenditures().size(), 1);
        QCOMPARE(provider.taxGroups().size(), 1);
        // False is not what a missing item loads as, so this shows the switch was kept and not set
        // back to its default.
        QCOMPARE(provider.autoPrintCustomerReceipt(), std::optional<bool>(false));
    }

    void stockCountersFollowTrackedProductsOnly()
    {
        RestaurantProvider &provider = restaurant();
        provider.setListForTest<Product>(listOf<Product>(productsFixture));
        const auto tea = provider.products().at(0);
        const auto cake = provider.products().at(1);
        QVERIFY(tea->isQuantityProduct());
        QSignalSpy changed(&provider, &RestaurantProvider::changed);

        // Uses add up and a negative amount gives stock back: 3 - 1 = 2 used, so Tea's quantity
        // reads 10 - 2 = 8, even through the pointer fetched before the calls.
        provider.productQuantityUsed(*tea, 3);
        provider.productQuantityUsed(*tea, -1);
        QCOMPARE(provider.productUsedQuantity().value(1), 2);
        QCOMPARE(tea->quantity(), 8);

        // A product without a back-end quantity is not tracked.
        QVERIFY(!cake->isQuantityProduct());
        // Size 21 has a quantity of its own, but tracking is decided by the product, so nothing is
        // counted for it.
        provider.productQuantityUsed(*cake, 5, &cake->product_size->first());
        QVERIFY(!provider.sizeUsedQuantity().contains(21));

        // A tracked product's size without an id counts under 0.
        ProductSize noId;
        provider.productQuantityUsed(*tea, 4, &noId);
        QCOMPARE(provider.sizeUsedQuantity().value(0), 4);
        // One signal for each of the four calls, including the one for the untracked cake that
        // counted nothing.
        QCOMPARE(changed.count(), 4);
    }

    void menuGoesToTheDisplayWithTheVatRate()
    {
        RestaurantProvider &provider = restaurant();
        provider.setListForTest<Product>(listOf<Product>(productsFixture));
        provider.setListForTest<SupplementaryOption>(listOf<SupplementaryOption>("[{'id': 5}]"));
        int calls = 0;
        double vat = 0;
        qsizetype productCount = 0;
        // The callback captures this function's locals by reference, so it may only be called
        // while the test is running; cleanup then drops the links that hold it.
        m_links->menuToClient = [&](const QList<std::shared_ptr<Product>> &products,
                                    const QList<std::shared_ptr<SupplementaryOption>> &, double vatRate) {
            ++calls;
            vat = vatRate;
            productCount = products.size();
        };
        provider.sendProductsSettingsToClientScreen();
        QCOMPARE(calls, 1);
        // No settings have been set yet, so the rate sent is the fallback of 15.
        QCOMPARE(vat, 15.0);
        QCOMPARE(productCount, 2);
        provider.setRestaurantSettingsForTest(std::make_shared<const RestaurantSettings>(
            RestaurantSettings::fromJson(parse("{'vat_rate': 5}"))));
        provider.sendProductsSettingsToClientScreen();
        // The rate is looked up at each send, so the new settings take effect without setting the
        // products again.
        QCOMPARE(vat, 5.0);
    }

    // A count of -1 means that the whole reply must be refused; 0 is a valid empty list. The two
    // must stay apart, or a server error would look like an empty catalogue.
    void listReaderIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("count");
        // An id given as text is accepted as well as a number.
        QTest::newRow("list") << "[{'id': 1}, {'id': '2'}]" << 2;
        // An object is read as a list of its values, provided that each value is an item.
        QTest::newRow("object of items") << "{'a': {'id': 1}, 'b': {'id': 2}}" << 2;
        QTest::newRow("empty list") << "[]" << 0;
        QTest::newRow("numbers") << "[1, 2, 3]" << -1;
        QTest::newRow("one number among items") << "[{'id': 1}, 2]" << -1;
        QTest::newRow("item without id") << "[{'id': 1}, {'name': 'x'}]" << -1;
        QTest::newRow("error object") << "{'message': 'Server Error', 'status': false}" << -1;
        // Here the value is itself an object, so being an object isn't enough: without an id it is
        // no item, and the reply is refused.
        QTest::newRow("nested error object") << "{'error': {'code': 500}}" << -1;
        QTest::newRow("number") << "5" << -1;
        QTest::newRow("text") << "\"<html>\"" << -1;
        QTest::newRow("null") << "null" << -1;
        // The id is fine, but the date can't be read, and one item refused by its model refuses
        // the list.
        QTest::newRow("item the model rejects") << "[{'id': 1, 'created_at': 'yesterday'}]" << -1;
    }

    void listReaderIsAllOrNothing()
    {
        QFETCH(QString, reply);
        QFETCH(int, count);
        QString error;
        const auto read = CatalogueListReader::read<Product>(parse(reply), &error);
        // A refusal must also come with an error text, which listOf prints when a fixture fails.
        if (count < 0) {
            QVERIFY(!read);
            QVERIFY(!error.isEmpty());
        } else {
            QVERIFY2(read, qPrintable(error));
            QCOMPARE(read->size(), count);
        }
    }
};

// Runs with a core application and no GUI, which still provides the event loop that asynchronous
// work needs. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(CatalogueServiceTest)
#include "tst_catalogue_service.moc"
