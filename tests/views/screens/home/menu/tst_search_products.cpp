/*
 * Drives the menu's product search dialog through widget events against a fake backend and checks
 * what it shows and what a tap stores. Before each test, or each data row of one, init() logs in,
 * loads the catalogue and puts the home menu on top; the test then calls open() and type() and
 * reads the outcome through resultIds(), groupIds() or the labels themselves. Widgets are found by
 * object name, so renaming one in the dialog breaks these tests. The fixture in m_screen is the
 * one state the methods share.
 */
#include "menu_test_catalogue.h"

#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_filter_builder.h"
#include "data/models/shift.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/search_products_dialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

class SearchProductsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void matching_data();
    void matching();
    void highlightAndClear();
    void tapWithoutOrderCreatesOne();
    void catalogueReloadKeepsTheText();

private:
    void open();
    void type(const QString &text);
    QStringList resultIds() const;
    QStringList groupIds() const;

    std::unique_ptr<ScreenFixture> m_screen;
};

void SearchProductsTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void SearchProductsTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    logIn(*m_screen);
    // Dine-in is off here; tapWithoutOrderCreatesOne counts on a single tap being enough to get an
    // active order.
    load(*m_screen, false, settings(Json {{"activate_dinein", false}}));
    m_screen->useUnsavedShift();
    // The menu goes up last, over a login, catalogue and shift that are already in place.
    AppNavigationHandler::pushPage(new HomeMenu);
    ScreenFixture::settle();
}

void SearchProductsTest::cleanup()
{
    ScreenFixture::end(m_screen, 10s);
}

void SearchProductsTest::open()
{
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("menuSearchButton")), Qt::LeftButton);
    // The dialog need not be up when the click returns, so the top page is polled for up to 5
    // seconds, with a null check for a moment without a page.
    QVERIFY(TestWait::waitUntil(
        [&] { return m_screen->topPage() && m_screen->topPage()->objectName() == "searchProductsDialog"; },
        5s));
    ScreenFixture::settle();
}

void SearchProductsTest::type(const QString &text)
{
    auto *edit = m_screen->find<QLineEdit>(QStringLiteral("search_input"));
    QVERIFY(edit);
    // Test events carry Latin keys only: other letters arrive as typed text.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, c.toLatin1());
        } else {
            // Key code 0 says that no key is known; the edit inserts the event's text instead.
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
        }
    }
    ScreenFixture::settle();
}

QStringList SearchProductsTest::resultIds() const
{
    QStringList ids;
    auto *list = m_screen->find<QWidget>(QStringLiteral("searchResults"));
    // A hidden list counts as no results, so tiles still held by it are not reported.
    if (!list || !list->isVisible()) {
        return ids;
    }
    for (auto *tile : list->findChildren<QAbstractButton *>()) {
        if (tile->objectName().startsWith(QLatin1String("searchResult_"))) {
            // 13 is the length of "searchResult_", so "searchResult_11" gives "11". The ids keep
            // the order of the object tree, and the tests compare that order too.
            ids << tile->objectName().mid(13);
        }
    }
    return ids;
}

QStringList SearchProductsTest::groupIds() const
{
    QStringList ids;
    auto *list = m_screen->find<QWidget>(QStringLiteral("searchResults"));
    if (!list || !list->isVisible()) {
        return ids;
    }
    for (auto *label : list->findChildren<QLabel *>()) {
        if (label->objectName().startsWith(QLatin1String("searchGroup_"))) {
            // 12 is the length of "searchGroup_": "searchGroup_3" gives the category id "3".
            ids << label->objectName().mid(12);
        }
    }
    return ids;
}

void SearchProductsTest::matching_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("count");

    QTest::newRow("English letter, two categories in first-occurrence order")
        << "e" << QStringList {"10", "11", "12", "13", "14", "20"} << QStringList {"3", "4"}
        << "6 عنصر متوفر";
    QTest::newRow("case-sensitive") << "tea" << QStringList {} << QStringList {} << "0 عنصر متوفر";
    QTest::newRow("capitalised") << "Tea" << QStringList {"10"} << QStringList {"3"} << "1 عنصر متوفر";
    QTest::newRow("a leading space matters")
        << " cake" << QStringList {"14"} << QStringList {"3"} << "1 عنصر متوفر";
    QTest::newRow("Arabic name") << "جبن" << QStringList {"20"} << QStringList {"4"} << "1 عنصر متوفر";
    QTest::newRow("no letter matches") << "z" << QStringList {} << QStringList {} << "0 عنصر متوفر";
}

void SearchProductsTest::matching()
{
    QFETCH(QString, text);
    QFETCH(QStringList, results);
    QFETCH(QStringList, groups);
    QFETCH(QString, count);

    open();
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("searchHeading"))->isVisible());
    type(text);
    // The heading quotes the text untrimmed: for " cake" the space stays inside the quotes.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("searchHeading"))->text(),
        QStringLiteral("نتائج البحث عن '%1'").arg(text));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("searchCount"))->text(), count);
    QCOMPARE(resultIds(), results);
    QCOMPARE(groupIds(), groups);
}

void SearchProductsTest::highlightAndClear()
{
    open();
    m_screen->screenshotBothLanguages(QStringLiteral("search-products"), QStringLiteral("empty"));
    type(QStringLiteral("o"));
    auto *coffee = m_screen->find<QAbstractButton>(QStringLiteral("searchResult_11"));
    QVERIFY(coffee);
    // Arabic first: the Arabic name plain, the English one with its first "o" marked.
    auto names = coffee->findChildren<QLabel *>();
    QStringList texts;
    for (auto *label : names) {
        if (label->objectName().startsWith(QLatin1String("searchResultName"))) {
            texts << label->text();
        }
    }
    // Keeps at(0) and at(1) below within range.
    QCOMPARE(texts.size(), 2);
    QVERIFY(!texts.at(0).contains(QLatin1String("FFE5B3")));
    QVERIFY2(texts.at(1).contains(QLatin1String("C<span style=\"background-color: #FFE5B3;\">o</span>ffee")),
        qPrintable(texts.at(1)));
    m_screen->screenshotBothLanguages(QStringLiteral("search-products"), QStringLiteral("results"));
    auto *clear = m_screen->find<QAbstractButton>(QStringLiteral("searchClear"));
    QVERIFY(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("searchHeading"))->isVisible());
    // The pointer found before the click is read again, so the dialog must hide this button, not
    // delete it.
    QVERIFY(!clear->isVisible());
    QVERIFY(resultIds().isEmpty());
}

void SearchProductsTest::tapWithoutOrderCreatesOne()
{
    open();
    type(QStringLiteral("Water"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("searchResult_13")), Qt::LeftButton);
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(TestWait::waitUntil([&] { return bool(operations.activeOrder()); }, 5s));
    QList<RestaurantOrderItem> lines;
    // An active order does not yet mean a stored line, so the table is queried again until a row
    // turns up.
    QVERIFY(TestWait::waitUntil(
        [&] {
            lines = TestWait::waitFor(RestaurantOrderItem().select().toList(), 5s);
            return !lines.isEmpty();
        },
        5s));
    QCOMPARE(lines.first().product_id, std::optional<qint64>(13));
    QCOMPARE(lines.first().restaurantOrderId, operations.activeOrder()->restaurantOrder().id);
    // The tap must also have closed the dialog, leaving the menu on top.
    QCOMPARE(m_screen->topPage()->objectName(), QStringLiteral("homeMenu"));
}

void SearchProductsTest::catalogueReloadKeepsTheText()
{
    open();
    type(QStringLiteral("Te"));
    QCOMPARE(resultIds(), QStringList {"10"});
    // A reload brings a second match while the dialog is open.
    Json list = products(false);
    // "Green Tea" holds "Te" in its second word, so the text already typed must now match it as
    // well as product 10.
    list.push_back(Json::parse(R"({"id": 15, "category_id": 3, "ar_name": "شاي أخضر", "en_name": "Green Tea",
        "product_type": "manufactured", "discounted_price": 6, "image": ""})"));
    // The new reply has to be in place before loadProducts() asks for it.
    m_screen->backend().setReply("GET", "/api/v1/cashier/products", FakeReply::json(list));
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadProducts(), 10s));
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLineEdit>(QStringLiteral("search_input"))->text(), QStringLiteral("Te"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(resultIds(), (QStringList {"10", "15"}));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("searchCount"))->text(), QStringLiteral("2 عنصر متوفر"));
}

// The Q_OBJECT class lives in this .cpp, so its moc output is included below, after the class
// definition.
QTEST_MAIN(SearchProductsTest)
#include "tst_search_products.moc"
