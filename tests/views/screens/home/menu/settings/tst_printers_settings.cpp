/*
 * Drives the printers page of the settings screen the way a cashier would: widgets are found by
 * object name, clicked and typed into, and the outcome is read from the alerts, the printing and
 * USB providers, and the stored JSON. A fresh world is built around each test, so printers,
 * categories and restaurant settings are seeded straight into the providers, in most tests before
 * the page is opened. Network printers are played by fake TCP listeners on loopback addresses and
 * USB printers by a fake facility, which lets the tests compare the bytes that were sent. The page
 * redraws and the stores are written through the event loop, so checks on them wait where a plain
 * comparison could run too early. Expected messages are the Arabic texts of the interface,
 * compared letter for letter.
 */
#include "settings_test_world.h"

#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "data/models/category.h"
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/fakes/fake_tcp_printer.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/templates/receipts_templates.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "logic/json_text.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/screens/home/menu/settings/add_printer_dialog.h"
#include "views/screens/home/menu/settings/printers_settings.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"
#include "views/screens/home/menu/settings/widgets/sub_category_input_chip.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The printer fakes and the scanned subnet are on 127.0.73.0/24, which no
// other test program uses: the scan probes port 9100 of every host of it, and
// test programs of other build trees may run at the same time. The other
// fakes listen on this program's own port.
const QString scanStation = QStringLiteral("127.0.73.30");
// Shares its first three numbers with scanStation, so a scan that starts from the station's own
// address comes across this one as a neighbour.
const QString scannedPrinter = QStringLiteral("127.0.73.7");
const QString testedPrinter = QStringLiteral("127.0.73.8");
// No test here starts a listener on this address. Keep it that way, since the failed test page
// depends on the connection being refused.
const QString refusingPrinter = QStringLiteral("127.0.73.9");

// Tests often keep the returned pointer and hand the same object to the provider, so they can read
// from it later what the page changed. With no name given, the name stays as the constructor left
// it.
std::shared_ptr<LocalPrinter> printerAt(const QString &ip, const QString &name = QString())
{
    auto printer = std::make_shared<LocalPrinter>(ip);
    if (!name.isEmpty()) {
        printer->name = name;
    }
    return printer;
}

// The id is what a printer keeps in subCategoryIds and what the chip's object name ends with: id 2
// is clicked as subCategoryChip_2. The names are read as UTF-8, which the Arabic literals need.
std::shared_ptr<Category> category(qint64 id, const char *en, const char *ar)
{
    auto made = std::make_shared<Category>();
    made->id = id;
    made->en_name = QString::fromUtf8(en);
    made->ar_name = QString::fromUtf8(ar);
    return made;
}

// Goes through fromJson with a single key, so whatever else the settings hold is what fromJson
// gives for absent keys. With false, the kitchen is no longer offered as a classification.
std::shared_ptr<const RestaurantSettings> settingsWith(bool kitchenReceipts)
{
    Json document = Json::object();
    document["activate_kitchen_receipt"] = kitchenReceipts;
    return std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(document));
}
} // namespace

// Qt Test runs the private slots as tests, with init and cleanup around each one and around each
// data row. Helpers therefore stay outside the slots section, or they would be run as tests
// themselves.
class PrintersSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShortPeriods> m_periods;
    // The alerts stay until the test moves this clock past their stay, so a
    // slow pass of the event loop (the sanitizers) never hides one.
    std::unique_ptr<TestClock> m_clock;
    // Holds a raw pointer to the clock, so it must go before m_clock does. cleanup does this
    // explicitly, and the declaration order gives the same result when the members are destroyed,
    // since the last declared goes first.
    std::unique_ptr<SettingsTestWorld> m_world;

    // Valid only between init and cleanup; outside them the pointer is null. The shortcuts below
    // all go through it.
    SettingsTestWorld &world() { return *m_world; }
    RestaurantPrintingProvider &printing() { return world().service<RestaurantPrintingProvider>(); }
    USBPrintersProvider &usb() { return world().service<USBPrintersProvider>(); }
    // Searches again with each call instead of keeping a pointer, so a null result is how the
    // tests see that the dialog has closed.
    AddPrinterDialog *dialog() { return world().find<AddPrinterDialog>(QStringLiteral("addPrinterDialog")); }
    QWidget *confirmDialog() { return world().find(QStringLiteral("confirmDialog")); }
    // Without an open question the result is empty, so a comparison fails and shows the text
    // instead of crashing on a null label.
    QString confirmMessage()
    {
        auto *label = world().find<QLabel>(QStringLiteral("confirmMessage"));
        return label ? label->text() : QString();
    }
    QWidget *item(const QString &name) { return world().find(name); }
    // A click on the header toggles the item, so call this only for a closed one; on an open item
    // the last check fails. A failed QVERIFY leaves only this helper, and the calling test carries
    // on with its next line.
    void openItem(const QString &name)
    {
        QWidget *shown = item(name);
        QVERIFY(shown);
        world().clickWidget(shown->findChild<QWidget *>(QStringLiteral("printerItemHeader")));
        // The item is looked up again after the click, so the property is read from the widget the
        // page holds at that moment.
        QVERIFY(item(name)->property("open").toBool());
    }
    // The button belongs to the page, so the settings must already be open. As in openItem, a
    // failure here does not stop the calling test.
    void openAddDialog()
    {
        world().click(QStringLiteral("addPrinterButton"));
        QVERIFY(dialog());
    }

private Q_SLOTS:
    // The clock has to exist before the world, which is handed a pointer to it. The station
    // address provider is set through a static call and so outlives the world; cleanup has to take
    // it back.
    void init()
    {
        m_periods = std::make_unique<ShortPeriods>();
        m_clock = std::make_unique<TestClock>();
        m_world = std::make_unique<SettingsTestWorld>(m_clock.get());
        StationAddressProvider::setCurrent(std::make_shared<FixedStationAddressProvider>(scanStation));
    }

    // Releases in the reverse order of need: the world first, while the clock it points to still
    // exists, and the shortened periods last. Clearing the address provider keeps one test's
    // station address from reaching the next.
    void cleanup()
    {
        m_world.reset();
        m_clock.reset();
        StationAddressProvider::setCurrent(nullptr);
        m_periods.reset();
    }

    // A row with an empty message expects the printer to be saved, any other row expects exactly
    // that alert. Rows with two faults pin which rule speaks first.
    void thePrinterCheckRunsItsRulesInOrder_data()
    {
        // The values streamed into the rows below follow the order of these columns, and the test
        // fetches them by these names and with these types.
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message"); // empty: the printer is added

        // The three messages say, in this order, that the printer's data must be completed, that
        // the IP is not correct and that the port is not correct.
        const QString complete = QStringLiteral("يجب اكمال بيانات الطابعة");
        const QString badIp = QStringLiteral("الـ IP غير صحيح");
        const QString badPort = QStringLiteral("الـ Port غير صحيح");
        QTest::newRow("empty address") << ""
                                       << "9100" << complete;
        QTest::newRow("empty port before a bad port") << "10.0.0.5"
                                                      << "" << complete;
        // Two faults at once: 300 does not fit an address part and the port is missing. Expecting
        // the message about incomplete data shows that the check for empty fields comes before the
        // check of the address format.
        QTest::newRow("empty port with a bad address") << "300.1.1.1"
                                                       << "" << complete;
        // Each part of an IPv4 address ends at 255, so 300 fails although it has the usual three
        // digits.
        QTest::newRow("300 in the address") << "10.0.0.300"
                                            << "9100" << badIp;
        // Read as a number, 001 is simply 1 and in range. The row therefore pins that the written
        // form counts, and not only the value.
        QTest::newRow("leading zero in the address") << "10.0.0.001"
                                                     << "9100" << badIp;
        QTest::newRow("host after the address") << "10.0.0.5@host"
                                                << "9100" << badIp;
        QTest::newRow("path after the address") << "10.0.0.5/print"
                                                << "9100" << badIp;
        // The trailing blank must reach the check as typed. Trimming the text first would turn
        // this row into a valid address and save the printer.
        QTest::newRow("blank after the address") << "10.0.0.5 "
                                                 << "9100" << badIp;
        QTest::newRow("letters in the port") << "10.0.0.5"
                                             << "abc" << badPort;
        // 0x238C is 9100 in hexadecimal (8192 + 768 + 128 + 12), so a parser that detects the base
        // would accept it as a valid port. Only decimal digits may pass.
        QTest::newRow("hex port") << "10.0.0.5"
                                  << "0x238C" << badPort;
        // A lenient number conversion takes the plus sign and yields 9100; the row requires that
        // signs are refused even when the value would fit.
        QTest::newRow("signed port") << "10.0.0.5"
                                     << "+9100" << badPort;
        QTest::newRow("negative port") << "10.0.0.5"
                                       << "-1" << badPort;
        // The highest port is 65535. Cut down to 16 bits, 99999 would become 34463 and look valid,
        // so the range has to be checked on the full number.
        QTest::newRow("port out of range") << "10.0.0.5"
                                           << "99999" << badPort;
        // Zero fits into 16 bits but is no port to connect to, so the valid range starts at 1.
        QTest::newRow("port zero") << "10.0.0.5"
                                   << "0" << badPort;
        QTest::newRow("port 9100") << "10.0.0.5"
                                   << "9100"
                                   << "";
        // The upper end of the range is included: 65535 is accepted and stored as typed.
        QTest::newRow("port 65535") << "192.168.1.20"
                                    << "65535"
                                    << "";
    }

    // Types one row into a new dialog, presses save and then follows one of two paths: saved and
    // closed, or refused with the dialog still open.
    void thePrinterCheckRunsItsRulesInOrder()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, message);
        world().openSettings(SettingsScreenType::forCashier);
        openAddDialog();
        world().typeInto(QStringLiteral("ip"), ip);
        // The port field starts at 9100: anAddedPrinterIsStoredExactly saves that value without
        // typing one. For the rows with an empty port, typing an empty text therefore has to clear
        // the field.
        world().typeInto(QStringLiteral("port"), port);
        world().click(QStringLiteral("savePrinterButton"));
        if (message.isEmpty()) {
            // The message says that the printer was saved. It is waited for first, and the dialog
            // and the list are looked at only afterwards.
            QVERIFY(world().waitForAlert(QStringLiteral("تم حفظ الطابعة")));
            QVERIFY(!dialog());
            QCOMPARE(printing().printers().size(), 1);
            QCOMPARE(printing().printers().first()->ip, ip);
            QCOMPARE(printing().printers().first()->port, port);
        } else {
            QVERIFY(world().waitForAlert(message));
            // One alert only: the check stops at the first rule that fails, so an entry with two
            // faults does not produce two messages.
            QCOMPARE(world().alerts().size(), 1);
            // The dialog stays with what was typed; nothing is stored.
            QVERIFY(dialog());
            // The address is optional in the model. value_or makes the row with the empty address
            // pass whether the working copy holds no address or an empty one.
            QCOMPARE(dialog()->workingCopy().ip.value_or(QString()), ip);
            QCOMPARE(dialog()->workingCopy().port, port);
            QVERIFY(printing().printers().isEmpty());
        }
    }

    // Follows one new printer from the dialog to the stored text and back to the page. The port
    // and the classification are left alone, so the stored text also pins the defaults of a new
    // printer.
    void anAddedPrinterIsStoredExactly()
    {
        world().openSettings(SettingsScreenType::forCashier);
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("printers-empty"));
        openAddDialog();
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("add-printer"));
        world().typeInto(QStringLiteral("ip"), QStringLiteral("192.168.1.50"));
        world().typeInto(QStringLiteral("name"), QStringLiteral("Bar"));
        // The switch starts on, so this one click is what makes beepBeforePrint false in the
        // expected text. The search is limited to the dialog because the items of the page use the
        // same object name for their own switch.
        world().click(QStringLiteral("printerBeepSwitch"), dialog());
        world().click(QStringLiteral("savePrinterButton"));
        QVERIFY(!dialog());
        // Compared as text and not as parsed JSON, so the order of the keys counts as well. The
        // port is stored as a string, and the id of a printer added here is null.
        const QString expected = QStringLiteral(
            R"([{"name":"Bar","classification":"cashier","subCategoryIds":[],"activated":true,)"
            R"("beepBeforePrint":false,"printKitchenReceiptIfThisIsCashierPrinter":true,"id":null,)"
            R"("ip":"192.168.1.50","port":"9100"}])");
        // The expected text goes in as what to look for and is then compared with what came back,
        // so a failure shows the text that was really stored.
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:printers"), &printing(), expected), expected);
        // An empty list is not kept.
        QCOMPARE(world().stored(QStringLiteral("M-7:server_printers"), &printing()), std::nullopt);
        // The page lists it.
        QVERIFY(
            TestWait::waitUntil([&] { return item(QStringLiteral("networkPrinterItem_0")) != nullptr; }, 2s));
        QCOMPARE(item(QStringLiteral("networkPrinterItem_0"))
                     ->findChild<QLabel *>(QStringLiteral("printerItemName"))
                     ->text(),
            QStringLiteral("Bar"));
    }

    // An address that is already in the list is allowed, but only after a question. Declining must
    // leave both the list and the dialog as they were; confirming appends a second entry with the
    // same address.
    void aDuplicateAddressAsksBeforeAdding()
    {
        printing().addNewLocalPrinter(printerAt(QStringLiteral("10.0.0.5")));
        world().openSettings(SettingsScreenType::forCashier);
        openAddDialog();
        world().typeInto(QStringLiteral("ip"), QStringLiteral("10.0.0.5"));
        world().click(QStringLiteral("savePrinterButton"));
        QVERIFY(confirmDialog());
        QCOMPARE(confirmMessage(), QStringLiteral("الطابعة مضافة بالفعل, هل تريد تكرارها؟"));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("duplicate-question"));
        world().click(QStringLiteral("cancelButton"));
        QVERIFY(dialog());
        QCOMPARE(printing().printers().size(), 1);

        // The declined question left the typed address in the dialog, so saving again raises the
        // same question without any typing.
        world().click(QStringLiteral("savePrinterButton"));
        world().click(QStringLiteral("confirmButton"));
        QVERIFY(!dialog());
        QCOMPARE(printing().printers().size(), 2);
        QCOMPARE(printing().printers().last()->ip, QStringLiteral("10.0.0.5"));
    }

    // The provider holds the same object as own, so own shows at each step whether the dialog has
    // written to the printer yet.
    void editingSavesWithoutTheDuplicateQuestionAndLeavesOnlyWhenAsked()
    {
        auto own = printerAt(QStringLiteral("10.0.0.6"), QStringLiteral("Hall"));
        printing().addNewLocalPrinter(own);
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("printer-open"));
        world().click(QStringLiteral("editPrinterButton"));
        QVERIFY(dialog());
        QVERIFY(dialog()->isEditing());
        // Only a switch changes: leaving asks, and declining keeps the dialog.
        world().click(QStringLiteral("printerActivationSwitch"), dialog());
        world().click(QStringLiteral("addPrinterClose"));
        QCOMPARE(confirmMessage(), QStringLiteral("لم يتم حفظ التغييرات, هل تريد الخروج؟"));
        world().click(QStringLiteral("cancelButton"));
        QVERIFY(dialog());
        // Still on although the switch in the dialog was moved: the dialog edits a working copy
        // and touches the real printer only when it is saved.
        QVERIFY(own->activated);
        // Saved unchanged address: no duplicate question.
        world().typeInto(QStringLiteral("name"), QStringLiteral("Terrace"));
        world().click(QStringLiteral("savePrinterButton"));
        QVERIFY(!confirmDialog());
        QVERIFY(!dialog());
        QCOMPARE(own->name, QStringLiteral("Terrace"));
        // The switch was moved before the declined attempt to leave. That change is still in the
        // working copy, so this save writes it together with the new name.
        QVERIFY(!own->activated);
        QCOMPARE(printing().printers().size(), 1);
        QVERIFY(world().waitForAlert(QStringLiteral("تم حفظ الطابعة")));
    }

    // Covers both ways of leaving without a save. An untouched dialog closes without a question; a
    // changed one closes after the confirmation and drops the change.
    void closingAtOnceAsksNothingAndLeavingAChangeUnsavedKeepsThePrinter()
    {
        auto kitchen = printerAt(QStringLiteral("10.0.0.7"));
        kitchen->classification = PrinterClassification::kitchen;
        kitchen->subCategoryIds.insert(1);
        printing().addNewLocalPrinter(kitchen);
        printing().saveAllPrinters(false);
        auto &restaurant = world().service<RestaurantProvider>();
        // Without categories in the restaurant there would be no chips to click. Their ids match
        // those in the printer's subCategoryIds.
        restaurant.setListForTest<Category>(
            {category(1, "Drinks", "مشروبات"), category(2, "Grill", "مشويات")});
        world().openSettings(SettingsScreenType::forCashier);
        openAddDialog();
        world().click(QStringLiteral("addPrinterClose"));
        QVERIFY(!confirmDialog());
        QVERIFY(!dialog());

        openItem(QStringLiteral("networkPrinterItem_0"));
        world().click(QStringLiteral("editPrinterButton"));
        // The printer starts with category 1, so after this click the working copy holds 1 and 2.
        // Leaving without saving must bring the printer itself back to just 1.
        world().click(QStringLiteral("subCategoryChip_2"), dialog());
        QVERIFY(dialog()->workingCopy().subCategoryIds.contains(2));
        world().click(QStringLiteral("addPrinterClose"));
        world().click(QStringLiteral("confirmButton"));
        QVERIFY(!dialog());
        QVERIFY(kitchen->subCategoryIds.contains(1));
        QVERIFY(!kitchen->subCategoryIds.contains(2));
    }

    // First checks the choice with kitchen receipts as they are by default, then turns them off
    // and opens a new dialog to see the list shrink to the cashier alone.
    void switchingTheClassificationEmptiesTheCategoriesAndKitchenFollowsTheSetting()
    {
        auto &restaurant = world().service<RestaurantProvider>();
        restaurant.setListForTest<Category>(
            {category(1, "Drinks", "مشروبات"), category(2, "Grill", "مشويات")});
        world().openSettings(SettingsScreenType::forCashier);
        openAddDialog();
        auto *field = world().find<AppDropDownField>(QStringLiteral("classificationField"));
        QVERIFY(field);
        // Cashier, then Kitchen.
        QCOMPARE(listRows(field), 2);
        // The index counts from zero in the order of the list: 0 is the cashier, 1 the kitchen.
        chooseClassification(field, 1);
        QVERIFY(dialog()->workingCopy().classification == PrinterClassification::kitchen);
        world().click(QStringLiteral("subCategoryChip_1"), dialog());
        world().click(QStringLiteral("subCategoryChip_2"), dialog());
        QCOMPARE(dialog()->workingCopy().subCategoryIds.size(), qsizetype(2));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("add-kitchen-printer"));
        // Looked up again instead of reusing the earlier pointer, so the test does not rely on the
        // form keeping the same widget after a classification was chosen.
        field = world().find<AppDropDownField>(QStringLiteral("classificationField"));
        chooseClassification(field, 0);
        QVERIFY(dialog()->workingCopy().classification == PrinterClassification::cashier);
        QVERIFY(dialog()->workingCopy().subCategoryIds.isEmpty());
        // Cashier without categories is also how a new printer starts, yet the dialog must still
        // count as changed after the detour through the kitchen. That is why closing it needs the
        // confirm click below.
        QVERIFY(dialog()->hasUnsavedChanges());
        world().click(QStringLiteral("addPrinterClose"));
        world().click(QStringLiteral("confirmButton"));

        // The setting changes while the page is open, and the dialog opened next must already
        // follow it.
        restaurant.setRestaurantSettingsForTest(settingsWith(false));
        openAddDialog();
        field = world().find<AppDropDownField>(QStringLiteral("classificationField"));
        QCOMPARE(listRows(field), 1);
        QCOMPARE(field->headerText(), QStringLiteral("الكاشير"));
    }

    // Seeds three printers: two of the station's own, one for the kitchen and one for the cashier,
    // and a kitchen printer from the server. On the kitchen display only the station's own kitchen
    // printer is left out.
    void theKitchenDisplayShowsNoClassificationAndNoOwnKitchenPrinters()
    {
        auto kitchen = printerAt(QStringLiteral("10.0.0.8"), QStringLiteral("Kitchen own"));
        kitchen->classification = PrinterClassification::kitchen;
        auto cashier = printerAt(QStringLiteral("10.0.0.9"), QStringLiteral("Cashier own"));
        auto serverKitchen = printerAt(QStringLiteral("10.0.0.10"), QStringLiteral("Server kitchen"));
        serverKitchen->classification = PrinterClassification::kitchen;
        printing().setPrintersForTest({kitchen, cashier}, printing().serverPrinters());
        // The call sets both lists at once, so the station's own list is passed through unchanged
        // while the server list is filled.
        printing().setPrintersForTest(printing().printers(), {serverKitchen});
        world().openSettings(SettingsScreenType::forKDS);
        // Server printers first, then this station's cashier printer only.
        auto nameOf = [&](int position) {
            // A position that does not exist gives an empty name, so the comparison fails with a
            // readable text instead of a crash.
            QWidget *shown = item(QStringLiteral("networkPrinterItem_%1").arg(position));
            return shown ? shown->findChild<QLabel *>(QStringLiteral("printerItemName"))->text() : QString();
        };
        QCOMPARE(nameOf(0), QStringLiteral("Server kitchen"));
        QVERIFY(item(QStringLiteral("networkPrinterItem_0"))
                    ->findChild<QWidget *>(QStringLiteral("fromServerBadge")));
        QCOMPARE(nameOf(1), QStringLiteral("Cashier own"));
        // Three printers were seeded and positions 0 and 1 are taken, so nothing at position 2
        // means that the station's own kitchen printer is hidden.
        QVERIFY(!item(QStringLiteral("networkPrinterItem_2")));
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("printers-kds"));
        openAddDialog();
        QVERIFY(!world().find(QStringLiteral("classificationField")));
        world().typeInto(QStringLiteral("ip"), QStringLiteral("10.0.0.11"));
        world().click(QStringLiteral("savePrinterButton"));
        // With no field to choose from, a printer added on the kitchen display is saved as a
        // cashier printer. It is the last entry because new printers are appended.
        QVERIFY(printing().printers().last()->classification == PrinterClassification::cashier);
    }

    // A printer that comes from the server can be switched on the page but neither edited nor
    // deleted there. The switch is saved at once, under a key separate from the station's own
    // printers.
    void aServerPrinterSwitchedOffIsStoredAndHasNoEditOrDelete()
    {
        auto server = printerAt(QStringLiteral("10.0.0.12"), QStringLiteral("From the office"));
        printing().setPrintersForTest(printing().printers(), {server});
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        QVERIFY(!world().find(QStringLiteral("editPrinterButton")));
        QVERIFY(!world().find(QStringLiteral("deletePrinterButton")));
        world().click(QStringLiteral("printerActivationSwitch"));
        QVERIFY(world().waitForAlert(QStringLiteral("تم حفظ الطابعة")));
        const QString expected = QStringLiteral(
            R"([{"name":"From the office","classification":"cashier","subCategoryIds":[],"activated":false,)"
            R"("beepBeforePrint":true,"printKitchenReceiptIfThisIsCashierPrinter":true,"id":null,)"
            R"("ip":"10.0.0.12","port":"9100"}])");
        QCOMPARE(
            world().storedBecomes(QStringLiteral("M-7:server_printers"), &printing(), expected), expected);
        // The dot follows: the page redraws from the service.
        QVERIFY(TestWait::waitUntil(
            [&] {
                // While the page redraws there may be no dot at all. That counts as not ready yet,
                // and the wait goes on.
                auto *dot = world().find(QStringLiteral("printerStatusDot"));
                return dot && !dot->property("active").toBool();
            },
            2s));
    }

    void aSwitchOnAPrinterWithABadStoredPortIsNotStored()
    {
        auto broken = printerAt(QStringLiteral("10.0.0.13"));
        // Set directly on the model, because the dialog would refuse this port. It stands for a
        // bad value that is already in the list when the page opens.
        broken->port = QStringLiteral("99999");
        printing().setPrintersForTest({broken}, printing().serverPrinters());
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        world().click(QStringLiteral("printerBeepSwitch"));
        // A switch on the page goes through the same port check as the dialog: 99999 is over
        // 65535, so the alert names the port although only the beep was touched.
        QVERIFY(world().waitForAlert(QStringLiteral("الـ Port غير صحيح")));
        QVERIFY(!broken->beepBeforePrint); // kept in memory
        // No value at all under the key: the refused save wrote nothing, and neither did seeding
        // the printer through setPrintersForTest.
        QCOMPARE(world().stored(QStringLiteral("M-7:printers"), &printing()), std::nullopt);
    }

    void kitchenPrintersOffAtTheDashboardCannotBeSwitchedOn()
    {
        // Turned off before the page opens, so the item is built in its deactivated form with the
        // caption in place.
        world().service<RestaurantProvider>().setRestaurantSettingsForTest(settingsWith(false));
        auto kitchen = printerAt(QStringLiteral("10.0.0.14"), QStringLiteral("Grill"));
        kitchen->classification = PrinterClassification::kitchen;
        printing().setPrintersForTest({kitchen}, printing().serverPrinters());
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        auto *caption = world().find<QLabel>(QStringLiteral("deactivatedFromDashboard"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("غير مفعلة من الداشبورد"));
        auto *activation = world().find<SettingsSwitchButton>(QStringLiteral("printerActivationSwitch"));
        // The switch shows off although the printer's own activated flag is true. What is shown
        // combines the flag with the restaurant setting, so the two must not be mistaken for each
        // other.
        QVERIFY(!activation->value());
        world().clickWidget(activation);
        QVERIFY(!activation->value());
        // The click changed neither the flag nor the switch, and the missing alert shows that no
        // save was reported either.
        QVERIFY(kitchen->activated);
        QVERIFY(world().alerts().isEmpty());
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("printer-deactivated"));
    }

    void openingASecondItemClosesTheFirst()
    {
        printing().setPrintersForTest(
            {printerAt(QStringLiteral("10.0.0.15")), printerAt(QStringLiteral("10.0.0.16"))},
            printing().serverPrinters());
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        openItem(QStringLiteral("networkPrinterItem_1"));
        QVERIFY(!item(QStringLiteral("networkPrinterItem_0"))->property("open").toBool());
        // Clicked directly and not through openItem, because that helper expects the item to be
        // open afterwards, while this second click has to close it.
        world().clickWidget(item(QStringLiteral("networkPrinterItem_1"))
                                ->findChild<QWidget *>(QStringLiteral("printerItemHeader")));
        QVERIFY(!item(QStringLiteral("networkPrinterItem_1"))->property("open").toBool());
    }

    // The question is answered both ways in turn. After declining, the item is still open, so the
    // delete button is found again without another click on the header.
    void deletingAsksAndRemovesOnlyWhenConfirmed()
    {
        auto own = printerAt(QStringLiteral("10.0.0.17"));
        printing().setPrintersForTest({own}, printing().serverPrinters());
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        world().click(QStringLiteral("deletePrinterButton"));
        QCOMPARE(confirmMessage(), QStringLiteral("هل أنت متأكد من حذف الطابعة؟"));
        world().click(QStringLiteral("cancelButton"));
        QCOMPARE(printing().printers().size(), 1);
        world().click(QStringLiteral("deletePrinterButton"));
        world().click(QStringLiteral("confirmButton"));
        QVERIFY(printing().printers().isEmpty());
        // The provider drops the printer at once, but the page follows through the event loop, so
        // the disappearance of the item is waited for.
        QVERIFY(TestWait::waitUntil([&] { return !item(QStringLiteral("networkPrinterItem_0")); }, 2s));
    }

    void theScanReportsWhatItFound()
    {
        // The scan probes the printers' standard port.
        FakeTcpPrinter fake;
        // The port is given explicitly, unlike in the other tests, where listen uses the program's
        // own port. The fake lives until the end of the test and so answers the second scan as
        // well.
        QVERIFY(fake.listen(QHostAddress(scannedPrinter), 9100));
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("scanForPrintersButton"));
        QVERIFY(
            TestWait::waitUntil([&] { return world().find(QStringLiteral("printersScanProgress")); }, 2s));
        // While the scan runs, its progress stands where the button was, so a second scan cannot
        // be started from the page.
        QVERIFY(!world().find(QStringLiteral("scanForPrintersButton")));
        world().screen().screenshot(QStringLiteral("settings"), QStringLiteral("printers-scanning"));
        QVERIFY(world().waitForAlert(QStringLiteral("تم العثور على طابعات جديدة")));
        QCOMPARE(printing().printers().size(), 1);
        QCOMPARE(printing().printers().first()->ip, scannedPrinter);
        QVERIFY(
            TestWait::waitUntil([&] { return world().find(QStringLiteral("scanForPrintersButton")); }, 2s));

        // The same printer again is nothing new.
        world().click(QStringLiteral("scanForPrintersButton"));
        // The fake still answers, but its address is in the list since the first scan. The message
        // therefore says that no new printers were found, and the list keeps its single entry.
        QVERIFY(world().waitForAlert(QStringLiteral("لم يتم العثور على طابعات جديدة")));
        QCOMPARE(printing().printers().size(), 1);
    }

    void aScanWithoutAnAddressFindsNothing()
    {
        // Replaces the provider that init has set. With no address there is no subnet to scan, and
        // the user gets the same message as after a scan that found nothing new.
        StationAddressProvider::setCurrent(std::make_shared<FixedStationAddressProvider>(std::nullopt));
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("scanForPrintersButton"));
        QVERIFY(world().waitForAlert(QStringLiteral("لم يتم العثور على طابعات جديدة")));
    }

    // Both rows print the same page, so the only difference in the expected bytes is the beep
    // sequence.
    void theTestPageReachesThePrinter_data()
    {
        QTest::addColumn<bool>("beep");
        QTest::newRow("with the beep") << true;
        QTest::newRow("without the beep") << false;
    }

    void theTestPageReachesThePrinter()
    {
        QFETCH(bool, beep);
        FakeTcpPrinter fake;
        // The fake has to listen before the button is clicked, or the connection would be refused,
        // as in aTestPageThatDoesNotArriveSaysSo.
        QVERIFY(fake.listen(QHostAddress(testedPrinter)));
        auto own = printerAt(testedPrinter, QStringLiteral("Counter"));
        own->port = FakeTcpPrinter::programPortText();
        own->beepBeforePrint = beep;
        printing().setPrintersForTest({own}, printing().serverPrinters());
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("testPrinterButton"), item(QStringLiteral("networkPrinterItem_0")));
        QVERIFY(world().waitForAlert(QStringLiteral("تم الارسال للطابعة")));
        // The alert alone does not prove that the fake has read everything. Once the connection is
        // closed, its bytes are complete and can be compared.
        QVERIFY(fake.waitForClosedConnections(1, 5s));
        const auto page = TestWait::waitFor(ReceiptsTemplates::testReceiptImage(), 5s);
        QVERIFY(page);
        // The order of the parts is fixed: initialise, the beep if wanted, leaving Kanji mode, the
        // image, then feed and cut. Without the beep that part is empty and the rest stays the
        // same.
        const QByteArray expected = EscPosEncoder::initialise()
            + (beep ? EscPosEncoder::beep() : QByteArray()) + EscPosEncoder::cancelKanjiMode()
            + EscPosEncoder::imageBlock(*page) + EscPosEncoder::feedAndCut();
        QCOMPARE(fake.connections().first().bytes(), expected);
    }

    void aTestPageThatDoesNotArriveSaysSo()
    {
        // Nothing listens there: the connection is refused.
        printing().setPrintersForTest(
            {printerAt(refusingPrinter, QStringLiteral("Gone"))}, printing().serverPrinters());
        printing().printers().first()->port = FakeTcpPrinter::programPortText();
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("testPrinterButton"), item(QStringLiteral("networkPrinterItem_0")));
        QVERIFY(world().waitForAlert(QStringLiteral("لم تصل صفحة الاختبار إلى الطابعة")));
        // The failure must be the only outcome reported; a message about a sent page next to it
        // would contradict it.
        QVERIFY(!world().alerts().contains(QStringLiteral("تم الارسال للطابعة")));
    }

    // The button in the dialog works on what is typed, not on a saved printer: first with a port
    // that is refused, then with the one the fake listens on.
    void theTestButtonChecksTheTypedEntriesFirst()
    {
        FakeTcpPrinter fake;
        QVERIFY(fake.listen(QHostAddress(testedPrinter)));
        world().openSettings(SettingsScreenType::forCashier);
        openAddDialog();
        world().typeInto(QStringLiteral("ip"), testedPrinter);
        world().typeInto(QStringLiteral("port"), QStringLiteral("abc"));
        world().click(QStringLiteral("testPrinterButton"), dialog());
        QVERIFY(world().waitForAlert(QStringLiteral("الـ Port غير صحيح")));
        // No connection was opened, so the entries are checked before anything is sent.
        QCOMPARE(fake.connections().size(), 0);
        // As typed, unsaved: the page goes to that address.
        world().typeInto(QStringLiteral("port"), FakeTcpPrinter::programPortText());
        world().click(QStringLiteral("testPrinterButton"), dialog());
        QVERIFY(world().waitForAlert(QStringLiteral("تم الارسال للطابعة")));
        QVERIFY(fake.waitForClosedConnections(1, 5s));
        // The page was printed from the working copy alone. Testing a printer does not add it to
        // the list.
        QVERIFY(printing().printers().isEmpty());
    }

    // Takes one USB printer through its stages: found but not activated, tested, activated, then
    // changed. The page shows an activation button in the first stage and the switches only after
    // it.
    void aUsbPrinterIsActivatedTestedAndStored()
    {
        usb().scanForUSBPrinter();
        world().usbFacility->setDevices({FakeUsbPrinterFacility::device(
            QStringLiteral("XP-80"), QStringLiteral("1fc9"), QStringLiteral("usb-3"))});
        ScreenFixture::settle();
        world().openSettings(SettingsScreenType::forCashier);
        // Built from the second and third values of the device, 1fc9 and usb-3. Joined by an
        // underscore, they are also the key under which the printer is stored.
        const QString name = QStringLiteral("usbPrinterItem_1fc9_usb-3");
        QVERIFY(item(name));
        QVERIFY(!item(name)
                     ->findChild<QWidget *>(QStringLiteral("printerStatusDot"))
                     ->property("active")
                     .toBool());
        openItem(name);
        // The button and the switch exclude each other here: before activation only the button is
        // there, afterwards the switch appears.
        QVERIFY(world().find(QStringLiteral("activateUsbPrinterButton")));
        QVERIFY(!world().find(QStringLiteral("printerActivationSwitch")));
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("usb-new"));
        // Never activated, it still prints the test page.
        world().click(QStringLiteral("testPrinterButton"), item(name));
        QVERIFY(world().waitForAlert(QStringLiteral("تم الارسال للطابعة")));
        QCOMPARE(world().usbFacility->jobs.size(), 1);
        const auto page = TestWait::waitFor(ReceiptsTemplates::testReceiptImage(), 5s);
        QVERIFY(page);
        QCOMPARE(world().usbFacility->jobs.first().bytes, EscPosEncoder::usbPrintJob(*page, true));

        // The next alert comes once this one has gone (see the report on
        // alerts that follow one another at the same place): its stay passes
        // on the test clock.
        QVERIFY(m_clock->advanceUntil([&] { return world().alerts().isEmpty(); }, 1ms, 10s));
        world().click(QStringLiteral("activateUsbPrinterButton"));
        QVERIFY(usb().isPrinterActivated(world().usbFacility->devices().first()));
        QVERIFY(world().waitForAlert(QStringLiteral("تم حفظ الطابعة")));
        QVERIFY(
            TestWait::waitUntil([&] { return world().find(QStringLiteral("printerActivationSwitch")); }, 2s));
        QVERIFY(item(name)
                    ->findChild<QWidget *>(QStringLiteral("printerStatusDot"))
                    ->property("active")
                    .toBool());
        // There is no save button for a USB printer on the page; a tap on the switch is stored
        // right away.
        world().click(QStringLiteral("printerBeepSwitch"));
        // USB printers are stored as an object keyed by their unique id and not as a list like the
        // network printers. There is no address or port, and the name is null because none was
        // given.
        const QString expected = QStringLiteral(
            R"({"1fc9_usb-3":{"name":null,"classification":"cashier","subCategoryIds":[],"activated":true,)"
            R"("beepBeforePrint":false,"printKitchenReceiptIfThisIsCashierPrinter":true,)"
            R"("printerUniqueId":"1fc9_usb-3"}})");
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:usb_printers"), &usb(), expected), expected);
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("usb-activated"));
    }

    void theDialogStaysOnATapOutside()
    {
        world().openSettings(SettingsScreenType::forCashier);
        openAddDialog();
        // Sent to the window and not to a widget, so the click is delivered to whatever lies under
        // the point, as a real one would be. The point is close to the top left corner, away from
        // the dialog.
        QTest::mouseClick(world().screen().window().windowHandle(), Qt::LeftButton, {}, QPoint(4, 4));
        ScreenFixture::settle();
        QVERIFY(dialog());
    }

    // With kitchen receipts off, the list offers only the cashier, yet a printer that is already a
    // kitchen printer must still show its own classification. Opening the editor must not turn it
    // into a cashier printer.
    void aKitchenPrinterKeepsItsClassificationWhileKitchenReceiptsAreOff()
    {
        world().service<RestaurantProvider>().setRestaurantSettingsForTest(settingsWith(false));
        auto kitchen = printerAt(QStringLiteral("10.0.0.19"), QStringLiteral("Grill"));
        kitchen->classification = PrinterClassification::kitchen;
        printing().setPrintersForTest({kitchen}, printing().serverPrinters());
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("networkPrinterItem_0"));
        world().click(QStringLiteral("editPrinterButton"));
        auto *field = world().find<AppDropDownField>(QStringLiteral("classificationField"), dialog());
        QVERIFY(field);
        QCOMPARE(field->headerText(), QStringLiteral("المطبخ"));
        QCOMPARE(listRows(field), 1);
    }

    // The item of an activated USB printer carries the classification and the chips on the page
    // itself, so no dialog is opened and each choice reaches the provider directly.
    void aUsbKitchenPrinterStoresItsCategoriesWithEveryTap()
    {
        world().service<RestaurantProvider>().setListForTest<Category>({category(4, "Bakery", "مخبوزات")});
        usb().scanForUSBPrinter();
        const UsbPrinterDevice device = FakeUsbPrinterFacility::device(
            QStringLiteral("TM-30"), QStringLiteral("04b8"), QStringLiteral("usb-2"));
        world().usbFacility->setDevices({device});
        // Activates the printer beforehand through the provider, because the classification and
        // the chips are needed on the page from the start.
        usb().changePrinterActivationStatus(device);
        ScreenFixture::settle();
        world().openSettings(SettingsScreenType::forCashier);
        openItem(QStringLiteral("usbPrinterItem_04b8_usb-2"));
        chooseClassification(world().find<AppDropDownField>(QStringLiteral("classificationField")), 1);
        QVERIFY(usb().getPrinter(device)->classification == PrinterClassification::kitchen);
        world().click(QStringLiteral("subCategoryChip_4"));
        QVERIFY(usb().getPrinter(device)->subCategoryIds.contains(4));
        const QString expected = QStringLiteral(
            R"({"04b8_usb-2":{"name":null,"classification":"kitchen","subCategoryIds":[4],"activated":true,)"
            R"("beepBeforePrint":true,"printKitchenReceiptIfThisIsCashierPrinter":true,)"
            R"("printerUniqueId":"04b8_usb-2"}})");
        // The alert is looked for while it is shown, before the store is read.
        QVERIFY(world().waitForAlert(QStringLiteral("تم حفظ الطابعة")));
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:usb_printers"), &usb(), expected), expected);
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("usb-kitchen"));
    }

    void bothKindsGetDividers()
    {
        printing().setPrintersForTest(
            {printerAt(QStringLiteral("10.0.0.18"), QStringLiteral("Net"))}, printing().serverPrinters());
        usb().scanForUSBPrinter();
        world().usbFacility->setDevices({FakeUsbPrinterFacility::device(
            QStringLiteral("XP"), QStringLiteral("04b8"), QStringLiteral("usb-1"))});
        ScreenFixture::settle();
        world().openSettings(SettingsScreenType::forCashier);
        QStringList labels;
        for (auto *label :
            world().screen().window().findChildren<QLabel *>(QStringLiteral("printersDividerLabel"))) {
            // findChildren returns hidden labels as well, and only the visible ones count. The
            // order of the list matters too: network printers come before USB printers.
            if (label->isVisible()) {
                labels.append(label->text());
            }
        }
        QCOMPARE(labels, QStringList({QStringLiteral("Network Printers"), QStringLiteral("USB Printers")}));
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("printers-both"));
    }

private:
    void chooseClassification(AppDropDownField *field, int index);
    // Opens the list, counts its rows and closes it again, so the form is left as it was found. If
    // the list does not open the result is -1, which matches none of the expected counts.
    int listRows(AppDropDownField *field)
    {
        field->open();
        // Anchored at both ends so that only the rows count: classification_item_0 matches, while
        // a child with a longer name built on it would not.
        const QRegularExpression row(QStringLiteral("^classification_item_[0-9]+$"));
        const int count = field->isOpen() ? int(field->listLayer()->findChildren<QWidget *>(row).size()) : -1;
        field->close();
        ScreenFixture::settle();
        return count;
    }
};

// Picks a row by its position, counted from zero. The checks return only from this helper, so
// callers verify the resulting classification themselves.
void PrintersSettingsTest::chooseClassification(AppDropDownField *field, int index)
{
    QVERIFY(field);
    field->open();
    QVERIFY(field->isOpen());
    // The rows live in the layer of the open list and not under the field, so they are searched
    // there and only after opening. For the field named classification and index 1, the name is
    // classification_item_1.
    auto rows = field->listLayer()->findChildren<QWidget *>(
        QStringLiteral("%1_item_%2").arg(field->name()).arg(index));
    QVERIFY2(!rows.isEmpty(), "no list row");
    QTest::mouseClick(rows.first(), Qt::LeftButton);
    ScreenFixture::settle();
    ScreenFixture::settle();
}

// Supplies main and the application object that widgets need. The class is declared in a source
// file, so the moc output has to be included below it for the slots to be found.
QTEST_MAIN(PrintersSettingsTest)
#include "tst_printers_settings.moc"
