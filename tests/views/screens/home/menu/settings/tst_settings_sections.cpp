/*
 * Drives the settings screen through its widgets and checks what is visible, what reaches the
 * stored preferences and what the providers hold. Tests seed provider state first, open the screen
 * in cashier or kitchen display mode, click widgets by object name and then wait for results that
 * arrive asynchronously. A new SettingsTestWorld is built for each run of a test, and is taken
 * down before the Station whose closures its station network may still call. The Station type
 * gives a synchronization provider an in-memory environment, so that several providers can talk to
 * one another inside one process.
 */
#include "settings_test_world.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/auth.h"
#include "data/models/category.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/notifications/pusher_connection_state.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/tavrix_device.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Both names go through fromUtf8 because the tests pass Arabic text as plain char literals.
std::shared_ptr<Category> category(qint64 id, const char *en, const char *ar)
{
    auto made = std::make_shared<Category>();
    made->id = id;
    made->en_name = QString::fromUtf8(en);
    made->ar_name = QString::fromUtf8(ar);
    return made;
}

// The settings are made by parsing JSON, not by setting fields, so a test names just the back-end
// keys it is about and leaves the rest to the parser.
std::shared_ptr<const RestaurantSettings> settingsFrom(Json document)
{
    return std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(document));
}

// The stations listen on the program's station port, on 127.0.74.0/24, which
// no other test program uses.
const QString ownAddress = QStringLiteral("127.0.74.41");
// A provider with a logged-in cashier runs here in the station test, so its tile can show a name.
const QString peerAddress = QStringLiteral("127.0.74.42");
// No provider is started on this address, so a re-sync with it gets no answer.
const QString silentAddress = QStringLiteral("127.0.74.44");

// One station network with its own address, preferences and session.
struct Station
{
    // The closures below capture this, so a Station must stay where it was built and outlive the
    // providers that use its environment. Copying the environment copies the pointer, not the
    // preferences. Without a cashier the session stays empty, which is how a station with nobody
    // logged in is made.
    Station(const QString &address, const QString &id, std::optional<QString> cashier)
    {
        // Planted under the key the provider uses for its unique id, so that the test can expect
        // station-a or station-b on the screen.
        preferences.insert(LocalSynchronizationProvider::uniqueAppIdItem(), id);
        if (cashier) {
            User user;
            user.first_name = cashier;
            // The family name is fixed, so the cashier Omar appears on a tile as Omar Ali.
            user.last_name = QStringLiteral("Ali");
            user.membership_no = QStringLiteral("M-7");
            Auth auth;
            auth.user = user;
            auth.loggedInAt = QDateTime(QDate(2026, 1, 1), QTime(7, 0), Qt::UTC);
            session = auth;
        }
        // The address is captured by value, because the constructor's reference may no longer be
        // valid when the provider asks.
        environment.wifiIpv4 = [address]() -> std::optional<QString> { return address; };
        // A missing key gives nullopt, which the caller can tell from a stored empty string. A
        // bare value(name) would give an empty string for both.
        environment.loadItem = [this](QString name) -> QCoro::Task<std::optional<QString>> {
            co_return preferences.contains(name) ? std::optional<QString>(preferences.value(name))
                                                 : std::nullopt;
        };
        // The value comes first and the name second, the reverse of what insert takes. Swapping
        // them would file the entries under their values.
        environment.saveItem = [this](QString value, QString name) -> QCoro::Task<void> {
            preferences.insert(name, value);
            // The bare co_return makes this body a coroutine. With no such keyword the lambda
            // would reach its end without returning its Task.
            co_return;
        };
        environment.deleteItem = [this](QString name) -> QCoro::Task<void> {
            preferences.remove(name);
            co_return;
        };
        environment.deviceIdentifier = []() -> QCoro::Task<std::optional<QString>> { co_return QString(); };
        // Reads the member when called, so assigning session later changes what the provider is
        // told.
        environment.session = [this] { return session; };
        environment.currentShift = [] { return std::optional<Shift>(); };
        environment.restaurantSettings = [] { return std::shared_ptr<const RestaurantSettings>(); };
        environment.applicationKey = [](QString) -> std::optional<QString> { return std::nullopt; };
        // In the background: no search of the subnet starts by itself.
        environment.appInForeground = [] { return false; };
        // A frozen clock at 09:05:03 local time. Building it from local time keeps the expected
        // tile text 9:5:3 the same in whatever time zone the test runs, and the one-digit parts
        // show that the text is not padded with zeros.
        environment.now = [] { return QDateTime(QDate(2026, 1, 1), QTime(9, 5, 3), Qt::LocalTime).toUTC(); };
        environment.occupiedTablesWithOrders = [] { return QList<StationTableOrders>(); };
        environment.afterReceiveTablesFromOtherDevices = [] {};
    }

    // The load, save and delete closures share this map, so the provider reads back what it saved
    // earlier.
    QHash<QString, QString> preferences;
    std::optional<Auth> session;
    // Declared last and so destroyed first, before the members that its closures reach.
    LocalSynchronizationEnvironment environment;
};
} // namespace

// QTest finds the private slots through the meta-object and runs them. A slot ending in _data runs
// first and fills the rows for the test of the same name. The helpers stay outside the slots
// section, or they would be candidates for tests themselves.
class SettingsSectionsTest : public QObject
{
    Q_OBJECT

    // Outlives the world, whose station network reads it.
    std::unique_ptr<Station> m_own;
    // Declared after m_own, so that implicit destruction too would end the world before the
    // station.
    std::unique_ptr<SettingsTestWorld> m_world;
    // Dereferences without a check. This holds inside a test body, because init has filled the
    // pointer by then, but not in a constructor or a _data slot.
    SettingsTestWorld &world() { return *m_world; }

    // Returns the names in the order findChildren gives them, and the mode test compares that
    // against an ordered list. Hidden buttons are left out, so a section counts as offered just
    // when the user can see it.
    QStringList sectionButtons()
    {
        QStringList names;
        for (auto *button : world().screen().window().findChildren<QPushButton *>()) {
            if (button->objectName().startsWith(QStringLiteral("settingsSection_")) && button->isVisible()) {
                // The prefix settingsSection_ is 16 characters long, so settingsSection_printers
                // gives printers.
                names.append(button->objectName().mid(16));
            }
        }
        return names;
    }
    // A button without the selected property yields an invalid QVariant, which toBool turns into
    // false, so it counts as not selected. The result is the first match, or an empty string when
    // no visible button is marked.
    QString selectedSection()
    {
        for (auto *button : world().screen().window().findChildren<QPushButton *>()) {
            if (button->objectName().startsWith(QStringLiteral("settingsSection_")) && button->isVisible()
                && button->property("selected").toBool()) {
                return button->objectName().mid(16);
            }
        }
        return {};
    }
    // Stricter than find: a widget that exists but is hidden, by itself or through a hidden
    // ancestor, gives null. The tests call shown where the user must see something, and negate
    // find where the widget must not exist at all.
    QWidget *shown(const QString &name)
    {
        QWidget *widget = world().find(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }

private Q_SLOTS:
    // QTest calls this before each data row as well as before each plain test, so rows do not
    // share a world.
    void init() { m_world = std::make_unique<SettingsTestWorld>(); }
    // Also runs after a failed check, so a test that returns early still has its world ended
    // before the station behind it.
    void cleanup()
    {
        m_world.reset();
        m_own.reset();
    }

    // Sections are listed in menu order, and the last one is where the test goes next: localSync
    // for the cashier, kdsCategories for the kitchen display. The state text ends the screenshot
    // name, as in menu-cashier and menu-kds.
    void theModeChoosesTheSections_data()
    {
        QTest::addColumn<SettingsScreenType>("mode");
        QTest::addColumn<QStringList>("sections");
        QTest::addColumn<QString>("state");
        QTest::newRow("cashier") << SettingsScreenType::forCashier
                                 << QStringList {"printers", "cashierSettings", "localSync"} << "cashier";
        QTest::newRow("kitchen display")
            << SettingsScreenType::forKDS << QStringList {"printers", "kdsCategories"} << "kds";
    }

    // Shows that the chosen section belongs to one visit of the screen. Had it been kept
    // elsewhere, opening again would land on the last section and not on Printers.
    void theModeChoosesTheSections()
    {
        QFETCH(SettingsScreenType, mode);
        QFETCH(QStringList, sections);
        QFETCH(QString, state);
        world().openSettings(mode);
        QCOMPARE(sectionButtons(), sections);
        QCOMPARE(selectedSection(), QStringLiteral("printers"));
        QVERIFY(shown(QStringLiteral("printersSettings")));
        world().screen().screenshotBothLanguages(QStringLiteral("settings"), QStringLiteral("menu-") + state);

        // Another section, then out and in again: Printers.
        world().click(QStringLiteral("settingsSection_") + sections.last());
        QCOMPARE(selectedSection(), sections.last());
        // Passes whether the former page was hidden or destroyed, since shown gives null for both.
        QVERIFY(!shown(QStringLiteral("printersSettings")));
        world().click(QStringLiteral("settingsReturnButton"));
        // Uses find and not shown: the screen must have left the widget tree, so what the next
        // openSettings presents cannot be the old screen merely uncovered.
        QVERIFY(!world().find(QStringLiteral("settingsScreen")));
        world().openSettings(mode);
        QCOMPARE(selectedSection(), QStringLiteral("printers"));
        QVERIFY(shown(QStringLiteral("printersSettings")));
    }

    // No language is set before the first checks, so Arabic with a right-to-left layout is what
    // the world starts with. Text and direction are both checked, since one could change without
    // the other.
    void theMenuFollowsTheLanguage()
    {
        world().openSettings(SettingsScreenType::forCashier);
        auto *button = world().find<QPushButton>(QStringLiteral("settingsSection_localSync"));
        QVERIFY(button->text().contains(QStringLiteral("المزامنة المحلية")));
        QCOMPARE(world().find(QStringLiteral("settingsMenu"))->layoutDirection(), Qt::RightToLeft);
        world().screen().setLanguage(ScreenFixture::Language::english);
        // Looked up again, because a language change may rebuild the menu and leave the earlier
        // pointer dangling.
        button = world().find<QPushButton>(QStringLiteral("settingsSection_localSync"));
        QVERIFY(button->text().contains(QStringLiteral("Local synchronization")));
        QCOMPARE(world().find(QStringLiteral("settingsMenu"))->layoutDirection(), Qt::LeftToRight);
        // The version line once it is read.
        QVERIFY(TestWait::waitUntil([&] { return world().find(QStringLiteral("settingsVersion")); }, 5s));
    }

    // No settings are given to RestaurantProvider here. The back-end rows are then absent, while
    // the push panel and the order number switch still show. This differs from settings that say
    // pusher_notifications is false, which remove the panel.
    void withoutSettingsOnlyThePushPanelShows()
    {
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("settingsSection_cashierSettings"));
        QVERIFY(shown(QStringLiteral("cashierSettings")));
        QVERIFY(!world().find(QStringLiteral("settingRow_is_phase_two_compliance")));
        QVERIFY(shown(QStringLiteral("pusherState")));
        QVERIFY(shown(QStringLiteral("ordersNumbersAreIncrementalSwitch")));
        // The test has reported no connection state so far, and the panel then offers no
        // reconnect. The button comes with the DISCONNECTED state.
        QVERIFY(!world().find(QStringLiteral("reconnectPusherButton")));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("cashier-no-settings"));
    }

    // The rows stand in display order, because the test compares whole lists. Retail is the food
    // and beverage list without activate_kitchen_receipt and activate_dinein, so seven rows become
    // five, and the order number switch goes as well.
    void theBackEndSettingsShowReadOnly_data()
    {
        QTest::addColumn<QString>("businessType");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("ascendingSwitch");
        QTest::newRow("food and beverage")
            << "food_and_beverage"
            << QStringList {"is_phase_two_compliance", "activate_kitchen_receipt", "activate_dinein",
                   "return_code", "activate_drawer", "can_cashier_withdraw", "insurance"}
            << true;
        QTest::newRow("retail") << "retail"
                                << QStringList {"is_phase_two_compliance", "return_code", "activate_drawer",
                                       "can_cashier_withdraw", "insurance"}
                                << false;
    }

    void theBackEndSettingsShowReadOnly()
    {
        QFETCH(QString, businessType);
        QFETCH(QStringList, rows);
        QFETCH(bool, ascendingSwitch);
        Json document = Json::object();
        document["business_type"] = businessType.toStdString();
        // One true and one false value, so that a check mark and a cross mark are both drawn. Rows
        // whose keys are not set here are checked for presence and order alone.
        document["return_code"] = true;
        document["activate_drawer"] = false;
        document["pusher_notifications"] = false;
        // Set before the screen opens, so that the section is built from these settings in the
        // first place.
        world().service<RestaurantProvider>().setRestaurantSettingsForTest(settingsFrom(document));
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("settingsSection_cashierSettings"));
        QStringList first;
        // The search is limited to settingsFirstList. The settingRow_near_pay_overall_status row
        // has the same prefix but lies outside that list, so it is looked up by itself further
        // down.
        for (auto *row : world().find(QStringLiteral("settingsFirstList"))->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(QStringLiteral("settingRow_"))) {
                // The prefix settingRow_ is 11 characters long, so settingRow_insurance gives
                // insurance.
                first.append(row->objectName().mid(11));
            }
        }
        QCOMPARE(first, rows);
        QVERIFY(world()
                    .find(QStringLiteral("settingRow_return_code"))
                    ->findChild<QLabel *>(QStringLiteral("checkMark")));
        QVERIFY(world()
                    .find(QStringLiteral("settingRow_activate_drawer"))
                    ->findChild<QLabel *>(QStringLiteral("crossMark")));
        QVERIFY(world().find(QStringLiteral("settingRow_near_pay_overall_status")));
        // Turning the pointer into a bool lets one comparison serve both cases: visible for food
        // and beverage, hidden or absent for retail.
        QCOMPARE(bool(shown(QStringLiteral("ordersNumbersAreIncrementalSwitch"))), ascendingSwitch);
        // Push notifications off: no panel at all.
        QVERIFY(!world().find<QLabel>(QStringLiteral("pusherStateName")));
        // The replacement works on a copy, since replace changes its string in place. The row
        // food_and_beverage gives the picture name cashier-food-and-beverage.
        world().screen().screenshotBothLanguages(QStringLiteral("settings"),
            QStringLiteral("cashier-") + QString(businessType).replace(QLatin1Char('_'), QLatin1Char('-')));
    }

    // The two flags are separate columns because they are not opposites: while RECONNECTING or
    // CONNECTING there is neither a check mark nor a reconnect button.
    void thePushPanelOffersAReconnectOnlyWhileDisconnected_data()
    {
        QTest::addColumn<PusherConnectionState>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("disconnected")
            << PusherConnectionState::DISCONNECTED << "DISCONNECTED" << false << true;
        QTest::newRow("reconnecting")
            << PusherConnectionState::RECONNECTING << "RECONNECTING" << false << false;
        QTest::newRow("connecting") << PusherConnectionState::CONNECTING << "CONNECTING" << false << false;
        QTest::newRow("connected") << PusherConnectionState::CONNECTED << "CONNECTED" << true << false;
    }

    void thePushPanelOffersAReconnectOnlyWhileDisconnected()
    {
        QFETCH(PusherConnectionState, state);
        QFETCH(QString, name);
        QFETCH(bool, connected);
        QFETCH(bool, reconnect);
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("settingsSection_cashierSettings"));
        // What the push client reports.
        world().service<PusherProvider>().onConnectionStateChange(state);
        // The state arrives when the section is already open, so this proves that a live panel
        // updates. The label is looked up on each poll, because the panel may be rebuilt in the
        // meantime.
        QVERIFY(TestWait::waitUntil(
            [&] {
                auto *label = world().find<QLabel>(QStringLiteral("pusherStateName"));
                return label && label->text() == name;
            },
            2s));
        // Fetched after the wait, so that the mark and the button belong to the new state and not
        // to a panel since replaced.
        auto *panel = world().find(QStringLiteral("pusherState"));
        QCOMPARE(bool(panel->findChild<QLabel *>(QStringLiteral("checkMark"))), connected);
        QCOMPARE(bool(world().find(QStringLiteral("reconnectPusherButton"))), reconnect);
        // The text is read in the one case where the button exists. In the others the lookup gives
        // null.
        if (reconnect) {
            QCOMPARE(world().find<QPushButton>(QStringLiteral("reconnectPusherButton"))->text(),
                QStringLiteral("Reconnect Pusher"));
            world().screen().screenshotBothLanguages(
                QStringLiteral("settings"), QStringLiteral("cashier-pusher-disconnected"));
        }
    }

    // After a click the test waits for the stored text, since saving is asynchronous. The keys
    // carry the prefix M-7:, switches are stored as true or false, and the choice of product names
    // as a number.
    void theStationSwitchesAreStoredAtOnce()
    {
        auto &restaurant = world().service<RestaurantProvider>();
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("settingsSection_cashierSettings"));
        QVERIFY(!world().find(QStringLiteral("foundingDayLogoSwitch")));
        world().click(QStringLiteral("autoPrintCustomerReceiptSwitch"));
        QCOMPARE(world().storedBecomes(
                     QStringLiteral("M-7:autoPrintCustomerReceipt"), &restaurant, QStringLiteral("false")),
            QStringLiteral("false"));
        // Needs no wait, since the save before it has been seen already. No click has touched the
        // product names yet, so 0 is the starting value that the Arabic-only radio button later
        // turns into 1.
        QCOMPARE(
            world().stored(QStringLiteral("M-7:printProductsNamesMood"), &restaurant), QStringLiteral("0"));
        // The second click shows that the switch flips its current value and does not merely store
        // false.
        world().click(QStringLiteral("autoPrintCustomerReceiptSwitch"));
        QCOMPARE(world().storedBecomes(
                     QStringLiteral("M-7:autoPrintCustomerReceipt"), &restaurant, QStringLiteral("true")),
            QStringLiteral("true"));
        world().click(QStringLiteral("ordersNumbersAreIncrementalSwitch"));
        QCOMPARE(world().storedBecomes(
                     QStringLiteral("M-7:ordersNumbersAreIncremental"), &restaurant, QStringLiteral("false")),
            QStringLiteral("false"));
        world().click(QStringLiteral("namesArabicOnlyRadio"));
        QCOMPARE(world().storedBecomes(
                     QStringLiteral("M-7:printProductsNamesMood"), &restaurant, QStringLiteral("1")),
            QStringLiteral("1"));
        // The stored value can be ahead of the widgets, so the radio buttons get a wait of their
        // own. Both are checked, because choosing Arabic only must also clear namesAllRadio.
        QVERIFY(TestWait::waitUntil(
            [&] {
                auto *radio = world().find<QRadioButton>(QStringLiteral("namesArabicOnlyRadio"));
                auto *all = world().find<QRadioButton>(QStringLiteral("namesAllRadio"));
                return radio && radio->isChecked() && all && !all->isChecked();
            },
            2s));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("cashier-switches"));
    }

    void theNationalDaySwitchShowsOnTheFoundingDaysOnly()
    {
        // The clock is set before the screen opens, as the switch depends on the date. Noon local
        // time survives the trip to UTC and back as 23 September, whereas midnight UTC could fall
        // on the day before in some zones.
        TestClock clock(QDateTime(QDate(2026, 9, 23), QTime(12, 0), Qt::LocalTime).toUTC());
        auto &foundingDay = world().service<FoundingDayProvider>();
        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("settingsSection_cashierSettings"));
        auto *toggle = world().find<SettingsSwitchButton>(QStringLiteral("foundingDayLogoSwitch"));
        QVERIFY(toggle);
        // The switch starts at true, so one click must store false. A switch starting at false
        // would make the check below meaningless.
        QVERIFY(toggle->value());
        world().clickWidget(toggle);
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:printFoundingDayLogoSettings"), &foundingDay,
                     QStringLiteral("false")),
            QStringLiteral("false"));
        // Read after the store has changed, to show that the provider's own flag follows and not
        // just the saved text.
        QVERIFY(!foundingDay.printFoundingDayLogo());
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("cashier-national-day"));
    }

    // The stored list goes from [5] after the first tap to [3,5] after the second and to [] after
    // clearing. Category 5 was tapped first, so the ids are not kept in the order of the taps;
    // here they come out ascending, which is also the menu's order.
    void kitchenCategoriesAreStoredWithEveryTap()
    {
        auto &kds = world().service<KdsProvider>();
        world().service<RestaurantProvider>().setListForTest<Category>(
            {category(3, "Drinks", "مشروبات"), category(5, "Grill", "مشويات")});
        world().openSettings(SettingsScreenType::forKDS);
        world().click(QStringLiteral("settingsSection_kdsCategories"));
        QVERIFY(shown(QStringLiteral("kdsCategories")));
        // The clear button exists only while something is chosen: it is absent here, appears after
        // the first tap and goes again after clearing.
        QVERIFY(!world().find(QStringLiteral("clearAllCategoriesButton")));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("kds-categories-empty"));
        world().click(QStringLiteral("kdsCategoryChip_5"));
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:kdsCategories"), &kds, QStringLiteral("[5]")),
            QStringLiteral("[5]"));
        // The store can be ahead of the screen, so the button is waited for separately.
        QVERIFY(TestWait::waitUntil([&] { return shown(QStringLiteral("clearAllCategoriesButton")); }, 2s));
        world().click(QStringLiteral("kdsCategoryChip_3"));
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:kdsCategories"), &kds, QStringLiteral("[3,5]")),
            QStringLiteral("[3,5]"));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("kds-categories-chosen"));
        world().click(QStringLiteral("clearAllCategoriesButton"));
        // An empty choice is stored as an empty list. The key stays in place.
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:kdsCategories"), &kds, QStringLiteral("[]")),
            QStringLiteral("[]"));
        QVERIFY(TestWait::waitUntil(
            [&] { return !world().find(QStringLiteral("clearAllCategoriesButton")); }, 2s));
    }

    // Category 9 is chosen while the menu holds only category 3, so it gets a
    // kdsMissingCategoryChip and not an ordinary chip. It still counts as a choice, which is why
    // the clear button shows as well.
    void aChosenCategoryTheMenuLostIsShownAndCanBeRemoved()
    {
        auto &kds = world().service<KdsProvider>();
        kds.setCategoriesForTest({9});
        world().service<RestaurantProvider>().setListForTest<Category>({category(3, "Drinks", "مشروبات")});
        world().openSettings(SettingsScreenType::forKDS);
        world().click(QStringLiteral("settingsSection_kdsCategories"));
        QVERIFY(shown(QStringLiteral("kdsMissingCategoryChip_9")));
        QVERIFY(shown(QStringLiteral("clearAllCategoriesButton")));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("kds-categories-missing"));
        // One tap drops the id. It was the sole choice, so [] is stored, and the chip then
        // vanishes because neither the menu nor the choice knows the category.
        world().click(QStringLiteral("kdsMissingCategoryChip_9"));
        QCOMPARE(world().storedBecomes(QStringLiteral("M-7:kdsCategories"), &kds, QStringLiteral("[]")),
            QStringLiteral("[]"));
        QVERIFY(TestWait::waitUntil(
            [&] { return !world().find(QStringLiteral("kdsMissingCategoryChip_9")); }, 2s));
    }

    // Three providers run here at once on separate loopback addresses: the screen's own, a peer
    // with a cashier and an idle one without a session. A fourth address stays silent. The steps
    // build on one another, since the peer's tile from the dialog is used again for the re-sync
    // and delete checks.
    void stationsAreAddedByAddressAndForgottenWhenSilent()
    {
        // Kept in a member and not in a local variable, because the provider in the registry lives
        // on until cleanup ends the world.
        m_own = std::make_unique<Station>(ownAddress, QStringLiteral("station-a"), QStringLiteral("Sara"));
        // The factory takes this copy by value, yet the closures inside still point to the Station
        // in m_own.
        const LocalSynchronizationEnvironment environment = m_own->environment;
        // Registered before this test first asks for the service, so that the provider it gets
        // uses the environment above.
        world().screen().registry().add<LocalSynchronizationProvider>(
            [environment] { return std::make_unique<LocalSynchronizationProvider>(environment); });
        // Each station is declared just before its network, so that on leaving the function the
        // network is destroyed first and its closures stay valid until then.
        Station peer(peerAddress, QStringLiteral("station-b"), QStringLiteral("Omar"));
        LocalSynchronizationProvider peerNetwork(peer.environment);
        Station idle(QStringLiteral("127.0.74.43"), QStringLiteral("station-c"), std::nullopt);
        LocalSynchronizationProvider idleNetwork(idle.environment);
        auto &network = world().service<LocalSynchronizationProvider>();
        // The three stations must be up before an address is entered, or a connection could fail
        // merely because the other side was not ready.
        TestWait::waitFor(network.init(), 10s);
        TestWait::waitFor(peerNetwork.init(), 10s);
        TestWait::waitFor(idleNetwork.init(), 10s);

        world().openSettings(SettingsScreenType::forCashier);
        world().click(QStringLiteral("settingsSection_localSync"));
        QCOMPARE(world().find<QLabel>(QStringLiteral("thisDeviceId"))->text(), QStringLiteral("station-a"));
        QCOMPARE(world().find<QLabel>(QStringLiteral("thisDeviceIp"))->text(), ownAddress);
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("local-sync-empty"));

        // An entry that is not an address keeps the dialog with the Arabic message.
        world().click(QStringLiteral("connectWithIpButton"));
        QVERIFY(world().find(QStringLiteral("connectWithIpDialog")));
        world().click(QStringLiteral("connectWithIpDone"));
        // The same object is read again after the second attempt, which works because the dialog
        // stays open in between.
        auto *field = world().find<AppTextInputField>(QStringLiteral("connectWithIpField"));
        QVERIFY(field);
        QCOMPARE(field->errorText(), QStringLiteral("هذا الحقل لا يمكن ان يكون خاليا"));
        world().typeInto(QStringLiteral("ip"), QStringLiteral("300.1.1.1"));
        world().click(QStringLiteral("connectWithIpDone"));
        QVERIFY(world().find(QStringLiteral("connectWithIpDialog")));
        QCOMPARE(field->errorText(), QStringLiteral("الرجاء ادخال رقم IP صحيح"));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("connect-with-ip-error"));

        world().typeInto(QStringLiteral("ip"), peerAddress);
        world().click(QStringLiteral("connectWithIpDone"));
        // The dialog closes without waiting for the peer. The tile comes once the station is
        // known, hence the separate wait.
        QVERIFY(!world().find(QStringLiteral("connectWithIpDialog")));
        const QString peerTile = QStringLiteral("stationTile_") + peerAddress;
        QVERIFY(TestWait::waitUntil([&] { return world().find(peerTile); }, 5s));
        auto *tile = world().find(peerTile);
        // Name and id are set only in the peer's own environment, so seeing them here proves that
        // they crossed the network.
        QCOMPARE(tile->findChild<QLabel *>(QStringLiteral("stationCashierName"))->text(),
            QStringLiteral("Omar Ali"));
        QCOMPARE(tile->findChild<QLabel *>(QStringLiteral("stationId"))->text(), QStringLiteral("station-b"));
        // Both ends use the same frozen clock, so the text is known whichever of them supplies the
        // time.
        QCOMPARE(tile->findChild<QLabel *>(QStringLiteral("stationLastSync"))->text(),
            QStringLiteral("آخر مزامنة 9:5:3"));

        // A station nobody is logged in at.
        world().click(QStringLiteral("connectWithIpButton"));
        // This station answers like the peer and gets a tile, but its session is empty, so a fixed
        // text takes the place of the name.
        world().typeInto(QStringLiteral("ip"), QStringLiteral("127.0.74.43"));
        world().click(QStringLiteral("connectWithIpDone"));
        QVERIFY(
            TestWait::waitUntil([&] { return world().find(QStringLiteral("stationTile_127.0.74.43")); }, 5s));
        QCOMPARE(world()
                     .find(QStringLiteral("stationTile_127.0.74.43"))
                     ->findChild<QLabel *>(QStringLiteral("stationCashierName"))
                     ->text(),
            QStringLiteral("No User logged-in"));

        // A known station that no longer answers: re-sync forgets it.
        TavrixDevice silent;
        silent.ip = silentAddress;
        silent.appUniqueId = QStringLiteral("station-d");
        // Handed straight to the provider and not entered in the dialog, since nothing listens on
        // that address to answer a connection.
        network.discoveredNewDevice(silent);
        const QString silentTile = QStringLiteral("stationTile_") + silentAddress;
        QVERIFY(TestWait::waitUntil([&] { return world().find(silentTile); }, 2s));
        world().screen().screenshotBothLanguages(
            QStringLiteral("settings"), QStringLiteral("local-sync-stations"));
        // The second argument limits the search to this tile, because the tiles carry buttons of
        // the same name.
        world().click(QStringLiteral("stationReSyncButton"), world().find(silentTile));
        QVERIFY(TestWait::waitUntil([&] { return !world().find(silentTile); }, 5s));
        // A re-sync forgets just the station that failed to answer, so the peer must still be
        // listed.
        QVERIFY(world().find(peerTile));

        // Delete needs no confirmation.
        world().click(QStringLiteral("stationDeleteButton"), world().find(peerTile));
        QVERIFY(TestWait::waitUntil([&] { return !world().find(peerTile); }, 2s));
        // Asks the provider as well, so that the device is known to be gone and not merely hidden
        // from the list.
        QVERIFY(!network.deviceWithIp(peerAddress));
    }
};

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingsSectionsTest)
#include "tst_settings_sections.moc"
