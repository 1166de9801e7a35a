#pragma once

#include "menu/menu_test_catalogue.h"

#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "common_functionality_framework/form_fields/app_form_field.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "logic/task_scope.h"
#include "orm/norvane_connection_registry.h"
#include "support/compare_json.h"
#include "support/settle.h"
#include "views/widgets/toast/alert_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <memory>

// The world of the receipt-side and menu dialogs: the root in its window, a
// logged-in cashier with an open shift in the database, the catalogue with
// deposit item kinds, coupons, expense items, tax groups and payment methods
// loaded from the fake back-end, and alerts and toasts that stay until read.
namespace HomeDialogsWorld {

using namespace MenuTestCatalogue;

inline Json catalogueExtras(const char *endpoint)
{
    const QString name = QString::fromLatin1(endpoint);
    if (name == QStringLiteral("pots")) {
        return Json::parse(R"([{"id": 4, "ar_name": "قدر", "en_name": "Pot"},
            {"id": 6, "ar_name": "صينية", "en_name": "Tray"}])");
    }
    if (name == QStringLiteral("discounts")) {
        return Json::parse(R"([
            {"id": 1, "ar_name": "عشرة", "en_name": "Ten", "value": 10, "value_type": "percentage"},
            {"id": 2, "ar_name": "نصف", "en_name": "Twelve and a half", "value": 12.5, "value_type": "percentage"},
            {"id": 3, "ar_name": "خمسة", "en_name": "Five riyals", "value": 5, "value_type": "fixed"},
            {"id": 4, "ar_name": "قديم", "en_name": "Old", "value": 20, "value_type": "percentage",
             "end_at": "2020-01-01T00:00:00Z"}])");
    }
    if (name == QStringLiteral("expenseItems")) {
        return Json::parse(R"([{"id": 8, "ar_name": "كهرباء", "en_name": "Electricity"},
            {"id": 9, "ar_name": "غاز", "en_name": "Gas"}])");
    }
    if (name == QStringLiteral("taxGroups")) {
        return Json::parse(R"([{"id": 2, "ar_name": "معفى", "en_name": "Exempt", "rate": 0},
            {"id": 3, "ar_name": "أساسي", "en_name": "Standard", "rate": 15}])");
    }
    return Json::parse(R"([{"id": 1, "ar_name": "كاش", "en_name": "Cash", "type": 1},
        {"id": 2, "ar_name": "شبكة", "en_name": "Card", "type": 2},
        {"id": 5, "ar_name": "كاش ٢", "en_name": "Cash 2", "type": 1}])");
}

class World
{
public:
    explicit World(bool withShift = true, double drawerAmount = 0)
        : m_screen(std::make_unique<ScreenFixture>(ScreenFixture::Options {.fakeBackend = true}))
    {
        usePushChannelOnLoopback(*m_screen);
        NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), std::chrono::milliseconds(600000));
        NamedPeriods::setOverride(QStringLiteral("toasts.displayTime"), std::chrono::milliseconds(600000));
        if (withShift) {
            m_screen->openShift(drawerAmount);
        }
        logIn(*m_screen);
        load(*m_screen);
        RestaurantProvider &restaurant = m_screen->context().read<RestaurantProvider>();
        FakeBackend &backend = m_screen->backend();
        for (const char *endpoint : {"pots", "discounts", "expenseItems", "taxGroups", "payments"}) {
            backend.setReply("GET", QStringLiteral("/api/v1/") + QString::fromLatin1(endpoint),
                FakeReply::json(catalogueExtras(endpoint)));
        }
        TestWait::waitFor(restaurant.loadInsurancePots(), 10s);
        TestWait::waitFor(restaurant.loadCoupons(), 10s);
        TestWait::waitFor(restaurant.loadExpenditures(), 10s);
        TestWait::waitFor(restaurant.loadTaxGroups(), 10s);
        TestWait::waitFor(restaurant.loadPaymentMethods(), 10s);
        backend.clear();
        // The page the dialogs open over, as the home screen is in the program.
        m_screen->pushBasePage(QStringLiteral("basePage"));
    }

    ~World()
    {
        // Uploads and printing started by the dialogs end while the back-end
        // and the services they reach still exist.
        TestWait::waitFor(TaskScope::of(&read<RestaurantOperationProvider>()).join(), 10s);
        TestWait::waitFor(TaskScope::of(&read<RestaurantSyncProvider>()).join(), 10s);
        TestWait::waitFor(TaskScope::of(&read<RestaurantPrintingProvider>()).join(), 10s);
        TestWait::waitFor(TaskScope::of(&read<InsuranceProvider>()).join(), 10s);
        ScreenFixture::end(m_screen, 10s);
    }

    ScreenFixture &screen() const { return *m_screen; }

    // A takeaway order made the active tab, with a line of each product given.
    std::shared_ptr<RestaurantOrderController> newOrder(QList<qint64> products = {}) const
    {
        return m_screen->newTakeawayOrder(products);
    }
    FakeBackend &backend() const { return m_screen->backend(); }
    template<class T> T &read() const { return m_screen->context().read<T>(); }

    QString topName() const { return m_screen->topName(); }
    bool waitForTop(const QString &name) const { return m_screen->waitForTop(name); }
    template<class T = QWidget> T *find(const QString &name) const { return m_screen->findShown<T>(name); }
    void click(const QString &name) const { m_screen->click(name, {.mustBeShown = false, .settles = false}); }

    // Replaces the text of a form's text field as typing would.
    void type(const QString &field, const QString &text) const
    {
        auto *input = find<QLineEdit>(field + QStringLiteral("_input"));
        QVERIFY2(input, qPrintable(field));
        input->setFocus();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        for (QChar character : text) {
            if (character.unicode() < 128) {
                QTest::keyClick(input, character.toLatin1());
            } else {
                // Beyond ASCII the key carries only its text, as an input method sends it.
                QTest::sendKeyEvent(QTest::Press, input, Qt::Key_unknown, QString(character), Qt::NoModifier);
                QTest::sendKeyEvent(
                    QTest::Release, input, Qt::Key_unknown, QString(character), Qt::NoModifier);
            }
        }
    }

    // Pays in the payment dialog on top: the cash tile, the amount on its
    // keypad, then the pay button.
    void payCash(const QString &keys) const
    {
        click(QStringLiteral("paymentMethodTile_1"));
        ScreenFixture::settle();
        for (const QChar key : keys) {
            click(key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
                                          : QStringLiteral("numberKey_") + key);
        }
        ScreenFixture::settle();
        click(QStringLiteral("paymentPayButton"));
    }

    // Opens a drop-down and taps the entry at that index.
    void choose(const QString &field, int index) const
    {
        auto *dropDown = find<AppDropDownField>(field);
        QVERIFY2(dropDown, qPrintable(field));
        dropDown->open();
        QVERIFY(dropDown->isOpen());
        const auto rows = dropDown->listLayer()->findChildren<QWidget *>(
            QStringLiteral("%1_item_%2").arg(field).arg(index));
        QVERIFY2(!rows.isEmpty(), "no list row");
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        ScreenFixture::settle();
    }

    QString fieldError(const QString &field) const
    {
        // Text fields are found by their editor, drop-downs by their name.
        AppFormField *shown = find<AppFormField>(field);
        for (QWidget *at = find<QWidget>(field + QStringLiteral("_input")); at && !shown;
             at = at->parentWidget()) {
            shown = qobject_cast<AppFormField *>(at);
        }
        return shown ? shown->errorText().value_or(QString()) : QStringLiteral("<no field>");
    }

    QStringList toasts() const
    {
        QStringList texts;
        for (auto *label : m_screen->window().findChildren<QLabel *>(QStringLiteral("toastText"))) {
            texts << label->text();
        }
        return texts;
    }

    QStringList alerts(const QString &kind = QStringLiteral("failAlert")) const
    {
        QStringList texts;
        for (auto *alert : m_screen->window().findChildren<AlertBox *>(kind)) {
            texts << alert->text();
        }
        return texts;
    }

    // The operation's text shown on the wait page, or empty.
    QString waitError() const
    {
        auto *field = find<AppTextInputField>(QStringLiteral("waitErrorField"));
        return field ? field->value().toString() : QString();
    }

private:
    std::unique_ptr<ScreenFixture> m_screen;
};

} // namespace HomeDialogsWorld
