/*
 * Shows the cashier settings page: switches that pass a new value on, read-only marks for the
 * restaurant's settings, the push channel's state and the choice of product names. The values live
 * in providers; the page is built anew from them when one signals a change, and also when the
 * language or the design sizes change. Such requests are gathered into one rebuild from the event
 * loop, so the code that raised the signal finishes before the page is replaced. The push state
 * block listens on its own and redraws only itself.
 */
#include "views/screens/home/menu/settings/cashier_settings.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/notifications/pusher_connection_state.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/receipt_products_names.h"
#include "views/screens/home/menu/settings/settings_logic.h"
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Looks the provider up in the navigation handler's build context on each call, so that context
// must already supply it when the page is constructed.
template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

// These names are shown as they are, in every language. A value outside the enumerators gives an
// empty string.
QString stateName(PusherConnectionState state)
{
    switch (state) {
    case PusherConnectionState::CONNECTING: return QStringLiteral("CONNECTING");
    case PusherConnectionState::CONNECTED: return QStringLiteral("CONNECTED");
    case PusherConnectionState::DISCONNECTING: return QStringLiteral("DISCONNECTING");
    case PusherConnectionState::DISCONNECTED: return QStringLiteral("DISCONNECTED");
    case PusherConnectionState::RECONNECTING: return QStringLiteral("RECONNECTING");
    }
    return {};
}

// A check mark (dark blue) or a red cross.
QLabel *mark(bool on)
{
    // Created without a parent; the layout it is added to hands it to the row's widget, which then
    // owns it.
    auto *label = new QLabel;
    label->setObjectName(on ? QStringLiteral("checkMark") : QStringLiteral("crossMark"));
    const int side = DesignUnits::ri(20);
    label->setFixedSize(side, side);
    if (on) {
        label->setPixmap(AppIcons::check().pixmap(QSize(side, side), QColor(0xFF1B2A6B)));
    } else {
        label->setText(QStringLiteral("✕"));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #E53935; font-weight: bold;"));
    }
    return label;
}

// Display only: the row has no control. The key goes into the object name and the value into a
// dynamic property, so a row can be found and its state read: the key "insurance" gives
// "settingRow_insurance".
QWidget *checkRow(const TextPair &label, bool value, const QString &key)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("settingRow_") + key);
    row->setProperty("value", value);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignUnits::wi(10));
    layout->addWidget(mark(value));
    auto *text = new QLabel(tx(label));
    text->setFont(AppTextStyle::textStyle15());
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    return row;
}

// The push channel's state, with a reconnect button while disconnected.
class PusherState : public QWidget
{
public:
    PusherState()
    {
        setObjectName(QStringLiteral("pusherState"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, DesignUnits::hi(10), 0, 0);
        // Two sources matter here: the push provider supplies the state, and the restaurant
        // settings decide whether the block shows anything.
        connect(&service<PusherProvider>(), &PusherProvider::changed, this, &PusherState::schedule);
        connect(&service<RestaurantProvider>(), &RestaurantProvider::changed, this, &PusherState::schedule);
        rebuild();
    }

private:
    // Leaves the provider's signal before touching widgets. Each signal queues its own rebuild,
    // and two in a row simply draw the same state twice. With `this` as context, a queued call is
    // dropped if the block is destroyed first.
    void schedule() { QTimer::singleShot(0, this, &PusherState::rebuild); }
    void rebuild()
    {
        // takeAt() gives back only the layout item; the widget would remain a child of the block,
        // so it is deleted separately. deleteLater() puts that off until control is back in the
        // event loop, out of any handler the widget may still be running.
        while (QLayoutItem *item = m_column->takeAt(0)) {
            if (item->widget()) {
                item->widget()->deleteLater();
            }
            delete item;
        }
        const auto settings = service<RestaurantProvider>().restaurantSettings();
        // Only settings that are present and have push notifications off leave the block empty.
        // While no settings are loaded the state is still shown.
        if (settings && !settings->pusher_notifications) {
            return;
        }
        const auto state = service<PusherProvider>().connectionState();
        const bool connected = state == PusherConnectionState::CONNECTED;
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(DesignUnits::wi(8));
        layout->addWidget(mark(connected));
        auto *label = new QLabel(tx(Texts::Settings::pusherState) + QStringLiteral(":"));
        label->setFont(AppTextStyle::textStyle15());
        layout->addWidget(label);
        // With no state known yet the name is a blank, next to a red cross.
        auto *name = new QLabel(state ? stateName(*state) : QStringLiteral(" "));
        name->setObjectName(QStringLiteral("pusherStateName"));
        QFont bold = AppTextStyle::textStyle15();
        bold.setBold(true);
        name->setFont(bold);
        name->setStyleSheet(
            connected ? QStringLiteral("color: #19A03F;") : QStringLiteral("color: #E53935;"));
        layout->addWidget(name);
        layout->addStretch(1);
        m_column->addWidget(row);
        // Only a full disconnect offers the button. RECONNECTING, for example, gives the cross and
        // a red name but no button, and so does an unknown state.
        if (state == PusherConnectionState::DISCONNECTED) {
            auto *reconnect = new QPushButton(tx(Texts::Settings::reconnectPusher));
            reconnect->setObjectName(QStringLiteral("reconnectPusherButton"));
            reconnect->setCursor(Qt::PointingHandCursor);
            reconnect->setFixedSize(DesignUnits::wi(160), DesignUnits::hi(40));
            reconnect->setStyleSheet(QStringLiteral(
                "QPushButton { background: %1; color: white; border: none; border-radius: %2px; }")
                                         .arg(AppColors::brand().name())
                                         .arg(DesignUnits::ri(8)));
            // The click redraws nothing itself; the block follows when a provider signals a
            // change.
            connect(reconnect, &QPushButton::clicked, this, [] { onConnectToPusherLogic(); });
            m_column->addWidget(reconnect);
        }
    }

    QVBoxLayout *m_column = nullptr;
};

// `value` only sets the toggle's starting position. A later change in the provider reaches the row
// by way of a page rebuild, which makes a new one.
QWidget *switchRow(
    const TextPair &label, bool value, const QString &objectName, std::function<void(bool)> onChanged)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(tx(label));
    text->setFont(AppTextStyle::textStyle15());
    text->setWordWrap(true);
    // One fixed width for each caption puts the toggles of all rows in line; longer captions wrap.
    text->setFixedWidth(DesignUnits::wi(230));
    layout->addWidget(text);
    auto *toggle = new SettingsSwitchButton(true, value, std::move(onChanged));
    toggle->setObjectName(objectName);
    layout->addWidget(toggle);
    layout->addStretch(1);
    return row;
}

// The scroll area takes ownership of `content`, and being resizable it fits the content to its own
// width.
QScrollArea *scrollingColumn(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // Lets the white card show through behind the rows.
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    return scroll;
}
} // namespace

CashierSettings::CashierSettings(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cashierSettings"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    connect(&service<RestaurantProvider>(), &RestaurantProvider::changed, this,
        &CashierSettings::scheduleRebuild);
    connect(&service<FoundingDayProvider>(), &FoundingDayProvider::changed, this,
        &CashierSettings::scheduleRebuild);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &CashierSettings::scheduleRebuild);
    rebuild();
}

void CashierSettings::changeFoundingDayLogoSettings(bool value)
{
    service<FoundingDayProvider>().changeFoundingDayLogoSettings(value);
}

// Merges requests: three signals before the timer fires lead to one rebuild. The flag is down
// again before rebuild() runs, so a change signalled during the rebuild queues another one and is
// not lost.
void CashierSettings::scheduleRebuild()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        rebuild();
    });
}

void CashierSettings::rebuild()
{
    // The old page is hidden at once, so that it takes no room beside the new one, but deleted
    // later, because an event of one of its children may still be in progress.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    auto &restaurant = service<RestaurantProvider>();
    const auto settings = restaurant.restaurantSettings();
    // Until settings are loaded the business counts as food and beverage, so the order number
    // switch is shown then too.
    const bool foodAndBeverage = !settings || settings->businessType() == BusinessType::foodAndBeverage;

    m_page = new QWidget;
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(16));
    auto *title = new QHBoxLayout;
    auto *icon = new QLabel;
    const int side = DesignUnits::ri(30);
    icon->setPixmap(AppIcons::settings().pixmap(QSize(side, side), AppColors::brand()));
    title->addWidget(icon);
    auto *titleText = new QLabel(tx(Texts::Settings::cashierSettings));
    QFont titleFont = AppTextStyle::textStyle24();
    titleFont.setBold(true);
    titleText->setFont(titleFont);
    title->addWidget(titleText, 1);
    column->addLayout(title);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("cashierSettingsCard"));
    // Makes the widget paint the background given in its style sheet. The sheet selects by object
    // name, which keeps the white, rounded look from spreading to the children.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#cashierSettingsCard { background: white; border-radius: %1px; }")
                            .arg(DesignUnits::ri(12)));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(20), DesignUnits::wi(20), DesignUnits::hi(20));
    inner->setSpacing(DesignUnits::hi(20));
    // A preference that has no value yet is shown as on; showing it stores nothing. The order
    // number switch below follows the same rule.
    inner->addWidget(
        switchRow(Texts::Settings::autoPrintReceipt, restaurant.autoPrintCustomerReceipt().value_or(true),
            QStringLiteral("autoPrintCustomerReceiptSwitch"),
            [](bool value) { changeAutoPrintCustomerReceiptLogic(value); }));
    if (foodAndBeverage) {
        inner->addWidget(switchRow(Texts::Settings::ascendingNumbers,
            restaurant.ordersNumbersAreIncremental().value_or(true),
            QStringLiteral("ordersNumbersAreIncrementalSwitch"),
            [](bool value) { changeOrdersNumbersAreIncrementalLogic(value); }));
    }
    // Checked at each rebuild, so the row comes or goes with the next rebuild and not at the
    // moment the day changes.
    if (FoundingDayProvider::isFoundingDay()) {
        inner->addWidget(switchRow(Texts::Settings::nationalDayLogo,
            service<FoundingDayProvider>().printFoundingDayLogo(), QStringLiteral("foundingDayLogoSwitch"),
            [this](bool value) { changeFoundingDayLogoSettings(value); }));
    }

    auto *lists = new QHBoxLayout;
    lists->setSpacing(DesignUnits::wi(16));
    auto *first = new QWidget;
    first->setObjectName(QStringLiteral("settingsFirstList"));
    auto *firstColumn = new QVBoxLayout(first);
    firstColumn->setSpacing(DesignUnits::hi(12));
    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("settingsSecondList"));
    auto *secondColumn = new QVBoxLayout(second);
    secondColumn->setSpacing(DesignUnits::hi(12));
    // Without settings there are no check rows at all, rather than rows of crosses that would look
    // like real values.
    if (settings) {
        const RestaurantSettings &s = *settings;
        firstColumn->addWidget(checkRow(
            Texts::Settings::phaseTwo, s.is_phase_two_compliance, QStringLiteral("is_phase_two_compliance")));
        // Kitchen receipts and dine-in are listed only for food and beverage businesses; the other
        // rows do not depend on the type.
        if (foodAndBeverage) {
            firstColumn->addWidget(checkRow(Texts::Settings::activateKitchenReceipt,
                s.activate_kitchen_receipt, QStringLiteral("activate_kitchen_receipt")));
            firstColumn->addWidget(checkRow(
                Texts::Settings::activateDineIn, s.activate_dinein, QStringLiteral("activate_dinein")));
        }
        firstColumn->addWidget(
            checkRow(Texts::Settings::returnCode, s.return_code, QStringLiteral("return_code")));
        firstColumn->addWidget(
            checkRow(Texts::Settings::drawerCode, s.activate_drawer, QStringLiteral("activate_drawer")));
        firstColumn->addWidget(checkRow(
            Texts::Settings::withdraw, s.can_cashier_withdraw, QStringLiteral("can_cashier_withdraw")));
        firstColumn->addWidget(
            checkRow(Texts::Settings::insurance, s.insurance, QStringLiteral("insurance")));
        secondColumn->addWidget(checkRow(
            Texts::Settings::nearPay, s.near_pay_overall_status, QStringLiteral("near_pay_overall_status")));
        secondColumn->addWidget(checkRow(Texts::Settings::nearPaySuccess, s.near_pay_print_success_receipt,
            QStringLiteral("near_pay_print_success_receipt")));
        secondColumn->addWidget(checkRow(Texts::Settings::nearPayFailure, s.near_pay_print_failed_receipt,
            QStringLiteral("near_pay_print_failed_receipt")));
        secondColumn->addWidget(
            checkRow(Texts::Settings::nearPayReconciliation, s.near_pay_print_reconciliation_receipt,
                QStringLiteral("near_pay_print_reconciliation_receipt")));
    }
    // Added outside the settings check, so the push state appears even when the rest of this
    // column is empty.
    secondColumn->addWidget(new PusherState);
    // The stretch takes up the spare height and keeps the rows together at the top.
    firstColumn->addStretch(1);
    secondColumn->addStretch(1);
    lists->addWidget(scrollingColumn(first), 1);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    lists->addWidget(divider);
    lists->addWidget(scrollingColumn(second), 1);
    // The lists get the card's spare height, while the switches above and the names row below keep
    // their own.
    inner->addLayout(lists, 1);

    auto *names = new QHBoxLayout;
    names->setSpacing(DesignUnits::wi(20));
    auto *namesLabel = new QLabel(tx(Texts::Settings::printProductNames));
    namesLabel->setFont(AppTextStyle::textStyle15());
    names->addWidget(namesLabel);
    names->addWidget(new ReceiptProductsNames, 1);
    inner->addLayout(names);
    column->addWidget(card, 1);
    // The root layout outlives the pages; the old page leaves it when its deferred deletion runs.
    m_root->addWidget(m_page);
}

// Captions are resolved while the page is built, so a language change needs a rebuild. It goes
// through the same queue as the provider signals.
void CashierSettings::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}
