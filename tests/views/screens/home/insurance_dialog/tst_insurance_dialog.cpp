/*
 * Drives the insurance deposit dialog through its widgets and checks what ends up in the
 * provider's storage, in the order, on a fake printer and at a fake backend. Each test gets its
 * own World, and the helpers open the dialog, fill its fields, add item lines and read back the
 * stored deposits. Two paths run through the tests: a deposit attached to an order is saved unpaid
 * without a payment step, while a standalone one goes through the payment dialog and is then
 * stored, printed and uploaded. Saving is asynchronous, so a test waits for the dialog to close or
 * for the order to change before it reads storage.
 */
#include "../home_dialogs_world.h"

#include "../../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"
#include "data/models/order_insurance.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "logic/detached_task.h"

#include "data/models/local_printer.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/insurance_dialog/add_dialog/add_insurance_dialog.h"
#include "views/screens/home/insurance_dialog/insurance_dialog_logic.h"
#include "views/screens/home/insurance_dialog/insurance_menu.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"
#include "views/screens/home/receipt/receipt_details.h"
#include "views/widgets/riyal_money_amount.h"

#include "common_functionality_framework/form_fields/app_drop_down_field.h"

#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using namespace HomeDialogsWorld;

namespace {
// A loopback address, so the fake printer listens on this machine. The same string is registered
// as the local printer's address, and the two must agree or the print job never reaches the fake.
const QString printerAddress = QStringLiteral("127.0.0.24");
} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and around each data row. The helpers sit outside the slots section because otherwise they
// could be picked up as tests themselves.
class InsuranceDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first World exists, so the certificate is already trusted when a test
    // makes its first request to the fake backend.
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }
    // A fresh World for each test and each data row keeps stored deposits, toasts and recorded
    // requests from leaking into the next one. The exact counts below, such as one stored row,
    // depend on this.
    void init() { m_world = std::make_unique<World>(); }
    void cleanup() { m_world.reset(); }

    // Qt Test pairs a test with its data function by name: the "_data" function supplies the rows
    // for the slot without the suffix, so both must be renamed together.
    void fieldChecks_data();
    void fieldChecks();
    void linesAreNeverMergedAndAreRequired();
    void phonesAreStoredInOneForm_data();
    void phonesAreStoredInOneForm();
    void editingReplacesTheItemsAndDeleteAsks();
    void paidDepositIsNotOfferedForEditOrDelete();
    void standaloneDepositCollectsThroughThePaymentDialog();
    void standaloneDepositIsPaidPrintedAndUploaded();
    void depositOnAnOrderCountsInItsTotals();
    void noOpenShiftCollectsNothing();
    void aFailedSaveKeepsTheDialogAndItsData();
    void cancelAsksOnlyWhenSomethingWasTyped();
    void menuOpensBothDialogs();
    void screenshots();

private:
    using Order = std::shared_ptr<RestaurantOrderController>;
    Order newOrder();
    // Without an order the dialog opens for a standalone deposit. Returns null when the dialog
    // does not come to the top, so callers check the result before they go on.
    AddInsuranceDialog *open(Order order = nullptr);
    // The kind is the position in the item drop-down, not a pot id: position 1, for example, is
    // stored with pot id 6.
    void addLine(int kind, const QString &quantity);
    void fill(const QString &phone, const QString &name, const QString &amount);
    QList<std::shared_ptr<RestaurantInsuranceController>> stored() const;

    std::unique_ptr<World> m_world;
};

InsuranceDialogTest::Order InsuranceDialogTest::newOrder()
{
    return m_world->newOrder();
}

// Opens the dialog and hands back the widget, which stays owned by the user interface. A failed
// wait is reported as null rather than through QVERIFY, because QVERIFY in a helper would leave
// the helper but let the calling test carry on.
AddInsuranceDialog *InsuranceDialogTest::open(Order order)
{
    openAddInsuranceDialog(std::move(order));
    if (!m_world->waitForTop(QStringLiteral("addInsuranceDialog"))) {
        return nullptr;
    }
    ScreenFixture::settle();
    return m_world->find<AddInsuranceDialog>(QStringLiteral("addInsuranceDialog"));
}

// Fills the line form and presses its own add button. This checks the item and the quantity and is
// separate from the confirm button, which checks phone, name and amount.
void InsuranceDialogTest::addLine(int kind, const QString &quantity)
{
    m_world->choose(QStringLiteral("item"), kind);
    m_world->type(QStringLiteral("quantity"), quantity);
    m_world->click(QStringLiteral("insuranceLineAdd"));
}

void InsuranceDialogTest::fill(const QString &phone, const QString &name, const QString &amount)
{
    m_world->type(QStringLiteral("phone"), phone);
    m_world->type(QStringLiteral("name"), name);
    m_world->type(QStringLiteral("amount"), amount);
}

// Reads the deposits of the active shift from the provider, not from the dialog or the order, so
// it shows what was really saved. The shift is dereferenced unchecked: call this only while a
// shift is open. The tests that run without one look at toasts and at the order instead.
QList<std::shared_ptr<RestaurantInsuranceController>> InsuranceDialogTest::stored() const
{
    const Shift shift = *m_world->read<ShiftProvider>().activeShift();
    return TestWait::waitFor(m_world->read<InsuranceProvider>().loadInsurances(shift), 10s);
}

// Each row names the language, the button that triggers the check, the field, the typed text and
// the error expected under that field. An empty expected text means the input is accepted. The
// wording does not always follow the chosen language: phone and name errors are expected in Arabic
// under English too, and the "more than 0" errors are expected in English under Arabic.
void InsuranceDialogTest::fieldChecks_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const QString confirm = QStringLiteral("addInsuranceConfirm");
    const QString add = QStringLiteral("insuranceLineAdd");
    const QString arEmpty = QStringLiteral("هذا الحقل لا يمكن ان يكون خاليا");
    const QString arPhone = QStringLiteral("الرجاء ادخال رقم هاتف صحيح");
    QTest::newRow("phone empty, en") << true << confirm << "phone"
                                     << "" << arEmpty;
    // Ten digits, the right length, but a 4 where the accepted numbers have a 5 after the leading
    // zero.
    QTest::newRow("phone not starting with 5") << true << confirm << "phone"
                                               << "0412345678" << arPhone;
    QTest::newRow("phone one digit short") << false << confirm << "phone"
                                           << "05123456" << arPhone;
    QTest::newRow("phone one digit long") << true << confirm << "phone"
                                          << "05123456789" << arPhone;
    // The leading zero may be left out: nine digits starting with 5 pass the check, and
    // phonesAreStoredInOneForm shows that the zero is added on saving.
    QTest::newRow("phone without zero") << true << confirm << "phone"
                                        << "512345678"
                                        << "";
    QTest::newRow("name empty, en") << true << confirm << "name"
                                    << "" << arEmpty;
    QTest::newRow("amount empty, en") << true << confirm << "amount"
                                      << ""
                                      << "This field cannot be empty";
    QTest::newRow("amount empty, ar") << false << confirm << "amount"
                                      << "" << arEmpty;
    // Text that is not a number and a number that is too small give different errors: "1.2.3"
    // fails as a number, while "0" and a lone "." both get the "more than 0" message.
    QTest::newRow("amount two points") << true << confirm << "amount"
                                       << "1.2.3"
                                       << "Enter numbers only";
    QTest::newRow("amount letters, ar") << false << confirm << "amount"
                                        << "abc"
                                        << "ادخل ارقام فقط";
    QTest::newRow("amount zero") << false << confirm << "amount"
                                 << "0"
                                 << "amount must be more than 0";
    QTest::newRow("amount lone point") << true << confirm << "amount"
                                       << "."
                                       << "amount must be more than 0";
    // Amounts may be fractions, so 0.5 passes, whereas quantities are whole numbers and 1.5 is
    // refused further down.
    QTest::newRow("amount half") << true << confirm << "amount"
                                 << "0.5"
                                 << "";
    QTest::newRow("kind missing, en") << true << add << "item"
                                      << ""
                                      << "This field cannot be empty";
    QTest::newRow("quantity empty, ar") << false << add << "quantity"
                                        << "" << arEmpty;
    QTest::newRow("quantity decimal") << true << add << "quantity"
                                      << "1.5"
                                      << "Enter numbers only";
    QTest::newRow("quantity zero") << true << add << "quantity"
                                   << "0"
                                   << "quantity must be more than 0";
    QTest::newRow("quantity two") << true << add << "quantity"
                                  << "2"
                                  << "";
}

// Fills in at most the one field under test and leaves the others empty. That is why the dialog is
// still on top even for rows with valid input: a good phone number, for example, still leaves name
// and amount missing, so confirm cannot finish.
void InsuranceDialogTest::fieldChecks()
{
    QFETCH(bool, english);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Set before the dialog is opened, so that it is built in the language of the row.
    m_world->screen().setLanguage(
        english ? ScreenFixture::Language::english : ScreenFixture::Language::arabic);
    QVERIFY(open());
    // The item field is a drop-down and takes no text. Its row tests the state in which nothing
    // has been chosen.
    if (field != QStringLiteral("item")) {
        m_world->type(field, text);
    }
    m_world->click(button);
    ScreenFixture::settle();
    QCOMPARE(m_world->fieldError(field), expected);
    // A field check keeps the dialog as it was.
    QCOMPARE(m_world->topName(), QStringLiteral("addInsuranceDialog"));
}

// Covers the item lines: at least one is required, equal kinds stay apart, and deleting takes out
// one line without touching the other.
void InsuranceDialogTest::linesAreNeverMergedAndAreRequired()
{
    m_world->screen().setLanguage(ScreenFixture::Language::english);
    AddInsuranceDialog *dialog = open();
    QVERIFY(dialog);
    fill(QStringLiteral("0512345678"), QStringLiteral("Nora"), QStringLiteral("25"));
    // All three fields are valid here, so the missing lines are the only thing left to complain
    // about. This is reported as an alert rather than as an error under a field.
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->alerts().isEmpty(); }, 5s));
    QCOMPARE(m_world->alerts(), QStringList {QStringLiteral("Must add insurance items")});

    // The same kind twice, with quantities 2 and 3. Merging would give one line of 5, but two
    // lines are expected and the second still shows 3.
    addLine(0, QStringLiteral("2"));
    addLine(0, QStringLiteral("3"));
    ScreenFixture::settle();
    QCOMPARE(dialog->newInsuranceData().items.size(), 2);
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("insuranceLineName_0"))->text(), QStringLiteral("Pot"));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("insuranceLineName_1"))->text(), QStringLiteral("Pot"));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("insuranceLineQuantity_1"))->text(), QStringLiteral("3"));
    // The line form starts again empty and unchecked.
    QCOMPARE(m_world->find<AppDropDownField>(QStringLiteral("item"))->currentValue(), std::nullopt);
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("quantity_input"))->text(), QString());
    QCOMPARE(m_world->fieldError(QStringLiteral("quantity")), QString());

    m_world->click(QStringLiteral("insuranceLineDelete_0"));
    ScreenFixture::settle();
    QCOMPARE(dialog->newInsuranceData().items.size(), 1);
    QCOMPARE(dialog->newInsuranceData().items.first().quantity, 3);
}

// Three ways to type the same number. All must be stored as 0512345678, so that one customer does
// not appear under several spellings.
void InsuranceDialogTest::phonesAreStoredInOneForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("with zero") << QStringLiteral("0512345678");
    QTest::newRow("without zero") << QStringLiteral("512345678");
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("٠٥١٢٣٤٥٦٧٨");
}

void InsuranceDialogTest::phonesAreStoredInOneForm()
{
    QFETCH(QString, typed);
    // The phone as the logic stores it, whichever digits reach it.
    QCOMPARE(normalisedMobileNumber(typed), std::optional<QString>(QStringLiteral("0512345678")));

    Order order = newOrder();
    QVERIFY(order);
    QVERIFY(open(order));
    // The fallback is "?" and not an empty string, because endsWith is true for an empty string
    // and an order without a number would then pass unnoticed.
    QVERIFY(m_world->find<QLabel>(QStringLiteral("addInsuranceOrderNumber"))
                ->text()
                .endsWith(order->restaurantOrder().order_number.value_or(QStringLiteral("?"))));
    fill(typed, QStringLiteral("Nora"), QStringLiteral("30"));
    addLine(1, QStringLiteral("2"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    // The order receives the deposit and the dialog closes as two separate events, so each is
    // awaited before storage is read.
    QVERIFY(TestWait::waitUntil([&] { return order->insurances.size() == 1; }, 10s));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    ScreenFixture::settle();

    const auto rows = stored();
    QCOMPARE(rows.size(), 1);
    const OrderInsurance &row = rows.first()->orderInsurance();
    QCOMPARE(row.customer_phone_number, std::optional<QString>(QStringLiteral("0512345678")));
    QCOMPARE(row.customer_name, std::optional<QString>(QStringLiteral("Nora")));
    QCOMPARE(row.amount, std::optional<double>(30));
    // On an order: unpaid, no payment, no upload.
    QCOMPARE(row.is_paid.value_or(false), false);
    QCOMPARE(row.restaurantOrderId, order->restaurantOrder().id);
    QVERIFY(rows.first()->payments.isEmpty());
    QCOMPARE(rows.first()->insuranceItems.size(), 1);
    // Kind 1 in the drop-down must arrive as pot id 6, which shows that the id of the chosen pot
    // is stored and not its position in the list.
    QCOMPARE(rows.first()->insuranceItems.first()->orderInsuranceItem().pot_id, std::optional<qint64>(6));
    QVERIFY(m_world->backend().requests("POST", QStringLiteral("/api/v1/insurances")).isEmpty());
}

// Follows one deposit on an order through its life: created, edited, a delete that is declined and
// a delete that is confirmed.
void InsuranceDialogTest::editingReplacesTheItemsAndDeleteAsks()
{
    m_world->screen().setLanguage(ScreenFixture::Language::english);
    Order order = newOrder();
    QVERIFY(order);
    QVERIFY(open(order));
    fill(QStringLiteral("0512345678"), QStringLiteral("Nora"), QStringLiteral("30"));
    addLine(0, QStringLiteral("1"));
    addLine(1, QStringLiteral("2"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return order->insurances.size() == 1; }, 10s));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    ScreenFixture::settle();

    // The order's unpaid deposit opens for editing, filled.
    AddInsuranceDialog *edit = open(order);
    QVERIFY(edit);
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("addInsuranceTitle"))->text(),
        QStringLiteral("Update insurance"));
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("phone_input"))->text(), QStringLiteral("0512345678"));
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("amount_input"))->text(), QStringLiteral("30"));
    QCOMPARE(edit->newInsuranceData().items.size(), 2);
    // The deposit starts with kind 0 quantity 1 and kind 1 quantity 2. Deleting the first and
    // adding kind 1 quantity 5 leaves two lines of kind 1, so both saved items must have pot id 6.
    // A leftover old item would show up as a third item or a different id.
    m_world->click(QStringLiteral("insuranceLineDelete_0"));
    addLine(1, QStringLiteral("5"));
    m_world->type(QStringLiteral("amount"), QStringLiteral("42.5"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    ScreenFixture::settle();
    auto rows = stored();
    // Still one row: saving an edit changes the existing deposit instead of adding a second one
    // beside it.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->amount(), 42.5);
    QCOMPARE(rows.first()->insuranceItems.size(), 2);
    for (const auto &item : rows.first()->insuranceItems) {
        QCOMPARE(item->orderInsuranceItem().pot_id, std::optional<qint64>(6));
    }

    // Delete asks first; declining keeps the deposit.
    QVERIFY(open(order));
    m_world->click(QStringLiteral("addInsuranceDelete"));
    QVERIFY(m_world->waitForTop(QStringLiteral("confirmDialog")));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("Are you sure you want to delete the insurance?"));
    m_world->click(QStringLiteral("cancelButton"));
    QVERIFY(m_world->waitForTop(QStringLiteral("addInsuranceDialog")));
    QCOMPARE(stored().size(), 1);
    m_world->click(QStringLiteral("addInsuranceDelete"));
    QVERIFY(m_world->waitForTop(QStringLiteral("confirmDialog")));
    m_world->click(QStringLiteral("confirmButton"));
    // The deposit has to disappear from the order in memory as well as from storage, so both are
    // checked.
    QVERIFY(TestWait::waitUntil([&] { return order->insurances.isEmpty(); }, 10s));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    QVERIFY(stored().isEmpty());
}

void InsuranceDialogTest::paidDepositIsNotOfferedForEditOrDelete()
{
    m_world->screen().setLanguage(ScreenFixture::Language::english);
    Order order = newOrder();
    QVERIFY(order);
    // Confirming the dialog for an order leaves the deposit unpaid, so the paid one is created
    // directly through the provider. The call returns an optional error text, and nullopt means
    // success.
    NewInsuranceData paid;
    paid.uuid = QStringLiteral("paid-1");
    paid.phoneNumber = QStringLiteral("0512345678");
    paid.customerName = QStringLiteral("Nora");
    paid.amount = 10;
    InsurancePot pot;
    pot.id = 4;
    paid.items.append(NewInsuranceItem {pot, 1});
    QCOMPARE(TestWait::waitFor(
                 m_world->read<InsuranceProvider>().addInsurance(nullptr, paid, order, {}, false, true), 10s),
        std::nullopt);
    QVERIFY(order->insurances.first()->isPaid());
    AddInsuranceDialog *dialog = open(order);
    QVERIFY(dialog);
    // A new, empty deposit: the paid one is neither edited nor deletable.
    QCOMPARE(
        m_world->find<QLabel>(QStringLiteral("addInsuranceTitle"))->text(), QStringLiteral("Add insurance"));
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("addInsuranceDelete")));
    QVERIFY(dialog->newInsuranceData().hasNoDataAdded());
    // The missing delete button is not the sole guard: the provider itself refuses to delete a
    // paid deposit and returns the reason, and the row stays stored.
    const auto refused = TestWait::waitFor(
        m_world->read<InsuranceProvider>().deleteInsurance(order->insurances.first(), order), 10s);
    QCOMPARE(refused, std::optional<QString>(QStringLiteral("Can't delete paid insurance")));
    QCOMPARE(stored().size(), 1);
}

void InsuranceDialogTest::standaloneDepositCollectsThroughThePaymentDialog()
{
    AddInsuranceDialog *dialog = open();
    QVERIFY(dialog);
    fill(QStringLiteral("512345678"), QStringLiteral("Nora"), QStringLiteral("25"));
    addLine(0, QStringLiteral("2"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(m_world->waitForTop(QStringLiteral("paymentDialog")));
    auto *payment = m_world->find<PaymentDialog>(QStringLiteral("paymentDialog"));
    QCOMPARE(QString::fromUtf8(payment->title().en), QStringLiteral("Insurance Payment"));
    QCOMPARE(payment->amount(), 25.0);
    QCOMPARE(payment->isMoneyOut(), false);
    // The payment runs under the deposit's own uuid, which ties the two together. In the usual
    // 8-4-4-4-12 text form, index 14 is the first character of the third group, the version digit,
    // so the next check asks for a version 1 uuid.
    QCOMPARE(payment->operationUuid(), dialog->newInsuranceData().uuid);
    QCOMPARE(payment->operationUuid().mid(14, 1), QStringLiteral("1"));

    // Closed without a payment: nothing is saved, the deposit dialog stays.
    m_world->click(QStringLiteral("paymentDialogClose"));
    QVERIFY(m_world->waitForTop(QStringLiteral("addInsuranceDialog")));
    ScreenFixture::settle();
    // The deposit is written only after payment. Backing out of the payment dialog must therefore
    // leave no row, no toast and no upload.
    QVERIFY(stored().isEmpty());
    QVERIFY(m_world->toasts().isEmpty());
    QVERIFY(m_world->backend().requests("POST", QStringLiteral("/api/v1/insurances")).isEmpty());
}

void InsuranceDialogTest::standaloneDepositIsPaidPrintedAndUploaded()
{
    FakeTcpPrinter printer;
    // The printer has to be listening and registered, and the backend reply set, before the
    // deposit is paid, because printing and uploading follow from the payment.
    QVERIFY(printer.listen(QHostAddress(printerAddress)));
    m_world->read<RestaurantPrintingProvider>().addNewLocalPrinter(
        std::make_shared<LocalPrinter>(printerAddress, FakeTcpPrinter::programPortText()));
    m_world->backend().setReply(
        "POST", QStringLiteral("/api/v1/insurances"), FakeReply::json(Json::parse(R"({"message": "ok"})")));
    QVERIFY(open());
    fill(QStringLiteral("512345678"), QStringLiteral("Nora"), QStringLiteral("25"));
    addLine(0, QStringLiteral("2"));
    addLine(1, QStringLiteral("1"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(m_world->waitForTop(QStringLiteral("paymentDialog")));
    // 30 in cash for a deposit of 25. The stored amount must stay 25, not the cash handed over,
    // with a single payment attached.
    m_world->payCash(QStringLiteral("30"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));

    const auto rows = stored();
    QCOMPARE(rows.size(), 1);
    const auto &deposit = rows.first();
    QVERIFY(deposit->isPaid());
    QCOMPARE(deposit->amount(), 25.0);
    QCOMPARE(deposit->orderInsurance().customer_phone_number,
        std::optional<QString>(QStringLiteral("0512345678")));
    QCOMPARE(deposit->orderInsurance().restaurantOrderId, std::optional<qint64>());
    QCOMPARE(deposit->payments.size(), 1);
    QCOMPARE(deposit->insuranceItems.size(), 2);
    // Waits until the connection is closed, so the print job has been sent in full before its
    // bytes are looked at.
    QVERIFY(printer.waitForClosedConnections(1, 10s));
    QVERIFY(!printer.connections().first().bytes().isEmpty());
    // The upload can arrive after the dialogs have closed, so the recorded requests are polled
    // instead of being read once.
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_world->backend().requests("POST", QStringLiteral("/api/v1/insurances")).isEmpty(); },
        10s));
    const Json body
        = m_world->backend().requests("POST", QStringLiteral("/api/v1/insurances")).first().json();
    COMPARE_JSON(body["customer_phone"], Json("0512345678"));
}

void InsuranceDialogTest::depositOnAnOrderCountsInItsTotals()
{
    m_world->screen().setLanguage(ScreenFixture::Language::english);
    Order order = m_world->newOrder({13});
    QVERIFY(order);
    QVERIFY(open(order));
    fill(QStringLiteral("0512345678"), QStringLiteral("Nora"), QStringLiteral("30"));
    addLine(0, QStringLiteral("1"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    QCOMPARE(order->insurances.size(), 1);
    // No payment is taken for a deposit on an order.
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("paymentDialog")));
    // The receipt table is built straight from the order's calculated receipt, without opening a
    // screen. The unique_ptr owns the widget and frees it when the test ends.
    std::unique_ptr<ReceiptDetails> totals(ReceiptDetails::forNormalOrder(order->calculateReceipt(false)));
    std::optional<int> row;
    for (auto *label : totals->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Insurance")) {
            // The position of the insurance row is not fixed, so it is taken from the label's
            // object name: the part after the first underscore, for example 3 from a name ending
            // in "_3". The amount widget with the same number is then the one beside that label.
            row = label->objectName().section(QLatin1Char('_'), 1).toInt();
        }
    }
    QVERIFY(row);
    auto *amount = totals->findChild<RiyalMoneyAmount *>(QStringLiteral("receiptDetailsAmount_%1").arg(*row));
    QVERIFY(amount);
    QCOMPARE(amount->text(), QStringLiteral("30"));
}

void InsuranceDialogTest::noOpenShiftCollectsNothing()
{
    // The World from init is destroyed first. Assigning the new one directly would build it while
    // the old one was still alive. The argument false gives a World without an open shift.
    m_world.reset();
    m_world = std::make_unique<World>(false);
    QVERIFY(open());
    fill(QStringLiteral("0512345678"), QStringLiteral("Nora"), QStringLiteral("25"));
    addLine(0, QStringLiteral("1"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->toasts().isEmpty(); }, 5s));
    QCOMPARE(m_world->toasts(), QStringList {QStringLiteral("No active shift")});
    ScreenFixture::settle();
    // The shift is checked before any money is taken: no payment dialog appears and the deposit
    // dialog stays open.
    QVERIFY(!m_world->find<QWidget>(QStringLiteral("paymentDialog")));
    QCOMPARE(m_world->topName(), QStringLiteral("addInsuranceDialog"));
}

void InsuranceDialogTest::aFailedSaveKeepsTheDialogAndItsData()
{
    // Keeps the error on the wait screen for ten minutes, far longer than the test runs, so it
    // cannot vanish before it is read. The test closes that screen itself with popPage.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 600s);
    // The order is created while the shift is still open, and only then is the shift removed. That
    // way the failure comes from saving the deposit.
    Order order = m_world->newOrder();
    QVERIFY(order);
    // The shift ends under the open order: the deposit cannot be stored.
    m_world->read<ShiftProvider>().setActiveShiftForTest(std::nullopt);
    AddInsuranceDialog *dialog = open(order);
    QVERIFY(dialog);
    fill(QStringLiteral("0512345678"), QStringLiteral("Nora"), QStringLiteral("30"));
    addLine(0, QStringLiteral("1"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return !m_world->waitError().isEmpty(); }, 10s));
    QCOMPARE(m_world->waitError(), QStringLiteral("Error adding insurance"));
    AppNavigationHandler::popPage();
    QVERIFY(TestWait::waitUntil([&] { return !m_world->toasts().isEmpty(); }, 5s));
    QCOMPARE(m_world->toasts(), QStringList {QStringLiteral("Failed to add insurance")});
    QVERIFY(m_world->waitForTop(QStringLiteral("addInsuranceDialog")));
    // After the failure the typed name and the item line are still there, so the user can try
    // again, and the order has not gained a deposit that was never stored.
    QCOMPARE(dialog->newInsuranceData().items.size(), 1);
    QCOMPARE(m_world->find<QLineEdit>(QStringLiteral("name_input"))->text(), QStringLiteral("Nora"));
    QVERIFY(order->insurances.isEmpty());
}

// An untouched dialog closes at once. After any typing, both the close and the cancel button ask
// first, and declining returns to the dialog.
void InsuranceDialogTest::cancelAsksOnlyWhenSomethingWasTyped()
{
    m_world->screen().setLanguage(ScreenFixture::Language::english);
    QVERIFY(open());
    m_world->click(QStringLiteral("addInsuranceCancel"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 5s));

    QVERIFY(open());
    // A value typed and cleared again still counts as data.
    m_world->type(QStringLiteral("amount"), QStringLiteral("12"));
    m_world->type(QStringLiteral("amount"), QString());
    m_world->click(QStringLiteral("addInsuranceClose"));
    QVERIFY(m_world->waitForTop(QStringLiteral("confirmDialog")));
    QCOMPARE(m_world->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("Are you sure you want to Cancel?"));
    m_world->click(QStringLiteral("cancelButton"));
    QVERIFY(m_world->waitForTop(QStringLiteral("addInsuranceDialog")));
    m_world->click(QStringLiteral("addInsuranceCancel"));
    QVERIFY(m_world->waitForTop(QStringLiteral("confirmDialog")));
    m_world->click(QStringLiteral("confirmButton"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 5s));
    QVERIFY(stored().isEmpty());
}

void InsuranceDialogTest::menuOpensBothDialogs()
{
    // Started detached so that the test can go on clicking while the menu is open. The lambda
    // captures nothing, which matters because the lambda object is gone after this statement while
    // its coroutine may still be suspended.
    startDetached(
        []() -> QCoro::Task<> { co_await AppNavigationHandler::pushDialog(new InsuranceMenu, true); }(),
        QStringLiteral("deposit menu"));
    QVERIFY(m_world->waitForTop(QStringLiteral("insuranceMenu")));
    m_world->screen().screenshotBothLanguages(QStringLiteral("insurance-menu"), QStringLiteral("cards"));
    m_world->click(QStringLiteral("insuranceMenuAdd"));
    QVERIFY(m_world->waitForTop(QStringLiteral("addInsuranceDialog")));
    // Choosing an entry replaces the menu rather than stacking the dialog on top of it. The check
    // holds whether the menu widget is already destroyed or merely no longer among the pages.
    QVERIFY(!m_world->screen().navigator().pages().contains(
        m_world->find<QWidget>(QStringLiteral("insuranceMenu"))));
    m_world->click(QStringLiteral("addInsuranceClose"));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 5s));
    startDetached(
        []() -> QCoro::Task<> { co_await AppNavigationHandler::pushDialog(new InsuranceMenu, true); }(),
        QStringLiteral("deposit menu"));
    QVERIFY(m_world->waitForTop(QStringLiteral("insuranceMenu")));
    m_world->click(QStringLiteral("insuranceMenuRefund"));
    QVERIFY(m_world->waitForTop(QStringLiteral("returnInsuranceDialog")));
}

// Takes pictures of three states in both languages: the empty dialog, a saved deposit opened for
// editing, and the same dialog showing field errors.
void InsuranceDialogTest::screenshots()
{
    Order order = newOrder();
    QVERIFY(open(order));
    m_world->screen().screenshotBothLanguages(QStringLiteral("add-insurance"), QStringLiteral("empty"));
    fill(QStringLiteral("0512345678"), QStringLiteral("نورة"), QStringLiteral("30"));
    addLine(0, QStringLiteral("2"));
    addLine(1, QStringLiteral("1"));
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    QVERIFY(TestWait::waitUntil([&] { return order->insurances.size() == 1; }, 10s));
    QVERIFY(TestWait::waitUntil([&] { return m_world->topName() == QStringLiteral("basePage"); }, 10s));
    // The deposit just saved is unpaid, so opening the dialog for the same order shows it filled
    // in for editing.
    QVERIFY(open(order));
    m_world->screen().screenshotBothLanguages(QStringLiteral("add-insurance"), QStringLiteral("editing"));
    // A zero amount and an empty name make confirm fail, which keeps the dialog open with its
    // errors visible for the last picture.
    m_world->type(QStringLiteral("amount"), QStringLiteral("0"));
    m_world->type(QStringLiteral("name"), QString());
    m_world->click(QStringLiteral("addInsuranceConfirm"));
    ScreenFixture::settle();
    m_world->screen().screenshotBothLanguages(QStringLiteral("add-insurance"), QStringLiteral("checks"));
}

// The Q_OBJECT class is defined in this source file and not in a header, so the moc file has to be
// included here, after the class.
QTEST_MAIN(InsuranceDialogTest)
#include "tst_insurance_dialog.moc"
