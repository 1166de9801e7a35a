/*
 * Opens the price dialog through the long-press handler of a catalogue product, types into its
 * line edits, presses Apply, and checks both the screen and the JSON that reaches a fake back-end.
 * Every test works on a fresh ScreenFixture that the helpers share: open() brings the dialog up,
 * apply() presses Apply and answers the confirmation, sent() waits for the requests and lastBody()
 * reads the newest one. lastBody() does not wait, so it belongs after sent(). Expected prices
 * include VAT, and the tests separate the rounded text in a field from the exact price that is
 * sent.
 */
#include "menu_test_catalogue.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "support/compare_json.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/update_product_dialog.h"
#include "views/screens/home/menu/wight_input_mood.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;
using namespace MenuTestCatalogue;

// Qt Test runs the private slots as tests on one instance of this class, so members survive from
// one test to the next unless init() renews them. The plain private methods below are helpers and
// are not run by themselves.
class UpdateProductDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void simpleProductOpensWithItsPriceAndSendsIt();
    void weightProductStartsInKilogramsAndSendsPerGram_data();
    void weightProductStartsInKilogramsAndSendsPerGram();
    void sizesSendTheirUnroundedPrices();
    void fieldsRefuseWhatIsNoPrice_data();
    void fieldsRefuseWhatIsNoPrice();
    void declinedOrFailedUpdateKeepsTheDialog();
    void vatHeadingAndTobaccoLine();

private:
    // Returns nullptr when the dialog is not on top within 5 s, so callers verify the result
    // before they go on.
    UpdateProductDialog *open(qint64 productId);
    QLineEdit *field(const QString &name) const;
    // Apply, then the confirmation's answer.
    void apply(bool confirm);
    // A null Json stands for "no update sent so far".
    Json lastBody() const;
    // Waits until that many price updates reached the back-end.
    bool sent(int count) const;

    std::unique_ptr<ScreenFixture> m_screen;
};

void UpdateProductDialogTest::initTestCase()
{
    FakeBackend::trustTestCertificateInThisProcess();
}

void UpdateProductDialogTest::init()
{
    m_screen = std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true});
    usePushChannelOnLoopback(*m_screen);
    // At 600 s an alert outlasts the test, so its text can still be read after the dialog has
    // gone. The toggle slide of 0 ms leaves no animation to wait for after a unit switch.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
    NamedPeriods::setOverride(QStringLiteral("weightToggleSlide"), 0ms);
    load(*m_screen, false, settings(Json {{"change_product_price_by_cashier", true}}));
    m_screen->backend().setReply(
        "POST", "/api/v1/updateProductPrice", FakeReply::json(Json {{"message", "ok"}}));
    // A page under the dialog, as the menu is.
    m_screen->pushBasePage(QStringLiteral("menuPage"));
}

void UpdateProductDialogTest::cleanup()
{
    // Dialogs still shown resolve; the work they started ends while the
    // back-end still answers.
    m_screen->navigator().popUntilFirst();
    // The join has to come before the reset, because m_screen owns the back-end that running tasks
    // still talk to. NamedPeriods is static and outlives the fixture, so its overrides are dropped
    // separately at the end.
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    m_screen.reset();
    NamedPeriods::reset();
}

UpdateProductDialog *UpdateProductDialogTest::open(qint64 productId)
{
    onLongPressOnProduct(m_screen->context().read<RestaurantProvider>().productById(productId));
    // topPage() is tested for null first, since the condition is polled from the moment of the
    // long press.
    const bool shown = TestWait::waitUntil(
        [&] { return m_screen->topPage() && m_screen->topPage()->objectName() == "updateProductDialog"; },
        5s);
    ScreenFixture::settle();
    // The static_cast is valid because shown is true only when the top page carries the dialog's
    // object name.
    return shown ? static_cast<UpdateProductDialog *>(m_screen->topPage()) : nullptr;
}

QLineEdit *UpdateProductDialogTest::field(const QString &name) const
{
    return m_screen->find<QLineEdit>(name + QStringLiteral("_input"));
}

// A failed QVERIFY in here returns from this helper alone; the calling test carries on and notices
// through its own checks.
void UpdateProductDialogTest::apply(bool confirm)
{
    // A confirmation answered before is gone first.
    QVERIFY(TestWait::waitUntil([&] { return !m_screen->find(QStringLiteral("confirmDialog")); }, 5s));
    QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("updateProductApply")), Qt::LeftButton);
    const bool asked
        = TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("confirmDialog")); }, 5s);
    QVERIFY(asked);
    QTest::mouseClick(m_screen->find<QAbstractButton>(
                          confirm ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton")),
        Qt::LeftButton);
}

Json UpdateProductDialogTest::lastBody() const
{
    const auto requests = m_screen->backend().requests("POST", "/api/v1/updateProductPrice");
    return requests.isEmpty() ? Json() : requests.last().json();
}

// The comparison is for equality over all updates recorded in this test, so a duplicate request
// that arrives before the first poll makes the wait time out as a failure.
bool UpdateProductDialogTest::sent(int count) const
{
    return TestWait::waitUntil(
        [&] { return m_screen->backend().requests("POST", "/api/v1/updateProductPrice").size() == count; },
        5s);
}

void UpdateProductDialogTest::simpleProductOpensWithItsPriceAndSendsIt()
{
    UpdateProductDialog *dialog = open(10);
    QVERIFY(dialog);
    QCOMPARE(field(QStringLiteral("price"))->text(), QStringLiteral("11.5"));
    // find() also returns hidden widgets, so a null result means that a product not sold by weight
    // has no toggle at all.
    QVERIFY(!m_screen->find(QStringLiteral("weightToggle")));
    m_screen->screenshotBothLanguages(QStringLiteral("update-product"), QStringLiteral("simple"));
    // init() has already loaded the products, so the reload is measured against this baseline and
    // not against zero.
    const int loadsBefore = m_screen->backend().requests("GET", "/api/v1/cashier/products").size();
    // The steps of apply() are written out here because the message has to be read while the
    // confirmation is still open.
    QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("updateProductApply")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return m_screen->find(QStringLiteral("confirmDialog")); }, 5s));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("confirmMessage"))->text(),
        QStringLiteral("هل أنت متأكد من تعديل سعر المنتج؟"));
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("confirmButton")), Qt::LeftButton);
    QVERIFY(sent(1));
    // The request pipeline sends top-level values as text.
    COMPARE_JSON(lastBody(), Json::parse(R"({"product_id": "10", "price_include_tax": "11.5"})"));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "menuPage"; }, 5s));
    QCOMPARE(m_screen->find<AlertBox>(QStringLiteral("successAlert"))->text(),
        QStringLiteral("تم تحديث سعر المنتج بنجاح"));
    // The products are loaded again.
    QVERIFY(TestWait::waitUntil(
        [&] {
            return m_screen->backend().requests("GET", "/api/v1/cashier/products").size() == loadsBefore + 1;
        },
        5s));
}

// Qt Test calls a _data function before init(), so m_screen is empty here and the expected prices
// come from a static call. An empty typed column means that the field is left as it opened.
void UpdateProductDialogTest::weightProductStartsInKilogramsAndSendsPerGram_data()
{
    QTest::addColumn<bool>("switchToGram");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("sentPrice");
    // A price typed in kilogram mode is divided by 1000 before it is sent: 69 per kilogram becomes
    // 0.069 per gram.
    QTest::newRow("kilogram typed") << false << "69"
                                    << "57.5" << 0.069;
    // The stored 0.05 per gram with 15% VAT is 0.0575, which shows as 57.5 per kilogram and is
    // sent as 0.0575.
    QTest::newRow("kilogram unchanged") << false << ""
                                        << "57.5" << UpdateProductDialog::_addVATToPrice(0.05);
    QTest::newRow("gram typed") << true << "0.07"
                                << "0.06" << 0.07;
    // The field shows 0.06 (two decimals); the price is sent as it was,
    // not as its rounded text.
    QTest::newRow("gram unchanged") << true << ""
                                    << "0.06" << UpdateProductDialog::_addVATToPrice(0.05);
}

void UpdateProductDialogTest::weightProductStartsInKilogramsAndSendsPerGram()
{
    QFETCH(bool, switchToGram);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(double, sentPrice);
    // The last unit of an earlier opening does not count.
    wightInputMood().setValue(WightInputMood::gram);
    // The mood is shared state outside the dialog. It was set to gram just above, so finding
    // kilogram afterwards proves that opening resets it.
    QVERIFY(open(20));
    QCOMPARE(wightInputMood().value(), WightInputMood::kilogram);
    QLineEdit *price = field(QStringLiteral("price"));
    QCOMPARE(price->text(), QStringLiteral("57.5"));
    if (switchToGram) {
        // Typing first, then switching the unit, discards the typed value.
        price->selectAll();
        // If 80 per kilogram survived the switch, the field would show 0.08. The expected 0.06 is
        // the stored 0.0575 rounded to two decimals.
        QTest::keyClicks(price, QStringLiteral("80"));
        QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("weightToggle")), Qt::LeftButton);
        QCOMPARE(wightInputMood().value(), WightInputMood::gram);
    }
    QCOMPARE(price->text(), shown);
    // One row takes the picture, so the other rows do not repeat it under the same name.
    if (QByteArray(QTest::currentDataTag()) == "kilogram typed") {
        m_screen->screenshotBothLanguages(QStringLiteral("update-product"), QStringLiteral("weight"));
    }
    if (!typed.isEmpty()) {
        price->selectAll();
        QTest::keyClicks(price, typed);
    }
    apply(true);
    QVERIFY(sent(1));
    // A missing key falls back to an empty string, which reads as 0 and fails against each
    // expected price. QCOMPARE allows doubles a tiny relative difference, far too small to let the
    // rounded 0.06 pass for 0.0575.
    const Json body = lastBody();
    QCOMPARE(QString::fromStdString(body.value("product_id", std::string())), QStringLiteral("20"));
    // The text reads back as exactly the price meant.
    QCOMPARE(QString::fromStdString(body.value("price_include_tax", std::string())).toDouble(), sentPrice);
}

void UpdateProductDialogTest::sizesSendTheirUnroundedPrices()
{
    QVERIFY(open(11));
    QVERIFY(!m_screen->find(QStringLiteral("weightToggle")));
    // For a product with sizes the inputs are named after the size id, not "price". The exact
    // 11.4885 of size 101 appears here as 11.49.
    QLineEdit *small = field(QStringLiteral("101"));
    QLineEdit *large = field(QStringLiteral("102"));
    QCOMPARE(small->text(), QStringLiteral("11.49"));
    QCOMPARE(large->text(), QStringLiteral("16.1"));
    // The labels are read after a switch to English with the dialog open, so this also covers its
    // retranslation.
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("sizeName_101"))->text(), QStringLiteral("Small"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("sizeAvailable_101"))->text(),
        QStringLiteral("Available Quantity"));
    // Size 102 gets no availability label at all, while size 101 has one.
    QVERIFY(!m_screen->find(QStringLiteral("sizeAvailable_102")));
    m_screen->screenshotBothLanguages(QStringLiteral("update-product"), QStringLiteral("sizes"));
    large->selectAll();
    QTest::keyClicks(large, QStringLiteral("17.25"));
    apply(true);
    // Only top-level values travel as text. product_id is therefore "11", while the prices nested
    // in the sizes array stay numbers.
    QVERIFY(sent(1));
    // The untouched size keeps all its decimals; no price of the product.
    COMPARE_JSON(lastBody(), Json::parse(R"({"product_id": "11", "sizes": [
        {"product_size_id": 101, "price_include_tax": 11.4885},
        {"product_size_id": 102, "price_include_tax": 17.25}]})"));
}

void UpdateProductDialogTest::fieldsRefuseWhatIsNoPrice_data()
{
    QTest::addColumn<qint64>("product");
    // The same name finds the input (name plus "_input") and the surrounding field with the error
    // text ("priceField_" plus name).
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty price") << qint64(10) << "price"
                                 << ""
                                 << "هذا الحقل لا يمكن ان يكون خاليا";
    // Letters do get into the field; they are refused when Apply validates it.
    QTest::newRow("letters") << qint64(10) << "price"
                             << "1a"
                             << "ادخل ارقام فقط";
    QTest::newRow("two points") << qint64(10) << "price"
                                << "1.2.3"
                                << "ادخل ارقام فقط";
    // A lone point contains no digit, so it gets the digits message and not the one for an empty
    // field.
    QTest::newRow("a point alone") << qint64(10) << "price"
                                   << "."
                                   << "ادخل ارقام فقط";
    QTest::newRow("empty size") << qint64(11) << "101"
                                << ""
                                << "هذا الحقل لا يمكن ان يكون خاليا";
    QTest::newRow("a point alone in a size") << qint64(11) << "101"
                                             << "."
                                             << "ادخل ارقام فقط";
}

void UpdateProductDialogTest::fieldsRefuseWhatIsNoPrice()
{
    QFETCH(qint64, product);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QVERIFY(open(product));
    QLineEdit *edit = field(fieldName);
    edit->selectAll();
    // Typing an empty string presses no key, so without this Backspace the rows for empty fields
    // would keep the opening price and pass validation.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("updateProductApply")), Qt::LeftButton);
    ScreenFixture::settle();
    auto *input = m_screen->find<AppTextInputField>(QStringLiteral("priceField_") + fieldName);
    QCOMPARE(input->errorText(), error);
    // Validation comes before the confirmation, so a refused value does not even raise the
    // question.
    QVERIFY(!m_screen->find(QStringLiteral("confirmDialog")));
    if (QByteArray(QTest::currentDataTag()) == "a point alone") {
        m_screen->screenshotBothLanguages(QStringLiteral("update-product"), QStringLiteral("refused"));
    }
    // Fixed, the field passes again at once.
    edit->selectAll();
    // Apply is not pressed again: typing a valid value is enough to clear the error, and nullopt
    // is the state without one.
    QTest::keyClicks(edit, QStringLiteral("12"));
    ScreenFixture::settle();
    QCOMPARE(input->errorText(), std::nullopt);
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/updateProductPrice").size(), 0);
}

void UpdateProductDialogTest::declinedOrFailedUpdateKeepsTheDialog()
{
    UpdateProductDialog *dialog = open(10);
    QVERIFY(dialog);
    // Declining closes the confirmation alone. The pointer comparison below proves that the same
    // dialog instance is back on top, not a new one with the same name.
    apply(false);
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage() == dialog; }, 5s));
    QCOMPARE(m_screen->backend().requests("POST", "/api/v1/updateProductPrice").size(), 0);

    // The error display is cut to 10 ms so that the wait screen gives way to the dialog soon after
    // the 422 reply.
    NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 10ms);
    m_screen->backend().setReply(
        "POST", "/api/v1/updateProductPrice", FakeReply::json(Json {{"message", "Not allowed"}}, 422));
    const int loadsBefore = m_screen->backend().requests("GET", "/api/v1/cashier/products").size();
    apply(true);
    QVERIFY(sent(1));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage() == dialog; }, 10s));
    // The top page is checked again after settling, because a dialog that closed a moment later
    // would slip past the first check.
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage(), dialog);
    QCOMPARE(field(QStringLiteral("price"))->text(), QStringLiteral("11.5"));
    // A failed update loads no products, unlike a successful one.
    QCOMPARE(m_screen->backend().requests("GET", "/api/v1/cashier/products").size(), loadsBefore);
    // Its close button closes it.
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("updateProductClose")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "menuPage"; }, 5s));
}

void UpdateProductDialogTest::vatHeadingAndTobaccoLine()
{
    QVERIFY(open(21));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("updateProductVatHeading"))->text(),
        QStringLiteral("Enter Product price Including VAT (15%)"));
    // The row exists whatever the price mode is, so its visibility is tested and not its presence.
    QVERIFY(m_screen->find(QStringLiteral("updateProductTobaccoRow"))->isVisible());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("updateProductTobacco"))->text(),
        QStringLiteral("* Tobacco tax is enabled"));
    QCOMPARE(m_screen->find<RiyalMoneyAmount>(QStringLiteral("updateProductTobaccoAmount"))->text(),
        QStringLiteral("25"));
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("updateProductType"))->text(),
        QStringLiteral("Manufactured product"));
    m_screen->screenshotBothLanguages(QStringLiteral("update-product"), QStringLiteral("tobacco"));

    // A new VAT rate redraws the heading; the percentage mode hides the line.
    m_screen->backend().setReply("GET", "/api/v1/generalSettings",
        FakeReply::json(settings(Json {{"vat_rate", 15.5}, {"tobacco_price_mode", "percentage"}})));
    // loadSettings() yields an error on failure, hence the negation. The dialog stays open
    // meanwhile and has to follow the new settings: a whole rate prints as 15%, a fractional one
    // with two decimals as 15.50%.
    QVERIFY(!TestWait::waitFor(m_screen->context().read<RestaurantProvider>().loadSettings(), 10s));
    ScreenFixture::settle();
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("updateProductVatHeading"))->text(),
        QStringLiteral("Enter Product price Including VAT (15.50%)"));
    QVERIFY(!m_screen->find(QStringLiteral("updateProductTobaccoRow"))->isVisible());
}

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same translation unit.
QTEST_MAIN(UpdateProductDialogTest)
#include "tst_update_product_dialog.moc"
