/*
 * Tests the dialog that picks size, options, weight, quantity and notes for an order line, both
 * for a new line and for editing an existing one. init() loads a small catalogue from a fake
 * backend; a test then makes an order with newOrder(), perhaps a line with addLine(), opens the
 * dialog with show() and taps widgets by object name. Results are checked on screen, in the line
 * controller and in the stored rows read by lines() and optionRows(). Done closes the dialog while
 * its order work may still run, so tests that read rows after it first join the running tasks or
 * wait for the resulting alert.
 */
#include "menu_test_catalogue.h"

#include "data/models/product.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_filter_builder.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_item_supplementary_option_filter_builder.h"
#include "data/models/sales_channel.h"
#include "data/models/shift.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/supplementary_and_sizes_dialog.h"
#include "views/screens/home/receipt/receipt_item.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/stock_label.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

namespace {
// Burger (40): options over three categories and one unknown, mentioned in
// another order than the category list; fries (41): 3 in stock; coffee
// (11): two sizes; cheese (20): sold by the gram; water (13): nothing to choose.
Json products()
{
    // The array positions matter: editedLineWhoseChoicesLeftTheCatalogue takes the coffee as
    // element 2 and its small size as element 0. The expected amounts come from these prices plus
    // 15 percent tax, so the burger's 20 is shown as 23 and the small coffee's 9.99 as 11.49. Only
    // the small coffee has a price of its own for sales channel 7.
    return Json::parse(R"([
        {"id": 40, "category_id": 4, "ar_name": "برجر", "en_name": "Burger", "product_type": "manufactured",
         "final_price": 22, "discounted_price": 20, "image": ""},
        {"id": 41, "category_id": 4, "ar_name": "بطاطس", "en_name": "Fries", "product_type": "inventory_based",
         "quantity": 3, "discounted_price": 5, "image": ""},
        {"id": 11, "category_id": 3, "ar_name": "قهوة", "en_name": "Coffee", "product_type": "manufactured",
         "quantity": 3, "final_price": 10, "discounted_price": 9.99, "image": "",
         "product_size": [
            {"id": 101, "product_id": 11, "ar_size": "صغير", "en_size": "Small", "final_price": 10,
             "discounted_price": 9.99, "quantity": 4,
             "product_sales_channels": [{"sales_channel_id": 7, "discounted_price": 9}]},
            {"id": 102, "product_id": 11, "ar_size": "كبير", "en_size": "Large", "final_price": 15,
             "discounted_price": 14}]},
        {"id": 20, "category_id": 4, "ar_name": "جبن", "en_name": "Cheese", "product_type": "weight_based",
         "final_price": 0.06, "discounted_price": 0.05, "image": ""},
        {"id": 13, "category_id": 3, "ar_name": "ماء", "en_name": "Water", "product_type": "manufactured",
         "discounted_price": 2, "image": ""}
    ])");
}

// Covers the limit cases: Sauces has a maximum and no minimum, Bread a minimum and no maximum, and
// Toppings an explicit minimum of 0, which must be told apart from a missing one. Category 99,
// used by option 506, is left out on purpose of this list so that the option has no known group.
Json supplementaryCategories()
{
    return Json::parse(R"([
        {"id": 60, "ar_name": "صوصات", "en_name": "Sauces", "maximum_quantity": 1},
        {"id": 61, "ar_name": "خبز", "en_name": "Bread", "minimum_quantity": 2},
        {"id": 62, "ar_name": "إضافات", "en_name": "Toppings", "minimum_quantity": 0, "maximum_quantity": 3}
    ])");
}

// The order is part of the test data. For the burger the categories are first mentioned as 61, 60,
// 62, 99, which is the group order expected on screen. The pickles (506) must stay at index 6,
// where a later test erases them, and init() checks the total of 8.
Json supplementaryOptions()
{
    return Json::parse(R"([
        {"id": 503, "supplementary_option_id": 3, "product_id": 40, "supplementary_category_id": 61,
         "supplementary_option_name": "خبز أبيض", "supplementary_option_en_name": "White bread", "price": 2},
        {"id": 501, "supplementary_option_id": 1, "product_id": 40, "supplementary_category_id": 60,
         "supplementary_option_name": "كاتشب", "supplementary_option_en_name": "Ketchup", "price": 1},
        {"id": 507, "supplementary_option_id": 7, "product_id": 41, "supplementary_category_id": 62,
         "supplementary_option_name": "ملح", "supplementary_option_en_name": "Salt", "price": 1},
        {"id": 505, "supplementary_option_id": 5, "product_id": 40, "supplementary_category_id": 62,
         "supplementary_option_name": "شريحة جبن", "supplementary_option_en_name": "Cheese slice", "price": 0.33},
        {"id": 502, "supplementary_option_id": 2, "product_id": 40, "supplementary_category_id": 60,
         "supplementary_option_name": "مايونيز", "supplementary_option_en_name": "Mayo", "price": 1.5},
        {"id": 504, "supplementary_option_id": 4, "product_id": 40, "supplementary_category_id": 61,
         "supplementary_option_name": "خبز أسمر", "supplementary_option_en_name": "Brown bread", "price": 2.35},
        {"id": 506, "supplementary_option_id": 6, "product_id": 40, "supplementary_category_id": 99,
         "supplementary_option_name": null, "supplementary_option_en_name": "Pickles", "price": 0.5},
        {"id": 508, "supplementary_option_id": 8, "product_id": 20, "supplementary_category_id": 62,
         "supplementary_option_name": "زيتون", "supplementary_option_en_name": "Olives", "price": 1}
    ])");
}

// The expected content of one stored option row. The two ids differ: optionId is the option itself
// and productOptionId its link to a product, so ketchup on the burger is 1 and 501. The price is
// the catalogue price before tax, as stored.
struct OptionRow
{
    qint64 optionId;
    qint64 productOptionId;
    qint64 quantity;
    double price;
};
} // namespace

Q_DECLARE_METATYPE(QList<OptionRow>)

class SupplementaryAndSizesDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupsFollowFirstMention();
    void maximumOneRefusesASecondOption();
    void doneRefusals_data();
    void doneRefusals();
    void newLineIsStoredExactly();
    void sizesPricesAndStock_data();
    void sizesPricesAndStock();
    void stockLimitsThePlusButton_data();
    void stockLimitsThePlusButton();
    void plainLineEditPassesQuantityAndNotes();
    void editedLineWhoseChoicesLeftTheCatalogue();
    void weightLineIsStoredExactly();
    void editedLineCountsAsOneAndTapsLowerIt();
    void refusedLineUpdateIsShown_data();
    void refusedLineUpdateIsShown();
    void localTimeIsCheckedForANewLineOnly();
    void outsideTapAndCloseChangeNothing();
    void pointerAndSideFollowTheLine();
    void receiptLineTapOpensTheEdit();
    void screenshots();

private:
    std::shared_ptr<Product> product(qint64 id) const;
    std::shared_ptr<RestaurantOrderController> newOrder(std::optional<qint64> salesChannelId = std::nullopt);
    std::shared_ptr<RestaurantOrderItemController> addLine(
        const std::shared_ptr<RestaurantOrderController> &order, qint64 productId, qint64 quantity,
        QList<QPair<qint64, qint64>> options = {}, std::optional<QString> notes = std::nullopt);
    SupplementaryAndSizesDialog *show(SupplementaryAndSizesDialog *dialog);
    void typeWeight(const QString &digits);
    bool chosen(const QString &row) const;
    QString amountOf(const QString &name) const;
    QStringList failAlerts() const;
    bool topIs(const QString &name) const;
    QList<RestaurantOrderItem> lines() const;
    QList<RestaurantOrderItemSupplementaryOption> optionRows() const;
    void compareOptionRows(const QList<OptionRow> &expected) const;

    // Built anew by init() for each test and each data row. The tests count on starting without
    // stored lines, for instance where they expect lines() to hold exactly one.
    std::unique_ptr<ScreenFixture> m_screen;
};

void SupplementaryAndSizesDialogTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

// Sets up the state the tests start from. The replies are registered before the loads that fetch
// them, and the base page goes up last, so that "basePage" on top later means that the dialog has
// closed.
void SupplementaryAndSizesDialogTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // Ten minutes outlasts a test, so an alert raised early is still there when failAlerts()
    // collects the texts.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    logIn(*m_screen);
    FakeBackend &backend = m_screen->backend();
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    backend.setReply("GET", "/api/v1/categories", FakeReply::json(categories()));
    backend.setReply("GET", "/api/v1/cashier/products", FakeReply::json(products()));
    backend.setReply("GET", "/api/v1/generalSettings", FakeReply::json(settings()));
    backend.setReply("GET", "/api/v1/supplementary", FakeReply::json(supplementaryCategories()));
    backend.setReply(
        "GET", "/api/v1/cashier/productSupplementaries", FakeReply::json(supplementaryOptions()));
    // The loads yield an optional error, so the negation means success. A failure ends init()
    // here, before a test could run on half a catalogue.
    QVERIFY(!TestWait::waitFor(restaurant.loadCategories(), 10s));
    QVERIFY(!TestWait::waitFor(restaurant.loadProducts(), 10s));
    QVERIFY(!TestWait::waitFor(restaurant.loadSettings(), 10s));
    QVERIFY(!TestWait::waitFor(restaurant.loadSupplementaryCategories(), 10s));
    QVERIFY(!TestWait::waitFor(restaurant.loadSupplementaryOptions(), 10s));
    // Confirms that all options arrived, including 506 with its unknown category and its null
    // Arabic name.
    QCOMPARE(restaurant.supplementaryOptions().size(), 8);
    m_screen->useUnsavedShift();
    m_screen->pushBasePage(QStringLiteral("basePage"));
}

void SupplementaryAndSizesDialogTest::cleanup()
{
    ScreenFixture::end(m_screen, 10s);
}

// Looks the product up in the provider's current list, so after a reload the same id gives the
// reloaded product. An unknown id gives null.
std::shared_ptr<Product> SupplementaryAndSizesDialogTest::product(qint64 id) const
{
    for (const auto &candidate : m_screen->context().read<RestaurantProvider>().products()) {
        if (candidate->id == id) {
            return candidate;
        }
    }
    return nullptr;
}

// Creates a takeaway order, makes it the active one and returns its controller. With a sales
// channel id the channel object carries nothing but that id, which is enough to select the channel
// prices. A refusal is only logged; the caller then gets whatever activeOrder() holds.
std::shared_ptr<RestaurantOrderController> SupplementaryAndSizesDialogTest::newOrder(
    std::optional<qint64> salesChannelId)
{
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    std::optional<SalesChannel> channel;
    if (salesChannelId) {
        channel = SalesChannel();
        channel->id = salesChannelId;
    }
    const auto error = TestWait::waitFor(
        operations.createNewOrderAndMakeItActive(OrderDiningType::takeAway, channel, true, std::nullopt),
        10s);
    if (error) {
        qWarning() << "order refused" << *error;
    }
    return operations.activeOrder();
}

// Adds a line without going through the dialog, so that edit tests have something to open. The
// pairs are product option id and count, such as {501, 3} for three ketchups, and keep their
// order. An id that the loaded options do not contain is dropped without a message. Returns null
// if the order refuses the line.
std::shared_ptr<RestaurantOrderItemController> SupplementaryAndSizesDialogTest::addLine(
    const std::shared_ptr<RestaurantOrderController> &order, qint64 productId, qint64 quantity,
    QList<QPair<qint64, qint64>> options, std::optional<QString> notes)
{
    QList<SupplementaryOptionChoice> choices;
    for (const auto &[id, count] : options) {
        for (const auto &option : m_screen->context().read<RestaurantProvider>().supplementaryOptions()) {
            if (option->id == id) {
                choices.append(SupplementaryOptionChoice {*option, count});
            }
        }
    }
    // No size is passed, so a line with a size has to be added by calling the provider directly,
    // as the coffee is in a later test.
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    const auto error
        = TestWait::waitFor(operations.addProductToOrder(std::move(notes), order, product(productId),
                                std::nullopt, quantity, choices, std::nullopt),
            10s);
    if (error) {
        qWarning() << "line refused" << *error;
        return nullptr;
    }
    // Takes the newest line to be the last item of the order.
    return order->items.last();
}

// Puts the dialog on top and returns the same pointer, which lets a test create and show it in one
// expression. Tests that use the dialog after it may have closed hold it in a QPointer.
SupplementaryAndSizesDialog *SupplementaryAndSizesDialogTest::show(SupplementaryAndSizesDialog *dialog)
{
    // The push is started detached so that the test can go on tapping instead of waiting for it to
    // finish. The dialog is passed as a parameter, not captured: parameters are copied into the
    // coroutine frame, while captures would end with the temporary lambda.
    startDetached(
        [](QWidget *shown) -> QCoro::Task<> {
            co_await AppNavigationHandler::pushDialog(shown, true, QColor(0, 0, 0, 77));
        }(dialog),
        QStringLiteral("the options dialog"));
    ScreenFixture::settle();
    return dialog;
}

// Taps one on-screen number key per character, so "0250" is four taps and the leading zero really
// reaches the dialog. The weight page must be the current one.
void SupplementaryAndSizesDialogTest::typeWeight(const QString &digits)
{
    for (const QChar digit : digits) {
        m_screen->click(QStringLiteral("numberKey_") + digit);
    }
}

// A missing row also gives false. Where a test must tell an unchosen row from an absent one, it
// looks the widget up separately.
bool SupplementaryAndSizesDialogTest::chosen(const QString &row) const
{
    auto *button = m_screen->find<QAbstractButton>(row);
    return button && button->isChecked();
}

// Gives an empty string both for a missing and for a hidden amount, so comparing with QString()
// means that no price is to be seen.
QString SupplementaryAndSizesDialogTest::amountOf(const QString &name) const
{
    auto *amount = m_screen->find<RiyalMoneyAmount>(name);
    return amount && amount->isVisible() ? amount->text() : QString();
}

// Searches all widgets of the application, since alerts need not be children of the dialog. The
// order of allWidgets() is not defined, so whole lists are compared only where a single alert is
// expected.
QStringList SupplementaryAndSizesDialogTest::failAlerts() const
{
    QStringList texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *alert = qobject_cast<AlertBox *>(widget);
        if (alert && alert->objectName() == QLatin1String("failAlert")) {
            texts << alert->text();
        }
    }
    return texts;
}

// Waits up to 5 seconds for the named page and returns as soon as it is on top. It therefore
// proves that a page arrives, not that it stays: to show that nothing opened, let the events
// settle first.
bool SupplementaryAndSizesDialogTest::topIs(const QString &name) const
{
    return TestWait::waitUntil(
        [&] { return m_screen->topPage() && m_screen->topPage()->objectName() == name; }, 5s);
}

// Reads the stored lines of all orders, not just the active one. Tests that take first() rely on
// having a single line.
QList<RestaurantOrderItem> SupplementaryAndSizesDialogTest::lines() const
{
    return TestWait::waitFor(RestaurantOrderItem().select().toList(), 10s);
}

QList<RestaurantOrderItemSupplementaryOption> SupplementaryAndSizesDialogTest::optionRows() const
{
    return TestWait::waitFor(RestaurantOrderItemSupplementaryOption().select().toList(), 10s);
}

// Compares the stored option rows by position, so the expected list has to follow the order in
// which they were chosen. The rows must all belong to the first stored line, and carry 15 percent
// tax and no tobacco tax.
void SupplementaryAndSizesDialogTest::compareOptionRows(const QList<OptionRow> &expected) const
{
    const QList<RestaurantOrderItemSupplementaryOption> rows = optionRows();
    // A different count ends the method here, so the loop cannot index past the expected list.
    QCOMPARE(rows.size(), expected.size());
    const std::optional<qint64> lineId = lines().first().id;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).restaurantOrderItemId, lineId);
        QCOMPARE(rows.at(i).supplementary_option_id, std::optional<qint64>(expected.at(i).optionId));
        QCOMPARE(rows.at(i).product_supplementary_id, std::optional<qint64>(expected.at(i).productOptionId));
        QCOMPARE(rows.at(i).quantity, std::optional<qint64>(expected.at(i).quantity));
        QCOMPARE(rows.at(i).price, std::optional<double>(expected.at(i).price));
        QCOMPARE(rows.at(i).tax_value, std::optional<double>(15));
        QCOMPARE(rows.at(i).tobacco_tax_value, std::optional<double>(0));
    }
}

// Checks the layout of the options: groups in the order in which the product's options first name
// them, not in the order of the category list, which starts with Sauces. The positions are read
// from the screen, as y coordinates within the top page that must not decrease.
void SupplementaryAndSizesDialogTest::groupsFollowFirstMention()
{
    newOrder();
    show(SupplementaryAndSizesDialog::newItem(product(40)));
    QVERIFY(topIs(QStringLiteral("supplementaryAndSizesDialog")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("noSizes"))->text(), QStringLiteral("لا يوجد أحجام"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("supplementariesHeading"))->text(),
        QStringLiteral("الإضافات (على الطلب الواحد)"));
    // Bread first (the first option names it), then sauces, toppings and the
    // options of an unknown category.
    QList<int> headerRows;
    for (const char *name : {"groupName_61", "groupName_60", "groupName_62", "groupName_0"}) {
        auto *label = m_screen->find<QLabel>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        headerRows << label->mapTo(m_screen->topPage(), QPoint()).y();
    }
    QVERIFY(std::is_sorted(headerRows.begin(), headerRows.end()));
    QList<int> optionRows;
    for (const char *name : {"optionRow_503", "optionRow_504", "optionRow_501", "optionRow_502",
             "optionRow_505", "optionRow_506"}) {
        auto *row = m_screen->find<QWidget>(QString::fromLatin1(name));
        QVERIFY2(row, name);
        optionRows << row->mapTo(m_screen->topPage(), QPoint()).y();
    }
    // 504 comes sixth in the data but second here: it joins the Bread group that 503 opened.
    QVERIFY(std::is_sorted(optionRows.begin(), optionRows.end()));
    // Sorted headers and sorted rows alone would also allow all headers above all rows. This
    // places the Sauces header between the last bread and the first sauce.
    QVERIFY(headerRows.at(1) > optionRows.at(1) && headerRows.at(1) < optionRows.at(2));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("groupName_61"))->text(), QStringLiteral("خبز"));
    // Category 99 is not in the loaded list, so its options fall under group 0 with a blank name.
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("groupName_0"))->text(), QStringLiteral(" "));
    // The required group carries the star; a minimum of 0 shows without it.
    QVERIFY(m_screen->find<QLabel>(QStringLiteral("groupRequired_61")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("groupMinimum_61"))->text(), QStringLiteral("حد ادنى: 2"));
    QVERIFY(!m_screen->find<QLabel>(QStringLiteral("groupRequired_62")));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("groupMinimum_62"))->text(), QStringLiteral("حد ادنى: 0"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("groupMaximum_62"))->text(), QStringLiteral("حد اقصى: 3"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("groupMaximum_60"))->text(), QStringLiteral("حد اقصى: 1"));
    QVERIFY(!m_screen->find<QLabel>(QStringLiteral("groupMinimum_60")));
    // The Arabic name of 506 is null. The screen is in Arabic, so the name stays blank instead of
    // showing "Pickles".
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("optionRow_506_name"))->text(), QStringLiteral(" "));
    // 2.35 with 15 percent tax is 2.7025, rounded to 2.70.
    QCOMPARE(amountOf(QStringLiteral("optionAmount_504")), RiyalMoneyAmount::amountText(2.70, true));
    // Fries have no other option than their own.
    AppNavigationHandler::popPage();
    show(SupplementaryAndSizesDialog::newItem(product(41)));
    QVERIFY(m_screen->find<QWidget>(QStringLiteral("optionRow_507")));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("optionRow_503")));
}

// Sauces allow one option. A second one is refused with an alert and does not replace the first;
// the first has to be tapped off before the other can be chosen.
void SupplementaryAndSizesDialogTest::maximumOneRefusesASecondOption()
{
    newOrder();
    show(SupplementaryAndSizesDialog::newItem(product(40)));
    m_screen->click(QStringLiteral("optionRow_501"));
    QVERIFY(chosen(QStringLiteral("optionRow_501")));
    m_screen->click(QStringLiteral("optionRow_502"));
    QCOMPARE(failAlerts(), QStringList {QStringLiteral("لا يمكن تجاوز الحد الأقصى")});
    QVERIFY(!chosen(QStringLiteral("optionRow_502")));
    QVERIFY(chosen(QStringLiteral("optionRow_501")));
    m_screen->click(QStringLiteral("optionRow_501"));
    QVERIFY(!chosen(QStringLiteral("optionRow_501")));
    m_screen->click(QStringLiteral("optionRow_502"));
    QVERIFY(chosen(QStringLiteral("optionRow_502")));
    // Still the one alert from the refused tap: taking back and choosing again raised none.
    QCOMPARE(failAlerts().size(), 1);
}

void SupplementaryAndSizesDialogTest::doneRefusals_data()
{
    QTest::addColumn<qint64>("productId");
    // Taps before Done; "w:<digits>" types a weight on the weight page.
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QString>("alert");

    // The weight is checked although no page was touched: a weight product cannot be added with
    // the weight left open.
    QTest::newRow("weight product without a weight")
        << qint64(20) << QStringList {} << "يجب إضافة وزن المنتج";
    QTest::newRow("weight of 0 grams") << qint64(20) << QStringList {"w:00"} << "يجب إضافة وزن المنتج";
    // Twenty nines exceed the largest 64-bit number, which has 19 digits, so the typed text has no
    // value as qint64 and must be handled like a missing weight.
    QTest::newRow("twenty nines are no weight")
        << qint64(20) << QStringList {QStringLiteral("w:") + QString(20, QLatin1Char('9'))}
        << "يجب إضافة وزن المنتج";
    QTest::newRow("sizes without a size") << qint64(11) << QStringList {} << "يجب اختيار حجم المنتج";
    QTest::newRow("minimum 2, none chosen") << qint64(40) << QStringList {} << "يجب إكمال إضافة الإضافات";
    // Two options are chosen, but 501 is a sauce. Only 503 counts towards the two breads.
    QTest::newRow("minimum 2, one chosen")
        << qint64(40) << QStringList {"optionRow_503", "optionRow_501"} << "يجب إكمال إضافة الإضافات";
    QTest::newRow("minimum 2, chosen once each, then one taken back")
        << qint64(40) << QStringList {"optionRow_503", "optionRow_504", "optionRow_504"}
        << "يجب إكمال إضافة الإضافات";
}

// Taps Done on a choice that is incomplete in one way per row and expects one alert, the dialog
// still open and nothing stored.
void SupplementaryAndSizesDialogTest::doneRefusals()
{
    QFETCH(qint64, productId);
    QFETCH(QStringList, taps);
    QFETCH(QString, alert);

    newOrder();
    QPointer<SupplementaryAndSizesDialog> dialog
        = show(SupplementaryAndSizesDialog::newItem(product(productId)));
    for (const QString &tap : taps) {
        if (tap.startsWith(QLatin1String("w:"))) {
            typeWeight(tap.mid(2));
        } else {
            m_screen->click(tap);
        }
    }
    m_screen->click(QStringLiteral("supplementaryDone"));
    QCOMPARE(failAlerts(), QStringList {alert});
    QVERIFY(topIs(QStringLiteral("supplementaryAndSizesDialog")));
    // Nothing was started: the refusal comes before any order operation.
    QCOMPARE(lines().size(), 0);
    // The QPointer would be null if the refused Done had destroyed the dialog.
    QVERIFY(dialog);
}

// Follows a new line from the taps to the stored rows. The shown price includes tax: 20 becomes
// 23, and the options 2.35, 2, 1 and 0.33 become 2.70, 2.30, 1.15 and 0.38 after rounding. That is
// 29.53 for one and 88.59 for three. The rows keep the untaxed prices and the tax rate apart, so
// the same line is stored with 20, 15 and a quantity of 3.
void SupplementaryAndSizesDialogTest::newLineIsStoredExactly()
{
    const auto order = newOrder();
    QPointer<SupplementaryAndSizesDialog> dialog = show(SupplementaryAndSizesDialog::newItem(product(40)));
    // 504 is tapped before 503 although it stands below it, which shows at the end that the rows
    // are stored in tap order.
    for (const char *row : {"optionRow_504", "optionRow_503", "optionRow_501", "optionRow_505"}) {
        m_screen->click(QString::fromLatin1(row));
    }
    m_screen->click(QStringLiteral("supplementaryPlus"));
    m_screen->click(QStringLiteral("supplementaryPlus"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("supplementaryQuantity"))->text(), QStringLiteral("3"));
    // Each option is rounded per unit, then the sum is times the quantity:
    // (23 + 2.70 + 2.30 + 1.15 + 0.38) x 3, not 88.60 from unrounded options.
    QVERIFY(qFuzzyCompare(dialog->currentPrice().value(), 88.59));
    QCOMPARE(
        amountOf(QStringLiteral("supplementaryCurrentPrice")), RiyalMoneyAmount::amountText(88.59, true));
    // Moving to the notes page and back must keep what was chosen on the first page, and the notes
    // must survive the way back as well.
    m_screen->click(QStringLiteral("supplementaryPage_notes"));
    auto *notes = m_screen->find<QPlainTextEdit>(QStringLiteral("notes_input"));
    QVERIFY(notes);
    QTest::keyClicks(notes, QStringLiteral("no onions"));
    // The choices survive the page change.
    m_screen->click(QStringLiteral("supplementaryPage_sizesAndOptions"));
    QVERIFY(chosen(QStringLiteral("optionRow_504")));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    // The dialog has closed: what it started is all that is left to finish.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    const QList<RestaurantOrderItem> stored = lines();
    QCOMPARE(stored.size(), 1);
    const RestaurantOrderItem &line = stored.first();
    QCOMPARE(line.restaurantOrderId, order->restaurantOrder().id);
    QCOMPARE(line.product_id, std::optional<qint64>(40));
    QCOMPARE(line.quantity, std::optional<qint64>(3));
    QCOMPARE(line.price, std::optional<double>(20));
    QCOMPARE(line.original_price, std::optional<double>(22));
    QCOMPARE(line.tax_value, std::optional<double>(15));
    QCOMPARE(line.notes, std::optional<QString>(QStringLiteral("no onions")));
    // The burger has neither sizes nor a weight, so both columns must be empty rather than 0.
    QCOMPARE(line.size_id, std::optional<qint64>());
    QCOMPARE(line.weight_in_grams, std::optional<qint64>());
    QCOMPARE(line.category_id, std::optional<qint64>(4));
    // One unit per option, although the line has a quantity of 3: the option quantity is per item
    // and is not multiplied when stored.
    compareOptionRows({{4, 504, 1, 2.35}, {3, 503, 1, 2}, {1, 501, 1, 1}, {5, 505, 1, 0.33}});
    QVERIFY(failAlerts().isEmpty());
}

void SupplementaryAndSizesDialogTest::sizesPricesAndStock_data()
{
    QTest::addColumn<bool>("channel");
    QTest::addColumn<double>("smallPrice");
    QTest::addColumn<bool>("crossedOut");
    QTest::addColumn<double>("storedPrice");
    QTest::addColumn<double>("storedOriginalPrice");

    // Small coffee without a channel: 9.99 with tax is 11.4885, shown as 11.49, next to the
    // crossed-out 10 that becomes 11.50. The untaxed 9.99 and 10 are stored.
    QTest::newRow("no channel: list price crossed out") << false << 11.49 << true << 9.99 << 10.0;
    // The channel price of 9 is shown as 10.35 and replaces both prices in the stored line, so
    // there is no higher price left to cross out.
    QTest::newRow("channel price, nothing crossed out") << true << 10.35 << false << 9.0 << 9.0;
}

// Walks through the sizes of the coffee: no size, small, large, and small again, then stores the
// line. Price and stock follow the chosen size, not the product.
void SupplementaryAndSizesDialogTest::sizesPricesAndStock()
{
    QFETCH(bool, channel);
    QFETCH(double, smallPrice);
    QFETCH(bool, crossedOut);
    QFETCH(double, storedPrice);
    QFETCH(double, storedOriginalPrice);

    newOrder(channel ? std::optional<qint64>(7) : std::nullopt);
    QPointer<SupplementaryAndSizesDialog> dialog = show(SupplementaryAndSizesDialog::newItem(product(11)));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("noExtras"))->text(), QStringLiteral("لا يوجد إضافات"));
    QCOMPARE(amountOf(QStringLiteral("sizePrice_101")), RiyalMoneyAmount::amountText(smallPrice, true));
    // When nothing is crossed out the amount may be missing or hidden; amountOf() gives an empty
    // string for both.
    QCOMPARE(amountOf(QStringLiteral("sizeOriginalPrice_101")),
        crossedOut ? RiyalMoneyAmount::amountText(11.5, true) : QString());
    QCOMPARE(m_screen->find<StockLabel>(QStringLiteral("sizeStock_101"))->quantity(), 4);
    QVERIFY(!m_screen->find<StockLabel>(QStringLiteral("sizeStock_102")));
    // No size yet: no price, no stock limit.
    QVERIFY(!dialog->currentPrice());
    QCOMPARE(amountOf(QStringLiteral("supplementaryCurrentPrice")), QString());
    QVERIFY(m_screen->find<QAbstractButton>(QStringLiteral("supplementaryPlus"))->isEnabled());
    QVERIFY(!m_screen->find<StockLabel>(QStringLiteral("supplementaryStock"))->isVisible());
    m_screen->click(QStringLiteral("sizeRow_101"));
    // A second tap on the chosen size leaves it chosen. Sizes differ in this from options, where
    // another tap takes one back.
    m_screen->click(QStringLiteral("sizeRow_101"));
    QVERIFY(chosen(QStringLiteral("sizeRow_101")));
    QCOMPARE(amountOf(QStringLiteral("supplementaryCurrentPrice")),
        RiyalMoneyAmount::amountText(smallPrice, true));
    auto *stock = m_screen->find<StockLabel>(QStringLiteral("supplementaryStock"));
    QVERIFY(stock->isVisible());
    // 4 small ones in stock less the one being ordered. The product's own quantity of 3 would have
    // given 2.
    QCOMPARE(stock->quantity(), 3);
    // The large size has no quantity in the data. The label then shows -1, as if 0 were in stock
    // and one were taken, and plus is disabled; the product's 3 is not used in its place.
    m_screen->click(QStringLiteral("sizeRow_102"));
    QVERIFY(!chosen(QStringLiteral("sizeRow_101")));
    // The large size keeps no stock of its own.
    QCOMPARE(stock->quantity(), -1);
    QVERIFY(!m_screen->find<QAbstractButton>(QStringLiteral("supplementaryPlus"))->isEnabled());
    // Back to the small size, since its price and id are what the stored line is compared with.
    m_screen->click(QStringLiteral("sizeRow_101"));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    // The dialog has closed: what it started is all that is left to finish.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    const RestaurantOrderItem line = lines().first();
    QCOMPARE(line.size_id, std::optional<qint64>(101));
    QCOMPARE(line.price, std::optional<double>(storedPrice));
    QCOMPARE(line.original_price, std::optional<double>(storedOriginalPrice));
    QCOMPARE(line.quantity, std::optional<qint64>(1));
    QCOMPARE(optionRows().size(), 0);
}

void SupplementaryAndSizesDialogTest::stockLimitsThePlusButton_data()
{
    // 0: a new line; otherwise the quantity of the edited line.
    QTest::addColumn<qint64>("lineQuantity");
    // The stock label at opening and after each plus while it is enabled.
    QTest::addColumn<QList<qint64>>("labels");

    // The label shows what is left after this line: with 3 in stock and a new line of one it
    // starts at 2.
    QTest::newRow("new line, 3 left") << qint64(0) << QList<qint64> {2, 1, 0};
    QTest::newRow("edited line of 2, 1 left") << qint64(2) << QList<qint64> {1, 0};
    // The line already takes the whole stock, so plus is disabled from the start and the label is
    // never seen above 0 before minus is tapped.
    QTest::newRow("edited line of 3, none left") << qint64(3) << QList<qint64> {0};
}

// Taps plus until it is disabled, recording the stock label on the way, then taps minus down to
// the lower bound. The stock limit covers the whole line, so an edited line's own quantity counts
// against the 3 in stock.
void SupplementaryAndSizesDialogTest::stockLimitsThePlusButton()
{
    QFETCH(qint64, lineQuantity);
    QFETCH(QList<qint64>, labels);

    const auto order = newOrder();
    if (lineQuantity) {
        const auto line = addLine(order, 41, lineQuantity);
        QVERIFY(line);
        show(SupplementaryAndSizesDialog::updateItem(
            order, product(41), line, line->supplementaryOptions, std::nullopt));
    } else {
        show(SupplementaryAndSizesDialog::newItem(product(41)));
    }
    auto *plus = m_screen->find<QAbstractButton>(QStringLiteral("supplementaryPlus"));
    auto *stock = m_screen->find<StockLabel>(QStringLiteral("supplementaryStock"));
    QVERIFY(stock->isVisible());
    QList<qint64> shown {stock->quantity()};
    // The second condition ends the loop one step past the expected list if plus never gets
    // disabled, so the comparison fails instead of the loop running on.
    while (plus->isEnabled() && shown.size() <= labels.size()) {
        m_screen->click(QStringLiteral("supplementaryPlus"));
        shown << stock->quantity();
    }
    QCOMPARE(shown, labels);
    QVERIFY(!plus->isEnabled());
    // The highest quantity reached: the starting one plus one per tap. The new line gives 1 + 3 -
    // 1 and the line of two 2 + 2 - 1, in both cases the stock of 3.
    const qint64 top = std::max<qint64>(lineQuantity, 1) + labels.size() - 1;
    // The click goes to the disabled button, and the quantity must stay where it is.
    QTest::mouseClick(plus, Qt::LeftButton);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("supplementaryQuantity"))->text(), QString::number(top));
    // Minus never goes below 1 and gives the stock back.
    for (qint64 i = 0; i < top + 1; ++i) {
        m_screen->click(QStringLiteral("supplementaryMinus"));
    }
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("supplementaryQuantity"))->text(), QStringLiteral("1"));
    QVERIFY(plus->isEnabled());
}

// Edits a line of a product without sizes or options. The dialog must still open, show both empty
// texts and pass on the new quantity and notes.
void SupplementaryAndSizesDialogTest::plainLineEditPassesQuantityAndNotes()
{
    const auto order = newOrder();
    const auto line = addLine(order, 13, 1);
    QVERIFY(line);
    show(
        SupplementaryAndSizesDialog::updateItem(order, product(13), line, line->supplementaryOptions, 120.0));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("noSizes"))->text(), QStringLiteral("لا يوجد أحجام"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("noExtras"))->text(), QStringLiteral("لا يوجد إضافات"));
    m_screen->click(QStringLiteral("supplementaryPlus"));
    m_screen->click(QStringLiteral("supplementaryPage_notes"));
    QTest::keyClicks(m_screen->find<QPlainTextEdit>(QStringLiteral("notes_input")), QStringLiteral("cold"));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    // The dialog is gone before the update need be finished, so the rows are read after the
    // running tasks are joined.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    const RestaurantOrderItem stored = lines().first();
    QCOMPARE(stored.quantity, std::optional<qint64>(2));
    QCOMPARE(stored.notes, std::optional<QString>(QStringLiteral("cold")));
    QCOMPARE(stored.price, std::optional<double>(2));
    QCOMPARE(optionRows().size(), 0);
}

// Adds two lines, reloads a catalogue that lacks one option and one size, and then edits them. A
// missing size cannot be replaced by a guess, so Done asks for a new one; a missing option is
// simply left out of the saved line while the others are kept.
void SupplementaryAndSizesDialogTest::editedLineWhoseChoicesLeftTheCatalogue()
{
    const auto order = newOrder();
    const auto burger = addLine(order, 40, 1, {{506, 1}, {503, 1}, {504, 1}});
    QVERIFY(burger);
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    // The size is fetched while the catalogue still has it; the line made from it outlives the
    // reload.
    std::optional<ProductSize> small;
    for (const ProductSize &size : product(11)->product_size.value()) {
        if (size.id == 101) {
            small = size;
        }
    }
    QVERIFY(!TestWait::waitFor(
        operations.addProductToOrder(std::nullopt, order, product(11), small, 1, std::nullopt, std::nullopt),
        10s));
    const auto coffee = order->items.last();
    // The pickles and the small coffee are gone from the catalogue.
    Json options = supplementaryOptions();
    // Index 6 is option 506, and on the product side element 2 is the coffee with the small size
    // first. Reordering the test data would remove something else.
    options.erase(6);
    Json list = products();
    list[2]["product_size"].erase(0);
    RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
    m_screen->backend().setReply("GET", "/api/v1/cashier/productSupplementaries", FakeReply::json(options));
    m_screen->backend().setReply("GET", "/api/v1/cashier/products", FakeReply::json(list));
    QVERIFY(!TestWait::waitFor(restaurant.loadSupplementaryOptions(), 10s));
    QVERIFY(!TestWait::waitFor(restaurant.loadProducts(), 10s));
    QCOMPARE(restaurant.supplementaryOptions().size(), 7);

    // product(11) is called again after the reload, so the dialog gets the new product without the
    // small size, while the line still refers to it.
    QPointer<SupplementaryAndSizesDialog> dialog = show(SupplementaryAndSizesDialog::updateItem(
        order, product(11), coffee, coffee->supplementaryOptions, 300.0));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("sizeRow_101")));
    // The remaining large size must not be chosen in place of the lost one, and without a size
    // there is no price.
    QVERIFY(!chosen(QStringLiteral("sizeRow_102")));
    QVERIFY(!dialog->currentPrice());
    QCOMPARE(amountOf(QStringLiteral("supplementaryCurrentPrice")), QString());
    m_screen->click(QStringLiteral("supplementaryDone"));
    QCOMPARE(failAlerts(), QStringList {QStringLiteral("يجب اختيار حجم المنتج")});
    // The refused Done left the dialog open; it has to be closed before the burger is edited.
    m_screen->click(QStringLiteral("supplementaryClose"));
    QVERIFY(topIs(QStringLiteral("basePage")));

    show(SupplementaryAndSizesDialog::updateItem(
        order, product(40), burger, burger->supplementaryOptions, 200.0));
    QVERIFY(chosen(QStringLiteral("optionRow_503")));
    QVERIFY(chosen(QStringLiteral("optionRow_504")));
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("optionRow_506")));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QList<qint64> kept;
    for (const auto &row : optionRows()) {
        // The coffee line is stored too, so the rows are filtered by the burger's line.
        if (row.restaurantOrderItemId == burger->restaurantOrderItem().id) {
            kept << row.product_supplementary_id.value_or(0);
        }
    }
    QCOMPARE(kept, (QList<qint64> {503, 504}));
}

// Covers a product sold by the gram: the dialog opens on the weight page, the price is the gram
// price times the weight, and options are added once, not per gram. The line is stored with a
// quantity of 1 and the weight in its own column.
void SupplementaryAndSizesDialogTest::weightLineIsStoredExactly()
{
    newOrder();
    QPointer<SupplementaryAndSizesDialog> dialog = show(SupplementaryAndSizesDialog::newItem(product(20)));
    QCOMPARE(dialog->currentPage(), SupplementaryAndSizesDialog::PageType::weight);
    // Weight first, in reading order (right to left in Arabic).
    QList<int> buttonX;
    for (const char *name :
        {"supplementaryPage_weight", "supplementaryPage_sizesAndOptions", "supplementaryPage_notes"}) {
        auto *button = m_screen->find<QWidget>(QString::fromLatin1(name));
        QVERIFY2(button, name);
        // In Arabic the first button has the largest x. Negating it turns the reading order into
        // ascending values that is_sorted can check.
        buttonX << -button->mapTo(dialog, QPoint()).x();
    }
    QVERIFY(std::is_sorted(buttonX.begin(), buttonX.end()));
    QVERIFY(
        m_screen->find<QWidget>(QStringLiteral("supplementaryPage_weight"))->property("current").toBool());
    // The weight page hides the price summary and the quantity buttons, so the price can be
    // checked only on another page.
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("supplementarySummary"))->isVisible());
    QVERIFY(!m_screen->find<QWidget>(QStringLiteral("supplementaryPlus"))->isVisible());
    m_screen->click(QStringLiteral("supplementaryPage_sizesAndOptions"));
    // Until a weight is typed the other pages show no price.
    QCOMPARE(amountOf(QStringLiteral("supplementaryCurrentPrice")), QString());
    m_screen->click(QStringLiteral("supplementaryPage_weight"));
    // The typed leading zero must disappear: 0250 is shown and later stored as 250.
    typeWeight(QStringLiteral("0250"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("weightDisplay"))->text(), QStringLiteral("250 جرام"));
    // The current page's button does nothing.
    QPointer<QWidget> weightBox = m_screen->find<QWidget>(QStringLiteral("weightInputBox"));
    QVERIFY(weightBox);
    // The QPointer turns null if the box is destroyed, so a tap that rebuilt the page would be
    // noticed.
    m_screen->click(QStringLiteral("supplementaryPage_weight"));
    QVERIFY(weightBox);
    m_screen->click(QStringLiteral("supplementaryPage_sizesAndOptions"));
    // 0.05 with tax is 0.0575 a gram. It is not rounded to 0.06 before the multiplication: 250
    // grams cost 14.375, not 15.
    QVERIFY(qFuzzyCompare(dialog->currentPrice().value(), 0.0575 * 250));
    m_screen->click(QStringLiteral("optionRow_508"));
    // The olives add 1.15 once for the whole weight, which makes 15.525.
    QVERIFY(qFuzzyCompare(dialog->currentPrice().value(), 0.0575 * 250 + 1.15));
    QCOMPARE(amountOf(QStringLiteral("supplementaryCurrentPrice")),
        RiyalMoneyAmount::amountText(0.0575 * 250 + 1.15, true));
    // Back on the weight page the stored weight is shown again.
    m_screen->click(QStringLiteral("supplementaryPage_weight"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("weightDisplay"))->text(), QStringLiteral("250 جرام"));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    // The dialog has closed: what it started is all that is left to finish.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    const RestaurantOrderItem line = lines().first();
    QCOMPARE(line.product_id, std::optional<qint64>(20));
    QCOMPARE(line.weight_in_grams, std::optional<qint64>(250));
    QCOMPARE(line.quantity, std::optional<qint64>(1));
    // The stored prices stay per gram and untaxed; the weight in its own column is needed to get
    // the amount back.
    QCOMPARE(line.price, std::optional<double>(0.05));
    QCOMPARE(line.original_price, std::optional<double>(0.06));
    QCOMPARE(line.size_id, std::optional<qint64>());
    compareOptionRows({{8, 508, 1, 1}});
}

// Edits the same line twice. The first Done changes nothing and must store the same three option
// rows; the second takes all ketchup away and lowers the quantity. Each tap on a chosen option
// removes one piece, so an option with a count of 3 needs three taps.
void SupplementaryAndSizesDialogTest::editedLineCountsAsOneAndTapsLowerIt()
{
    const auto order = newOrder();
    // Three ketchups in a category with a maximum of 1, which taps in the dialog could not be used
    // to build up, as another tap lowers the count.
    const auto line = addLine(order, 40, 2, {{501, 3}, {503, 1}, {504, 1}}, QStringLiteral("well done"));
    QVERIFY(line);
    // Editing never asks about the clock.
    m_screen->context().read<TimeProvider>().checkIfLocalTimerIsValid(
        TimeProvider::currentUTCMoment(), TimeProvider::currentUTCMoment().addSecs(600));
    QPointer<SupplementaryAndSizesDialog> dialog = show(
        SupplementaryAndSizesDialog::updateItem(order, product(40), line, line->supplementaryOptions, 200.0));
    QVERIFY(chosen(QStringLiteral("optionRow_501")));
    QVERIFY(chosen(QStringLiteral("optionRow_503")));
    QVERIFY(chosen(QStringLiteral("optionRow_504")));
    QVERIFY(!chosen(QStringLiteral("optionRow_502")));
    QCOMPARE(amountOf(QStringLiteral("optionAmount_501")), RiyalMoneyAmount::amountText(3.45, true));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("supplementaryQuantity"))->text(), QStringLiteral("2"));
    // Three ketchups at 1.15 make 3.45. One burger with its options is 31.45, and the line of two
    // 62.90.
    QVERIFY(qFuzzyCompare(dialog->currentPrice().value(), (23 + 3.45 + 2.30 + 2.70) * 2));
    // Three of one option count as one option of a category of at most one.
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QVERIFY(failAlerts().isEmpty());
    // The option rows are back with the same counts and in the same order, so saving an unchanged
    // edit neither doubles nor loses one.
    compareOptionRows({{1, 501, 3, 1}, {3, 503, 1, 2}, {4, 504, 1, 2.35}});

    dialog = show(
        SupplementaryAndSizesDialog::updateItem(order, product(40), line, line->supplementaryOptions, 200.0));
    m_screen->click(QStringLiteral("supplementaryPage_notes"));
    QCOMPARE(m_screen->find<QPlainTextEdit>(QStringLiteral("notes_input"))->toPlainText(),
        QStringLiteral("well done"));
    m_screen->click(QStringLiteral("supplementaryPage_sizesAndOptions"));
    QStringList amounts;
    for (int tap = 0; tap < 3; ++tap) {
        QVERIFY(chosen(QStringLiteral("optionRow_501")));
        m_screen->click(QStringLiteral("optionRow_501"));
        amounts << amountOf(QStringLiteral("optionAmount_501"));
    }
    QVERIFY(!chosen(QStringLiteral("optionRow_501")));
    // After the taps 2 and 1 pieces are left, shown as 2.30 and 1.15. The third tap unselects the
    // option, and its row then shows the price of one piece again, so 1.15 comes twice.
    QCOMPARE(amounts,
        (QStringList {RiyalMoneyAmount::amountText(2.30, true), RiyalMoneyAmount::amountText(1.15, true),
            RiyalMoneyAmount::amountText(1.15, true)}));
    m_screen->click(QStringLiteral("supplementaryMinus"));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    const QList<RestaurantOrderItem> stored = lines();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().quantity, std::optional<qint64>(1));
    // The notes were only looked at, and must come through the save unchanged.
    QCOMPARE(stored.first().notes, std::optional<QString>(QStringLiteral("well done")));
    QCOMPARE(stored.first().price, std::optional<double>(20));
    compareOptionRows({{3, 503, 1, 2}, {4, 504, 1, 2.35}});
    // The controller the test holds must follow the stored row, not just the database.
    QCOMPARE(line->quantity(), 1);
    QVERIFY(failAlerts().isEmpty());
}

// The two rows name what changes behind the open dialog, and the text with which the order then
// refuses the update.
void SupplementaryAndSizesDialogTest::refusedLineUpdateIsShown_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("alert");

    QTest::newRow("stock dropped while the dialog was open") << "stock"
                                                             << "Product quantity is not enough";
    QTest::newRow("line sent to the kitchen meanwhile") << "kitchen"
                                                        << "already sent to kitchen";
}

// Here the dialog finds nothing wrong: it closes on Done and the order refuses the update
// afterwards. The refusal must reach the user as an alert, and neither the stored line nor its
// controller may take over the 3 chosen in the dialog.
void SupplementaryAndSizesDialogTest::refusedLineUpdateIsShown()
{
    QFETCH(QString, refusal);
    QFETCH(QString, alert);

    const auto order = newOrder();
    const auto line = addLine(order, 41, 1);
    QVERIFY(line);
    show(SupplementaryAndSizesDialog::updateItem(
        order, product(41), line, line->supplementaryOptions, std::nullopt));
    m_screen->click(QStringLiteral("supplementaryPlus"));
    m_screen->click(QStringLiteral("supplementaryPlus"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("supplementaryQuantity"))->text(), QStringLiteral("3"));
    if (refusal == QLatin1String("stock")) {
        // Changes the product behind the dialog, after plus has allowed 3. With 1 left, a quantity
        // of 3 can no longer be met.
        product(41)->backend_quantity = 1;
    } else {
        auto &operations = m_screen->context().read<RestaurantOperationProvider>();
        // The send must succeed and mark the line as sent, or Done would have nothing to be
        // refused for.
        QVERIFY(!TestWait::waitFor(operations.sendOrderToKitchen(order, true, false, false), 10s));
        QVERIFY(line->isSentToKitchen());
    }
    m_screen->click(QStringLiteral("supplementaryDone"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    // The alert comes after the dialog has closed, so it is waited for. The whole list is not
    // compared, because in the kitchen case another alert can be present.
    QVERIFY(TestWait::waitUntil([&] { return failAlerts().contains(alert); }, 10s));
    // The service's own English text, in both languages (the kitchen send
    // reports the missing printer on its own).
    QCOMPARE(failAlerts().count(alert), 1);
    // Both the row and the controller still hold the quantity from before the edit.
    QCOMPARE(lines().first().quantity, std::optional<qint64>(1));
    QCOMPARE(line->quantity(), 1);
}

// With a clock that is ten minutes off, a new line is refused while the dialog stays open. The
// counterpart for an edit is in editedLineCountsAsOneAndTapsLowerIt.
void SupplementaryAndSizesDialogTest::localTimeIsCheckedForANewLineOnly()
{
    newOrder();
    m_screen->context().read<TimeProvider>().checkIfLocalTimerIsValid(
        TimeProvider::currentUTCMoment(), TimeProvider::currentUTCMoment().addSecs(600));
    // Fries have no size, weight or required option, so nothing but the clock can stop this Done.
    show(SupplementaryAndSizesDialog::newItem(product(41)));
    m_screen->click(QStringLiteral("supplementaryDone"));
    QCOMPARE(failAlerts(), QStringList {QStringLiteral("Local Time is Invalid")});
    QVERIFY(topIs(QStringLiteral("supplementaryAndSizesDialog")));
    // Nothing was started: the refusal comes before any order operation.
    QCOMPARE(lines().size(), 0);
}

// Leaves the dialog in two ways, by a tap beside the panel and by the close button, each time with
// a raised quantity that must be dropped.
void SupplementaryAndSizesDialogTest::outsideTapAndCloseChangeNothing()
{
    const auto order = newOrder();
    const auto line = addLine(order, 41, 1);
    // In English the panel is on the left, which is what makes x = 1000 a point outside it and x =
    // 300 one inside. In Arabic the sides are swapped.
    m_screen->setLanguage(ScreenFixture::Language::english);
    show(
        SupplementaryAndSizesDialog::updateItem(order, product(41), line, line->supplementaryOptions, 100.0));
    m_screen->click(QStringLiteral("supplementaryPlus"));
    // The receipt side, past the panel.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(1000, 400));
    QVERIFY(topIs(QStringLiteral("basePage")));
    show(
        SupplementaryAndSizesDialog::updateItem(order, product(41), line, line->supplementaryOptions, 100.0));
    // Raised again in the second dialog, so that the close button too has a change to discard.
    m_screen->click(QStringLiteral("supplementaryPlus"));
    // Inside the panel nothing closes.
    QTest::mouseClick(m_screen->window().windowHandle(), Qt::LeftButton, {}, QPoint(300, 700));
    QVERIFY(topIs(QStringLiteral("supplementaryAndSizesDialog")));
    m_screen->click(QStringLiteral("supplementaryClose"));
    QVERIFY(topIs(QStringLiteral("basePage")));
    // Lets any update that was started by mistake finish, so that it would show in the rows.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    QCOMPARE(lines().first().quantity, std::optional<qint64>(1));
    QCOMPARE(line->quantity(), 1);
}

// The panel has a pointer towards the receipt line being edited. The last argument of updateItem()
// is the top of that line as a global y, and the test checks the shape of the dialog at that
// height in both languages.
void SupplementaryAndSizesDialogTest::pointerAndSideFollowTheLine()
{
    const auto order = newOrder();
    const auto line = addLine(order, 41, 1);
    for (const auto language : {ScreenFixture::Language::english, ScreenFixture::Language::arabic}) {
        m_screen->setLanguage(language);
        const bool english = language == ScreenFixture::Language::english;
        auto *dialog = show(SupplementaryAndSizesDialog::updateItem(order, product(41), line,
            line->supplementaryOptions, double(m_screen->window().mapToGlobal(QPoint(0, 300)).y())));
        // The middle of the Done button stands for the side on which the panel lies.
        auto *done = m_screen->find<QWidget>(QStringLiteral("supplementaryDone"));
        const int doneX = done->mapTo(dialog, QPoint(done->width() / 2, 0)).x();
        // The panel covers the menu on the start side.
        QCOMPARE(doneX < dialog->width() / 2, english);
        const QRectF bounds = dialog->dialogShape().boundingRect();
        // The pointer sticks out on the receipt side, right in English and left in Arabic. One
        // pixel inside the bounding rectangle therefore meets the shape only where the pointer is.
        const double tipX = english ? bounds.right() - 1 : bounds.left() + 1;
        const int top = dialog->mapFromGlobal(m_screen->window().mapToGlobal(QPoint(0, 300))).y();
        // At the outer edge the shape is there 15 units below the top of the line, but neither 45
        // below nor 10 above, which pins the pointer to the line.
        QVERIFY(dialog->dialogShape().contains(QPointF(tipX, top + DesignUnits::h(15))));
        QVERIFY(!dialog->dialogShape().contains(QPointF(tipX, top + DesignUnits::h(45))));
        QVERIFY(!dialog->dialogShape().contains(QPointF(tipX, top - DesignUnits::h(10))));
        // The dialog has to close before the language changes and the next one is shown for the
        // same line.
        m_screen->click(QStringLiteral("supplementaryClose"));
        QVERIFY(topIs(QStringLiteral("basePage")));
    }
    // A new line has no pointer: the strip stays free.
    auto *dialog = show(SupplementaryAndSizesDialog::newItem(product(41)));
    const QRectF bounds = dialog->dialogShape().boundingRect();
    // Without the pointer the shape is narrower by the strip of 15 units that the pointer would
    // use.
    QCOMPARE(bounds.width(), DesignUnits::w(690) - DesignUnits::w(15));
}

// Uses a real receipt line in place of a direct call of updateItem(): a tap on its name opens the
// edit with the line's options and a pointer at its height. A tap on the quantity, or on a line
// already sent to the kitchen, opens nothing.
void SupplementaryAndSizesDialogTest::receiptLineTapOpensTheEdit()
{
    const auto order = newOrder();
    const auto line = addLine(order, 40, 1, {{503, 1}, {504, 1}});
    QVERIFY(line);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("receiptPage"));
    // The line is a child of the page, so it is shown with the page and deleted with it.
    auto *item = new ReceiptItem(order, line, page);
    item->setGeometry(700, 250, 400, 80);
    AppNavigationHandler::pushPage(page);
    ScreenFixture::settle();
    // A tap on the quantity box is the stepper's, not the line's.
    QTest::mouseClick(item->findChild<QLabel *>(QStringLiteral("receiptItemQuantity")), Qt::LeftButton);
    // Gives a dialog opened by mistake time to appear. Without this, topIs() would be content with
    // the receipt page still on top.
    ScreenFixture::settle();
    QVERIFY(topIs(QStringLiteral("receiptPage")));
    QTest::mouseClick(item->findChild<QLabel *>(QStringLiteral("receiptItemName")), Qt::LeftButton);
    QVERIFY(topIs(QStringLiteral("supplementaryAndSizesDialog")));
    auto *dialog = qobject_cast<SupplementaryAndSizesDialog *>(m_screen->topPage());
    QVERIFY(chosen(QStringLiteral("optionRow_503")));
    const int top = dialog->mapFromGlobal(item->mapToGlobal(QPoint(0, 0))).y();
    const QRectF bounds = dialog->dialogShape().boundingRect();
    // The language is Arabic here, so the pointer is on the left edge; the height comes from the
    // receipt line itself.
    QVERIFY(dialog->dialogShape().contains(QPointF(bounds.left() + 1, top + DesignUnits::h(15))));
    m_screen->click(QStringLiteral("supplementaryClose"));
    QVERIFY(topIs(QStringLiteral("receiptPage")));
    auto &operations = m_screen->context().read<RestaurantOperationProvider>();
    QVERIFY(!TestWait::waitFor(operations.sendOrderToKitchen(order, true, false, false), 10s));
    // A second widget for the same line, built after the send, so it starts from the sent state.
    auto *sent = new ReceiptItem(order, line, page);
    sent->setGeometry(700, 400, 400, 80);
    // Qt does not show a child that is added to a page already visible, so this one needs its own
    // call.
    sent->show();
    QTest::mouseClick(sent->findChild<QLabel *>(QStringLiteral("receiptItemName")), Qt::LeftButton);
    // Settles first for the same reason as after the tap on the quantity.
    ScreenFixture::settle();
    QVERIFY(topIs(QStringLiteral("receiptPage")));
}

// Goes through the states of the dialog for the pictures: options, notes, sizes, weight, and an
// edit with its pointer. The dialogs are closed without Done, so the order stays empty until a
// line is added for the last picture.
void SupplementaryAndSizesDialogTest::screenshots()
{
    const auto order = newOrder();
    show(SupplementaryAndSizesDialog::newItem(product(40)));
    // Two breads and one sauce, a choice that meets both the minimum of 2 and the maximum of 1.
    for (const char *row : {"optionRow_503", "optionRow_504", "optionRow_501"}) {
        m_screen->click(QString::fromLatin1(row));
    }
    m_screen->screenshotBothLanguages(QStringLiteral("supplementary-and-sizes"), QStringLiteral("options"));
    m_screen->click(QStringLiteral("supplementaryPage_notes"));
    m_screen->screenshotBothLanguages(QStringLiteral("supplementary-and-sizes"), QStringLiteral("notes"));
    m_screen->click(QStringLiteral("supplementaryClose"));
    show(SupplementaryAndSizesDialog::newItem(product(11)));
    m_screen->click(QStringLiteral("sizeRow_101"));
    m_screen->screenshotBothLanguages(QStringLiteral("supplementary-and-sizes"), QStringLiteral("sizes"));
    m_screen->click(QStringLiteral("supplementaryClose"));
    show(SupplementaryAndSizesDialog::newItem(product(20)));
    typeWeight(QStringLiteral("250"));
    m_screen->screenshotBothLanguages(QStringLiteral("supplementary-and-sizes"), QStringLiteral("weight"));
    m_screen->click(QStringLiteral("supplementaryClose"));
    // The line is added with no dialog open, and a quantity of 2 out of 3 gives the edit a stock
    // label to show.
    const auto line = addLine(order, 41, 2);
    show(SupplementaryAndSizesDialog::updateItem(order, product(41), line, line->supplementaryOptions,
        double(m_screen->window().mapToGlobal(QPoint(0, 160)).y())));
    m_screen->screenshotBothLanguages(
        QStringLiteral("supplementary-and-sizes"), QStringLiteral("edit-with-pointer"));
}

// As in the search tests, the moc output has to follow the class it belongs to.
QTEST_MAIN(SupplementaryAndSizesDialogTest)
#include "tst_supplementary_and_sizes_dialog.moc"
