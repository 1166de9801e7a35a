/*
 * Builds a working cashier session for tests and takes it down again, with helpers that make, send
 * and pay orders, add printers and read back alerts, errors and toasts. The constructor sets
 * periods and the first replies before it logs in, then loads the catalogue and the payment
 * methods, so later steps can rely on earlier ones. The order helpers call the providers directly
 * and block until the asynchronous work ends, while click and payInCash go through the widgets.
 * Some state lives outside the object, and the destructor resets it so that tests do not affect
 * one another.
 */
#pragma once

#include "menu_test_catalogue.h"

#include "../../../../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/local_printer.h"
#include "data/models/payment_method.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/settle.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/widgets/toast/alert_box.h"
#include "views/widgets/toast/message_toast_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

// The world of the toolbar tests: a logged-in cashier of branch "M100" with
// an open shift stored in the database, the menu catalogue, the back-end's
// upload and QR routes, the home menu on the navigator and, on demand, a
// kitchen and a cashier printer fake on loopback addresses.
class ToolbarTestWorld
{
public:
    using Json = nlohmann::ordered_json;
    using Order = std::shared_ptr<RestaurantOrderController>;

    explicit ToolbarTestWorld(std::optional<Json> settings = MenuTestCatalogue::settings())
        : screen(std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true}))
    {
        using namespace std::chrono_literals;
        MenuTestCatalogue::usePushChannelOnLoopback(*screen);
        // Ten minutes is far beyond the five-second waits of the readers below, so an alert or
        // toast does not vanish before it is read. The wait screen's error goes the other way, to
        // 200 ms, so that showing it costs little time.
        NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
        NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), 600s);
        NamedPeriods::setOverride(QStringLiteral("waitScreenErrorDisplay"), 200ms);
        // This list is held outside the object, so entries left by an earlier test would otherwise
        // carry over.
        returnItemsActivated().clear();
        screen->backend().setReply(
            "POST", "/api/v1/sendOrderData", FakeReply::json(Json {{"message", "ok"}}));
        screen->backend().setReply(
            "POST", "/api/v1/getQRCodeString", FakeReply::json(Json {{"qr_code_string", "QR"}}));
        screen->backend().setReply("GET", "/api/v1/checkServerConnection",
            FakeReply::json(Json {{"time", "2026-01-01T08:00:00.000000Z"}}));
        MenuTestCatalogue::logIn(*screen);
        // Enough cash in the drawer for any refund of the tests.
        screen->openShift(1000);
        MenuTestCatalogue::load(*screen, false, settings);
        // Id 1 has to be the cash method: cash() uses it, and payInCash clicks
        // paymentMethodTile_1.
        screen->backend().setReply("GET", "/api/v1/payments", FakeReply::json(Json::parse(R"([
            {"id": 1, "type": 1, "ar_name": "كاش", "en_name": "Cash"},
            {"id": 2, "type": 2, "ar_name": "شبكة", "en_name": "Card"}])")));
        TestWait::waitFor(restaurant().loadPaymentMethods(), 10s);
        screen->setLanguage(ScreenFixture::Language::english);
    }

    ~ToolbarTestWorld()
    {
        using namespace std::chrono_literals;
        // Dialogs still open end the work that awaits them.
        AppNavigationHandler::popAllPagesExceptFirstScreen();
        // The call before it leaves the first screen in place, so one more pop is needed to remove
        // that too.
        AppNavigationHandler::popPage();
        // An exception leaving a destructor would end the program, so running out of time becomes
        // a warning and the teardown goes on.
        try {
            TestWait::settle(5s);
        } catch (const TestWait::TimeLimitExceeded &) {
            qWarning("work of the test was still running");
        }
        // Comes after the pages are closed and the work has had time to settle, because that work
        // still uses the screen's providers.
        ScreenFixture::end(screen, 10s);
        // Reset after the screen has ended, when its widgets can no longer set the value again.
        selectedCategoryInMenu().setValue(std::nullopt);
        returnItemsActivated().clear();
    }

    RestaurantOperationProvider &operations() const
    {
        return screen->context().read<RestaurantOperationProvider>();
    }
    RestaurantPrintingProvider &printing() const
    {
        return screen->context().read<RestaurantPrintingProvider>();
    }
    RestaurantProvider &restaurant() const { return screen->context().read<RestaurantProvider>(); }
    ShiftProvider &shifts() const { return screen->context().read<ShiftProvider>(); }

    // The returned pointer is for access only. The page is handed to the navigator and leaves
    // through its pops, so callers must not delete it.
    HomeMenu *pushMenu()
    {
        auto *menu = new HomeMenu;
        AppNavigationHandler::pushPage(menu);
        ScreenFixture::settle();
        return menu;
    }

    // A new active order of the dining type with one unit of each product.
    Order newOrder(OrderDiningType type, QList<qint64> products = {13})
    {
        using namespace std::chrono_literals;
        // Only an in-house order gets a table, the non-identified one. A refused order gives a
        // null pointer, which callers must expect. A refused product is logged and skipped, and an
        // id missing from the catalogue adds nothing, so the order may hold fewer lines than asked
        // for.
        std::optional<Table> table;
        if (type == OrderDiningType::inHouse) {
            table = Table::nonIdentifiedTable();
        }
        const auto refused = TestWait::waitFor(
            operations().createNewOrderAndMakeItActive(type, std::nullopt, false, table), 10s);
        if (refused) {
            qWarning() << "order refused" << *refused;
            return {};
        }
        // Creating an order returns just an optional refusal, so the order itself is picked up as
        // the active one.
        Order order = operations().activeOrder();
        for (qint64 id : products) {
            for (const auto &product : restaurant().products()) {
                if (product->id == id) {
                    const auto error
                        = TestWait::waitFor(operations().addProductToOrder(std::nullopt, order, product,
                                                std::nullopt, 1, std::nullopt, std::nullopt),
                            10s);
                    if (error) {
                        qWarning() << "line refused" << *error;
                    }
                }
            }
        }
        return order;
    }

    // By default the order is not cleared as the active one, so a test can go on working with it
    // after sending.
    std::optional<QString> sendToKitchen(const Order &order, bool clearActiveOrderAfter = false)
    {
        using namespace std::chrono_literals;
        return TestWait::waitFor(operations().sendOrderToKitchen(order, true, clearActiveOrderAfter), 10s);
    }

    // The amount is set only when it is above zero. So cash(20) describes a payment of 20, while
    // cash() leaves the field as the model constructs it.
    static PaymentMethod cash(double given = 0)
    {
        PaymentMethod method;
        method.id = 1;
        method.type = 1;
        method.en_name = QStringLiteral("Cash");
        method.ar_name = QStringLiteral("نقدي");
        if (given > 0) {
            method.inputtedAmount = given;
        }
        return method;
    }

    // The amount comes from a receipt calculated at this moment, so the payment is exact. If
    // nothing is due, cash(0) leaves the amount unset.
    std::optional<QString> pay(const Order &order)
    {
        using namespace std::chrono_literals;
        return TestWait::waitFor(
            operations().completePayment({cash(order->calculateReceipt().amountToPay)}, order), 10s);
    }

    // A network printer of the classification on a loopback address, listening.
    FakeTcpPrinter *addPrinter(const QString &address, PrinterClassification classification)
    {
        auto fake = std::make_unique<FakeTcpPrinter>();
        // Listening comes first. If the address cannot be bound, the method returns null before
        // the printing provider has been told of the printer.
        if (!fake->listen(QHostAddress(address))) {
            qWarning() << "printer fake cannot listen on" << address;
            return nullptr;
        }
        auto printer = std::make_shared<LocalPrinter>(address, FakeTcpPrinter::programPortText());
        printer->classification = classification;
        // A kitchen printer is tied to subcategories 3 and 4. Other classifications keep the list
        // they were constructed with.
        if (classification == PrinterClassification::kitchen) {
            printer->subCategoryIds = {3, 4};
        }
        // Both lists are passed whole, so the present printers go in again with the new one
        // appended and the server printers unchanged.
        printing().setPrintersForTest(printing().printers() + QList<std::shared_ptr<LocalPrinter>> {printer},
            printing().serverPrinters());
        printers.push_back(std::move(fake));
        // The pointer stays valid when the vector grows, since the fake itself is on the heap. It
        // ends with the world.
        return printers.back().get();
    }

    void click(const QString &name) { screen->click(name); }

    // Pays the whole amount in cash on the payment dialog shown, as the
    // cashier does: the cash tile, the amount on the keypad, Pay.
    void payInCash(const QString &amount)
    {
        click(QStringLiteral("paymentMethodTile_1"));
        QWidget *dialog = screen->topPage();
        // A failed QVERIFY returns from this helper alone, and the calling test goes on.
        QVERIFY(dialog);
        // For 12.5 the keys are numberKey_1, numberKey_2, numberKey_dot and numberKey_5. They are
        // looked up inside the dialog, so keypads elsewhere do not interfere.
        for (const QChar key : amount) {
            const QString name = key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
                                                         : QStringLiteral("numberKey_") + key;
            QWidget *button = dialog->findChild<QWidget *>(name);
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        ScreenFixture::settle();
        click(QStringLiteral("paymentPayButton"));
    }

    // An empty result means either that there is no page or that the page has no object name.
    QString top() const { return screen->topPage() ? screen->topPage()->objectName() : QString(); }

    bool topIs(const QString &name) const
    {
        using namespace std::chrono_literals;
        return TestWait::waitUntil([&] { return top() == name; }, 5s);
    }

    QString alertText(const QString &name) const
    {
        auto *alert = screen->find<AlertBox>(name);
        return alert ? alert->text() : QString();
    }

    // Some alert of that name shows the text now (several may be shown).
    static bool alertShownNow(const QString &name, const QString &text)
    {
        // Walks through the application's widgets because a lookup by name returns a single one,
        // and the wanted text may be on another alert of the same name.
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *alert = qobject_cast<AlertBox *>(widget);
            if (alert && alert->objectName() == name && alert->text() == text) {
                return true;
            }
        }
        return false;
    }

    bool alertShows(const QString &name, const QString &text) const
    {
        using namespace std::chrono_literals;
        return TestWait::waitUntil([&] { return alertShownNow(name, text); }, 5s);
    }

    // The error the wait page shows, if any.
    QString waitError() const
    {
        // A missing field and an empty error both give an empty string, so waitPageShows with an
        // empty text also succeeds when no wait page is open.
        auto *field = screen->find<AppTextInputField>(QStringLiteral("waitErrorField"));
        return field ? field->value().toString() : QString();
    }

    bool waitPageShows(const QString &text) const
    {
        using namespace std::chrono_literals;
        return TestWait::waitUntil([&] { return waitError() == text; }, 5s);
    }

    QString toastText() const
    {
        auto *label = screen->find<QLabel>(QStringLiteral("toastText"));
        return label ? label->text() : QString();
    }

    std::unique_ptr<ScreenFixture> screen;
    // The fakes outlast the screen that prints to them, since the destructor body ends the screen
    // before the members are destroyed.
    std::vector<std::unique_ptr<FakeTcpPrinter>> printers;
};
