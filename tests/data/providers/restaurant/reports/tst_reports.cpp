/*
 * Checks the orders, delivery, shift and deposit reports by the texts they print. Orders are built
 * through the fixture, while the shift report, the deposits and the refund are filled in by hand;
 * textsOf then lays a document out without painting and returns its texts in display list order.
 * Many checks use after to read the values that follow a label, so they cover the sequence of the
 * texts as well as their content. Each test starts with a new fixture, and a test that needs a
 * user logs one in itself.
 */
#include "shift_fixture.h"

#include "data/models/auth.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_item.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/layout/page_renderer.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/insurance_report_templates.h"
#include "data/providers/restaurant/printing/templates/orders_report_templates.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace PrintLayout;
using Access = RestaurantOrderTestAccess;

namespace {

// Gives up after 10 seconds, so a stuck coroutine ends the wait.
template<typename T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task), 10s);
}

QStringList textsOf(const PrintDocument &document)
{
    QStringList out;
    for (const auto &item : PageRenderer::layoutOnly(document).displayList.texts()) {
        out.append(item.text);
    }
    return out;
}

// The texts that follow `label`, up to the next label of the list.
QStringList after(const QStringList &texts, const QString &label, int count)
{
    // Looks for the first text equal to the label and takes a fixed number of texts behind it,
    // fewer if the list ends earlier. A missing label gives an empty list, which the tests also
    // use to check that a label is absent.
    const qsizetype at = texts.indexOf(label);
    return at < 0 ? QStringList() : texts.mid(at + 1, count);
}

using Rows = QList<std::tuple<QString, qint64, double>>;

// Turns the rows into tuples that QCOMPARE can compare in one go, keeping their order.
Rows rowsOf(const OrdersReportTemplates::Section &section)
{
    Rows out;
    for (const auto &row : section.rows) {
        out.append({row.name, row.quantity, row.amount});
    }
    return out;
}

} // namespace

class ReportsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShiftFixture> f;

    // The name is the same for each id, so a receipt that names the cashier for one user and not
    // for another can have decided that by the id alone.
    void login(qint64 id)
    {
        Auth auth;
        User user;
        user.id = id;
        user.first_name = QStringLiteral("Sara");
        auth.user = user;
        ServiceRegistry::current()->read<AuthorizationProvider>().setAuthForTest(auth);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The sign is reversed in POSIX zone strings: this is UTC+3. It is set once, before a
        // fixture exists.
        qputenv("TZ", "AST-3");
        tzset();
    }
    void init()
    {
        f = std::make_unique<ShiftFixture>();
        auto category = std::make_shared<Category>();
        // Products 7 and 8 both end up under this category, which gives the orders report its
        // first section title.
        category->id = 3;
        category->ar_name = QStringLiteral("الأطباق");
        f->restaurant().setListForTest<Category>({category});
        // The reports print the Arabic names. They are set on the fixture's shared products before
        // a test creates its orders.
        f->product(8)->ar_name = QStringLiteral("شاي");
        f->product(7)->ar_name = QStringLiteral("طبق");
    }
    void cleanup()
    {
        // Work still under way is given time to finish before the fixture is destroyed.
        TestWait::settle(5s);
        f.reset();
    }

    void soldReturnedAndNetRowsPerProduct()
    {
        // Two teas sold, one returned after payment; a platter cancelled
        // before payment; a tea given as a gift.
        const auto sold = f->newOrder();
        QVERIFY(await(Access::addItem(sold, f->product(8), 2)));
        QVERIFY(await(Access::sendToKitchen(sold)));
        QVERIFY(await(Access::setPaid(sold)));
        QVERIFY(await(Access::decrease(sold, 1, sold->items.first())));
        QVERIFY(await(Access::confirmReturn(sold->returns.first())));
        const auto cancelled = f->newOrder();
        QVERIFY(await(Access::addItem(cancelled, f->product(7), 1)));
        QVERIFY(await(Access::sendToKitchen(cancelled)));
        // The line is decreased before the order is cancelled, which is where the platter's
        // negative row in the report comes from.
        QVERIFY(await(Access::decrease(cancelled, 1, cancelled->items.first())));
        QVERIFY(await(Access::cancel(cancelled)));
        const auto gifted = f->newOrder();
        QVERIFY(await(Access::addItem(gifted, f->product(8), 1)));
        // The gift mark is written straight to the table, so the controller in gifted does not
        // carry it. The reload below reads the order again, and the report gets that copy.
        f->execSql(QStringLiteral("update restaurantOrderItem set gift_id = 4 where id = %1")
                       .arg(*gifted->items.first()->restaurantOrderItem().id));
        const auto giftedAgain = f->reload(*gifted, false);

        const QList<std::shared_ptr<RestaurantOrderController>> orders {sold, cancelled, giftedAgain};
        const auto sections = OrdersReportTemplates::sections(orders);
        QCOMPARE(sections.size(), 2);
        QCOMPARE(sections[0].title, QStringLiteral("الأطباق"));
        // Sales and returns stay in separate rows for each product. Two teas bring 2 x 11.50 = 23
        // and the returned one -11.50; the cancelled platter appears as 115 and -115.
        QCOMPARE(rowsOf(sections[0]),
            (Rows {{"شاي", 2, 23.0}, {"شاي", -1, -11.5}, {"طبق", 1, 115.0}, {"طبق", -1, -115.0}}));
        // The net adds up the four rows: 2 - 1 + 1 - 1 = 1 piece, and 23 - 11.50 + 115 - 115 =
        // 11.50.
        QCOMPARE(sections[0].netQuantity, 1);
        QCOMPARE(sections[0].netAmount, 11.5);
        // The gifted tea has a section of its own and is left out of the category's rows and net
        // figures.
        QCOMPARE(sections[1].title, QStringLiteral("المنتجات المستبدلة"));
        QCOMPARE(rowsOf(sections[1]), (Rows {{"شاي", 1, 11.5}}));

        const QStringList texts = textsOf(OrdersReportTemplates::ordersReportDocument(orders));
        QVERIFY(texts.contains(QStringLiteral("Orders Report")));
        // The three orders are one paid, one cancelled and the gifted one, which counts as
        // neither.
        QCOMPARE(after(texts, QStringLiteral("Orders count"), 1), QStringList {"3"});
        QCOMPARE(after(texts, QStringLiteral("Paid"), 1), QStringList {"1"});
        QCOMPARE(after(texts, QStringLiteral("Canceled"), 1), QStringList {"1"});
        // Without an online order in the list its line is left out, not printed as zero.
        QVERIFY(!texts.contains(QStringLiteral("Online Orders count")));
        QCOMPARE(texts.last(), QStringLiteral("End Of Report"));
    }

    void theDriverReport()
    {
        DeliveryWorker driver;
        driver.name = QStringLiteral("Ali");
        // A local copy: the server's shift number is set for printing and not saved.
        Shift shift = f->shift();
        shift.server_shift_number = QStringLiteral("A12");
        const auto paid = f->newOrder();
        QVERIFY(await(Access::addItem(paid, f->product(8), 2)));
        // Marked paid without recording a payment. The amount of 23 in the report is the price of
        // the two teas.
        QVERIFY(await(Access::setPaid(paid)));
        const QStringList texts
            = textsOf(ShiftReportTemplates::deliveryDriverReportDocument(driver, {paid}, shift));
        QVERIFY(texts.contains(QStringLiteral("Delivery Report")));
        QVERIFY(texts.contains(QStringLiteral("Shift: A12")));
        QVERIFY(texts.contains(QStringLiteral("Delivery: Ali")));
        // Each section: its title, the count, then Total / المجموع and the amount.
        QCOMPARE(after(texts, QStringLiteral("الطلبات غير المدفوعة"), 6),
            (QStringList {"عدد الطلبات", "Orders count", "0", "Total", "المجموع", "0"}));
        QCOMPARE(after(texts, QStringLiteral("الطلبات المدفوعة"), 6),
            (QStringList {"عدد الطلبات", "Orders count", "1", "Total", "المجموع", "23"}));

        // Nothing at all for an empty list.
        QCOMPARE(
            await(ShiftReportTemplates::deliveryDriverReport(driver, {}, shift)), std::optional<QImage>());
    }

    // The sign of the surplus picks the label: -5 prints as a deficit, while exactly 0 still
    // counts as a surplus. A running shift shows the not closed mark in place of the closing
    // register line, and the insurance total depends on the setting.
    void theShiftReportRows_data()
    {
        QTest::addColumn<bool>("ended");
        QTest::addColumn<double>("surplus");
        QTest::addColumn<bool>("insuranceSetting");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("deficit") << true << -5.0 << false
                                 << QStringList {"العجز النقدي", "Cash deficit",
                                        "Register at the End of Shift"}
                                 << QStringList {"Cash Surplus", "** Not Closed Yet **", "Insurance Total"};
        QTest::newRow("exact count") << true << 0.0 << true
                                     << QStringList {"الفائض النقدي", "Cash Surplus", "Insurance Total"}
                                     << QStringList {"Cash deficit"};
        QTest::newRow("running shift")
            << false << 0.0 << false << QStringList {"** Not Closed Yet **", "Cash Surplus"}
            << QStringList {"Register at the End of Shift"};
    }
    void theShiftReportRows()
    {
        QFETCH(bool, ended);
        QFETCH(double, surplus);
        QFETCH(bool, insuranceSetting);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        f->setSettings(Json {{"insurance", insuranceSetting}, {"en_business_name", "Home"}});
        login(7);
        Shift shift = f->shift();
        // Just the times and the surplus are filled in, so the report has no payments, refunds or
        // deliveries to show.
        ShiftEndingReport report;
        report.startedAt = shift.start_at;
        // A missing end time is what makes the report treat the shift as still running.
        if (ended) {
            report.endedAt = f->clock().now();
        }
        report.cashSurplus = surplus;
        const QStringList texts = textsOf(ShiftReportTemplates::shiftReportDocument(shift, report));
        // No payments: "Payments" with its total row only, no optional section.
        QCOMPARE(after(texts, QStringLiteral("Payments"), 3), (QStringList {"المجموع", "Total", "0"}));
        // Sections without data have to vanish together with their titles, unlike the payments
        // section, which keeps its zero total.
        for (const QString &title :
            QStringList {"Refunded Orders", "Delivery Orders", "Online Orders", "Insurance Refunds"}) {
            QVERIFY2(!texts.contains(title), qPrintable(title));
        }
        QVERIFY(texts.contains(QStringLiteral("User: Sara")));
        QCOMPARE(texts.first(), QStringLiteral("Home"));
        for (const QString &text : present) {
            QVERIFY2(texts.contains(text), qPrintable(text));
        }
        for (const QString &text : absent) {
            QVERIFY2(!texts.contains(text), qPrintable(text));
        }
    }

    // The first row logs in user 7, the second user 8. The bare deposit has no order and no items,
    // so their labels must be missing too.
    void theDepositReceipt_data()
    {
        QTest::addColumn<qint64>("loggedIn");
        QTest::addColumn<bool>("withOrderAndItems");
        QTest::newRow("the shift's cashier, with order and items") << qint64(7) << true;
        QTest::newRow("another staff member, bare deposit") << qint64(8) << false;
    }
    void theDepositReceipt()
    {
        QFETCH(qint64, loggedIn);
        QFETCH(bool, withOrderAndItems);
        login(loggedIn);
        auto pot = std::make_shared<InsurancePot>();
        pot->id = 2;
        pot->ar_name = QStringLiteral("كوب");
        pot->en_name = QStringLiteral("Cup");
        // The deposit item below refers to this entry by pot_id 2, and the receipt takes the
        // printed names from it.
        f->restaurant().setListForTest<InsurancePot>({pot});
        OrderInsurance deposit;
        deposit.insurance_number = QStringLiteral("5260109000");
        deposit.customer_name = QStringLiteral("Omar");
        deposit.customer_phone_number = QStringLiteral("0500000001");
        deposit.amount = 30;
        QList<OrderInsuranceItem> items;
        std::optional<RestaurantOrder> order;
        if (withOrderAndItems) {
            OrderInsuranceItem item;
            item.pot_id = 2;
            item.quantity = 3;
            items.append(item);
            // Puts an order into the optional, which is empty until then. The printed order number
            // comes from its uuid.
            order = RestaurantOrder();
            order->uuid = QStringLiteral("INV-77");
        }
        const QStringList texts = textsOf(
            InsuranceReportTemplates::newInsuranceReportDocument(deposit, f->shift(), items, order));
        // Compares the two booleans, so the cashier line must appear for user 7 and must be absent
        // for user 8.
        QCOMPARE(texts.contains(QStringLiteral("Cashier: Sara")), loggedIn == 7);
        QCOMPARE(after(texts, QStringLiteral("Insurance number"), 1), QStringList {"5260109000"});
        QCOMPARE(after(texts, QStringLiteral("Customer's name"), 1), QStringList {"Omar"});
        QCOMPARE(after(texts, QStringLiteral("Customer's phone"), 1), QStringList {"0500000001"});
        QCOMPARE(after(texts, QStringLiteral("Insurance amount"), 1), QStringList {"30"});
        // For the bare deposit the expected list is empty, which is what after returns when the
        // label is not on the receipt.
        QCOMPARE(after(texts, QStringLiteral("Order number"), 1),
            withOrderAndItems ? QStringList {"INV-77"} : QStringList {});
        // An item prints its quantity first, then the Arabic and the English name.
        QCOMPARE(after(texts, QStringLiteral("Insurance Items"), 3),
            withOrderAndItems ? (QStringList {"3", "كوب", "Cup"}) : QStringList {});
        QCOMPARE(texts.last(), QStringLiteral("End Of Receipt"));
    }

    void theRefundReceipt()
    {
        login(7);
        OrderInsuranceRefund refund;
        refund.refund_insurance_number = QStringLiteral("5260109001");
        refund.insurance_uuid = QStringLiteral("B-5260109000");
        refund.amount = 12.5;
        const QStringList texts
            = textsOf(InsuranceReportTemplates::refundInsuranceReportDocument(refund, f->shift()));
        QVERIFY(texts.contains(QStringLiteral("Insurance Refund Receipt")));
        QVERIFY(texts.contains(QStringLiteral("Refund's Information")));
        QCOMPARE(after(texts, QStringLiteral("Refund's number"), 1), QStringList {"5260109001"});
        // The number shown here is the deposit's, taken from insurance_uuid; the refund's own
        // number is checked one line above.
        QCOMPARE(after(texts, QStringLiteral("Insurance number"), 1), QStringList {"B-5260109000"});
        // An amount with a fraction is printed with two decimals, so 12.5 becomes 12.50, whereas
        // the whole 30 in the deposit receipt has none.
        QCOMPARE(after(texts, QStringLiteral("Refund amount"), 1), QStringList {"12.50"});
    }
};

// Generates main and runs the private slots as tests; the moc file has to follow the class it
// describes.
QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
