/*
 * Draws the menu button and builds the list that opens above it. openDropDown covers the window
 * with a layer, puts the white box into it, fills the box from entries() and places it by the
 * button's position. A press on the layer, a click on an entry and the button's destructor all
 * close it through closeDropDown. m_dropDown is the open state: null means closed. The list is
 * built anew at each opening, so it shows what the settings allow at that moment.
 */
#include "views/screens/home/menu/home_mene_button.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/detached_task.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/settings/settings_screen.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/home/menu/toolbar_logic.h"
#include "views/screens/shift/logout_logic.h"
#include "views/screens/shift/shift_paused_logic.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr double listWidth = 201;
constexpr double entryHeight = 40;
constexpr double entryGap = 8;
constexpr double padTop = 8;
// Includes the pointer's 11.19, so about 14.8 of white remains between the last entry and the
// lower edge of the box's body.
constexpr double padBottom = 26;
constexpr double pointerWidth = 30;
constexpr double pointerHeight = 11.19;
constexpr double pointerTipRadius = 3;
constexpr double cornerRadius = 10;
// The gap between the pointer's tip and the button. It counts in the list's offset but not in its
// height, so the box ends this far above the button's top edge.
constexpr double extraLift = 4.94;

// The title and the icon are held by address and EntryButton keeps those addresses, so they must
// outlive the list. A null icon gives an entry with text only; an empty colour gives the bordered
// look.
struct Entry
{
    const char *name;
    const TextPair *title;
    const AppImageIcon *icon;
    std::optional<QColor> color;
    std::function<void()> action;
};

// One entry: transparent with a light border and grey text, or filled with
// its colour and white text.
class EntryButton : public QAbstractButton
{
public:
    EntryButton(const Entry &entry, QWidget *parent)
        : QAbstractButton(parent)
        , m_title(entry.title)
        , m_icon(entry.icon)
        , m_color(entry.color)
    {
        setObjectName(QString::fromLatin1(entry.name));
        setText(tx(*entry.title));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(DesignUnits::hi(entryHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the one-pixel border fully inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, DesignUnits::r(8), DesignUnits::r(8));
        if (m_color) {
            painter.fillPath(path, *m_color);
            painter.setPen(*m_color);
        } else {
            painter.setPen(QColor::fromRgba(0xFFF7F7F7));
        }
        painter.drawPath(path);
        const QColor textColor = m_color ? QColor(Qt::white) : QColor::fromRgba(0xFF878787);
        // Custom painting is not mirrored by Qt, so both directions are worked out here. With a
        // width of 185 at scale 1, left to right has the icon at 12 to 32 and the text at 40 to
        // 173; right to left has the icon at 153 to 173 and the text at 12 to 145.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double side = DesignUnits::r(20);
        const double pad = DesignUnits::w(12);
        double textStart = pad;
        if (m_icon) {
            const double x = rtl ? width() - pad - side : pad;
            m_icon->paint(painter, QRectF(x, (height() - side) / 2, side, side), textColor);
            textStart = pad + side + DesignUnits::w(8);
        }
        QFont font = AppTextStyle::createTextStyle(14);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(textColor);
        const QRectF textBox = rtl ? QRectF(pad, 0, width() - textStart - pad, height())
                                   : QRectF(textStart, 0, width() - textStart - pad, height());
        painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
    }

    void changeEvent(QEvent *event) override
    {
        // The title is looked up again from its pair, so an open list changes language in place.
        if (event->type() == QEvent::LanguageChange) {
            setText(tx(*m_title));
        }
        QAbstractButton::changeEvent(event);
    }

private:
    const TextPair *m_title;
    const AppImageIcon *m_icon;
    std::optional<QColor> m_color;
};

// The white list in its outline.
class DropDownBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(HomeMeneButton::dropDownBoxShape(QRectF(rect())), Qt::white);
    }
};

// Covers the window while the list is open: a tap outside the list closes it.
class DropDownLayer : public QWidget
{
public:
    DropDownLayer(QWidget *window, std::function<void()> onOutside)
        : QWidget(window)
        , m_onOutside(std::move(onOutside))
    {
        setObjectName(QStringLiteral("menuDropDownLayer"));
        setGeometry(window->rect());
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted so that the press goes no further to the window below. A press in the box's
        // padding or between two entries is not taken by the box and climbs up to here, so it
        // closes the list as well.
        event->accept();
        m_onOutside();
    }

private:
    std::function<void()> m_onOutside;
};

// The cashier's settings; private to the drop-down, as the kitchen display
// opens the same screen in its own mode.
void openSettingsScreen()
{
    // The mode travels through a shared variable and not through the constructor, so it is set
    // before the screen is created.
    currentScreenType = SettingsScreenType::forCashier;
    AppNavigationHandler::pushPage(new SettingsScreen);
}

// Unknown settings count as "reports present". With known settings, one of the two print flags is
// enough; when both are off, the entry still appears if this device or the client's device has
// NearPay.
bool reportsArePresent()
{
    const auto *restaurant = MainApiController::findService<RestaurantProvider>();
    const RestaurantSettings *settings = restaurant ? restaurant->restaurantSettings().get() : nullptr;
    if (!settings || settings->print_sales_reports || settings->print_shift_reports) {
        return true;
    }
    const auto *network = MainApiController::findService<LocalSynchronizationProvider>();
    const auto *display = MainApiController::findService<CashierSideForClientScreenProvider>();
    return (network && network->isThisDeviceHasNearPay())
        || (display && display->doesClientDeviceHaveNearPay());
}

// The order of the appends is the order on screen. Five entries are unconditional, and reports and
// insurance may join them, so the list holds five to seven. Unlike reports, insurance stays out
// while the settings are unknown.
QList<Entry> entries()
{
    const auto *restaurant = MainApiController::findService<RestaurantProvider>();
    const RestaurantSettings *settings = restaurant ? restaurant->restaurantSettings().get() : nullptr;
    QList<Entry> list;
    if (reportsArePresent()) {
        list.append({"menuEntryReports", &Texts::Toolbar::reports, &AppIcons::moreReports(), std::nullopt,
            [] { openReportsScreen(); }});
    }
    if (settings && settings->insurance) {
        list.append({"menuEntryInsurance", &Texts::Toolbar::insurance, nullptr, std::nullopt,
            [] { openInsuranceMenu(); }});
    }
    list.append({"menuEntryOpenDrawer", &Texts::Toolbar::openDrawer, &AppIcons::moreCashRegister(),
        std::nullopt, [] { startDetached(openDrawer(), QStringLiteral("opening the drawer")); }});
    list.append({"menuEntrySyncData", &Texts::Toolbar::syncData, &AppIcons::moreSyncData(), std::nullopt,
        [] { startDetached(syncData(true, true), QStringLiteral("the manual synchronisation")); }});
    list.append({"menuEntrySettings", &Texts::Toolbar::settings, &AppIcons::moreSettings(), std::nullopt,
        [] { openSettingsScreen(); }});
    list.append({"menuEntryPauseShift", &Texts::Toolbar::pauseShift, &AppIcons::morePauseShift(),
        std::nullopt, [] { startDetached(pauseShift(), QStringLiteral("pausing the shift")); }});
    list.append({"menuEntryEndShift", &Texts::Toolbar::endShift, &AppIcons::moreEndShift(),
        QColor::fromRgba(0xFFD23030),
        [] { startDetached(logoutAndExit(), QStringLiteral("ending the shift")); }});
    return list;
}

} // namespace

HomeMeneButton::HomeMeneButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("menuBottomMenu"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setText(tx(Texts::Menu::menu));
    connect(this, &QAbstractButton::clicked, this, &HomeMeneButton::openDropDown);
    // An open list follows the settings.
    if (auto *restaurant = MainApiController::findService<RestaurantProvider>()) {
        // The test keeps a settings change from opening a list that was closed. Reopening rebuilds
        // the entries and the height, which depends on their number.
        connect(restaurant, &RestaurantProvider::changed, this, [this] {
            if (m_dropDown) {
                closeDropDown();
                openDropDown();
            }
        });
    }
}

HomeMeneButton::~HomeMeneButton()
{
    // The layer is a child of the window and not of this button, so it would otherwise stay on
    // screen and call back into a destroyed object.
    closeDropDown();
}

// For five entries this is 5 × 40 + 26 + 8 + 4 × 8 + 4.94 = 270.94; each further entry adds 48.
double HomeMeneButton::listOffset(int entries)
{
    return entries * entryHeight + padBottom + padTop + entryGap * (entries - 1) + extraLift;
}

QPainterPath HomeMeneButton::dropDownBoxShape(const QRectF &box)
{
    const double r = DesignUnits::r(cornerRadius);
    const double pw = DesignUnits::w(pointerWidth);
    const double ph = DesignUnits::h(pointerHeight);
    const double tip = DesignUnits::r(pointerTipRadius);
    // The body gives up the pointer's height at the bottom, which is why the layout's lower
    // padding has to be larger than the pointer.
    const QRectF body(box.left(), box.top(), box.width(), box.height() - ph);
    QPainterPath path;
    path.addRoundedRect(body, r, r);
    // The pointer: a triangle from the lower edge down to a rounded tip.
    const double mid = box.center().x();
    QPainterPath pointer;
    // The pointer starts half a pixel inside the body, so the two shapes overlap and unite without
    // a seam.
    pointer.moveTo(mid - pw / 2, body.bottom() - 0.5);
    pointer.lineTo(mid - tip, box.bottom() - tip * 0.6);
    pointer.quadTo(QPointF(mid, box.bottom()), QPointF(mid + tip, box.bottom() - tip * 0.6));
    pointer.lineTo(mid + pw / 2, body.bottom() - 0.5);
    pointer.closeSubpath();
    return path.united(pointer);
}

void HomeMeneButton::openDropDown()
{
    if (m_dropDown) {
        return;
    }
    // The layer belongs to the window so that it can lie over everything in it and catch a tap
    // anywhere.
    QWidget *root = window();
    auto *layer = new DropDownLayer(root, [this] { closeDropDown(); });
    m_dropDown = layer;
    auto *box = new DropDownBox(layer);
    box->setObjectName(QStringLiteral("menuDropDown"));
    // The box hangs below the window and not below this button, so the button's direction is
    // passed on by hand.
    box->setLayoutDirection(layoutDirection());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(
        DesignUnits::wi(8), DesignUnits::hi(padTop), DesignUnits::wi(8), DesignUnits::hi(padBottom));
    column->setSpacing(DesignUnits::hi(entryGap));
    const QList<Entry> list = entries();
    for (const Entry &entry : list) {
        auto *button = new EntryButton(entry, box);
        // The action is copied into the handler because the entries are local to this call.
        // Closing schedules the clicked button for deletion, so the action runs later from the
        // event loop with the application as its context and does not depend on the list.
        connect(button, &QAbstractButton::clicked, this, [this, action = entry.action] {
            closeDropDown();
            // After the list has closed.
            QTimer::singleShot(0, qApp, action);
        });
        column->addWidget(button);
    }
    const int n = int(list.size());
    const int width = DesignUnits::wi(listWidth);
    const int height = DesignUnits::hi(listOffset(n) - extraLift);
    auto *shadow = new QGraphicsDropShadowEffect(box);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 40));
    box->setGraphicsEffect(shadow);
    // The layer starts at the window's origin, so window coordinates serve as coordinates for the
    // box too.
    const QPoint top = mapTo(root, QPoint(0, 0));
    // Centres the list on the button; a list wider than the button sticks out on both sides. A
    // button 151 wide and a list 201 wide give an offset of -25.
    const int x = top.x() + (this->width() - width) / 2;
    const int y = top.y() - DesignUnits::hi(listOffset(n));
    box->setGeometry(x, y, width, height);
    // A child added to a window that is already visible stays hidden until it is shown.
    layer->show();
    layer->raise();
}

void HomeMeneButton::closeDropDown()
{
    if (m_dropDown) {
        m_dropDown->hide();
        // Deletion is deferred because the call can come from the layer's own mouse handler or
        // from a click on one of its entries.
        m_dropDown->deleteLater();
        m_dropDown = nullptr;
    }
}

void HomeMeneButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = AppTextStyle::createTextStyle(16);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const double side = DesignUnits::r(24);
    const double gap = DesignUnits::w(8);
    const double textWidth = metrics.horizontalAdvance(text());
    // Text, gap and icon are centred as one group. With a width of 200, a text of 50, a gap of 8
    // and an icon of 24, the group starts at 59: the text ends at 109 and the icon begins at 117.
    // Right to left, the icon takes 59 to 83 and the text 91 to 141.
    const double start = (width() - textWidth - gap - side) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF textBox(rtl ? width() - start - textWidth : start, 0, textWidth, height());
    const QRectF icon(
        rtl ? textBox.left() - gap - side : textBox.right() + gap, (height() - side) / 2, side, side);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textBox, Qt::AlignCenter, text());
    AppIcons::more().paint(painter, icon, QColor(Qt::white));
}

void HomeMeneButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        setText(tx(Texts::Menu::menu));
    }
    QAbstractButton::changeEvent(event);
}
