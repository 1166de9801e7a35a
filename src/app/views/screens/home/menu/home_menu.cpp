/*
 * Assembles the home panel from a header, an action row, a search row, the items and a bottom bar,
 * and keeps it in step with the providers. Signals about orders, settings, category and view style
 * go to refreshScreen, which only marks a hidden panel as dirty; refresh rereads the active order
 * and decides which buttons show. Clock, client screen and pusher signals go straight to
 * refreshHeader. Sizes, texts and visibility are separate passes that run after all parts are
 * built. The chosen category lives in a shared notifier outside the panel.
 */
#include "views/screens/home/menu/home_menu.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/notifications/pusher_connection_state.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/cached_drop_shadow_effect.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_mene_button.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/home_menu_toggle.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/menu_items.h"
#include "views/screens/home/menu/menu_online_orders_count_label.h"
#include "views/screens/home/menu/menu_user_header.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/menu/status_circle.h"
#include "views/screens/home/menu/text_fit.h"
#include "views/screens/home/menu/toolbar_logic.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/language_toggle_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr QRgb brandBlue = 0xFF373873;
constexpr QRgb backRed = 0xFFD23030;
constexpr QRgb pusherGreen = 0xFF19A03F;
constexpr QRgb clockRed = 0xFFFF0000;
constexpr QRgb displayOrange = 0xFFED7F34;
constexpr QRgb languageText = 0xFF878787;
// In design units. The four fixed rows and the bottom margin take 64 + 80 + 40 + 70 + 20 = 274 of
// the height; the items between them get whatever is left.
constexpr double headerHeight = 64;
constexpr double actionRowHeight = 80;
constexpr double searchRowHeight = 40;
constexpr double bottomBarHeight = 70;
constexpr double bottomMargin = 20;

// Returns null when the service is not registered, so each caller tests the result.
template<class T> T *service()
{
    return MainApiController::findService<T>();
}

QFont boldFont(double size)
{
    QFont font = AppTextStyle::createTextStyle(size);
    font.setBold(true);
    return font;
}

// A square action button: dark blue, the icon above a one-line label that
// shrinks to fit.
class ControlButton : public QAbstractButton
{
public:
    ControlButton(const QString &name, const TextPair &title, const AppImageIcon &icon,
        std::optional<QColor> iconColor, QWidget *parent)
        : QAbstractButton(parent)
        , m_title(title)
        , m_icon(icon)
        , m_iconColor(iconColor)
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        retranslate();
    }

    // The button does not listen for language changes itself; HomeMenu::retranslate calls this.
    void retranslate() { setText(tx(m_title)); }
    // applySizes fixes the button to exactly this size. The 80 equals the height of the action
    // row, so the two have to change together.
    QSize sizeHint() const override { return QSize(DesignUnits::wi(98), DesignUnits::hi(80)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(10), DesignUnits::r(10));
        painter.fillPath(path, QColor::fromRgba(brandBlue));
        const double side = DesignUnits::r(30);
        // On a button 80 high at scale 1 the icon spans 11.2 to 41.2, and the label starts 4 below
        // it at 45.2.
        const QRectF icon((width() - side) / 2, height() * 0.14, side, side);
        m_icon.paint(painter, icon, m_iconColor);
        // The label may use the width less 4 units on each side; a longer translation gets a
        // smaller font and not a second line.
        painter.setFont(shrinkFontToFit(boldFont(14), text(), width() - DesignUnits::w(8)));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, icon.bottom() + DesignUnits::h(4), width(), height() - icon.bottom()),
            Qt::AlignHCenter | Qt::AlignTop, text());
    }

private:
    TextPair m_title;
    // Kept by reference, so the icon must outlive the button.
    const AppImageIcon &m_icon;
    std::optional<QColor> m_iconColor;
};

// A button of the bottom bar: the bold label, then the icon.
class BottomButton : public QAbstractButton
{
public:
    BottomButton(const QString &name, const TextPair &title, const AppImageIcon &icon, QWidget *parent)
        : QAbstractButton(parent)
        , m_title(title)
        , m_icon(icon)
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        // Together with the equal stretch given in buildBottomBar, this lets the button fill the
        // bar's height and its share of the width.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        retranslate();
    }

    void retranslate() { setText(tx(m_title)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = boldFont(16);
        const QFontMetricsF metrics(font);
        const double side = DesignUnits::r(24);
        const double gap = DesignUnits::w(8);
        const double textWidth = metrics.horizontalAdvance(text());
        // The same arithmetic as in HomeMeneButton::paintEvent. The two kinds of button sit side
        // by side in the bar, so a change to spacing, font or icon size has to be made in both to
        // keep them alike.
        const double start = (width() - textWidth - gap - side) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF textBox(rtl ? width() - start - textWidth : start, 0, textWidth, height());
        const QRectF icon(
            rtl ? textBox.left() - gap - side : textBox.right() + gap, (height() - side) / 2, side, side);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(textBox, Qt::AlignCenter, text());
        m_icon.paint(painter, icon, QColor(Qt::white));
    }

private:
    TextPair m_title;
    const AppImageIcon &m_icon;
};

// The red square back button of the menu style.
class BackButton : public QAbstractButton
{
public:
    explicit BackButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("menuBackButton"));
        setCursor(Qt::PointingHandCursor);
    }
    // Both sides use the same unit, so the button stays square at any scale.
    QSize sizeHint() const override { return QSize(DesignUnits::ri(45), DesignUnits::ri(45)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(8), DesignUnits::r(8));
        painter.fillPath(path, QColor::fromRgba(backRed));
        const double side = DesignUnits::r(22);
        AppIcons::close().paint(
            painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), Qt::white);
    }
};

// The dark blue search button with the white search icon.
class SearchButton : public QAbstractButton
{
public:
    explicit SearchButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("menuSearchButton"));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return QSize(DesignUnits::wi(50), DesignUnits::hi(30)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(6), DesignUnits::r(6));
        painter.fillPath(path, QColor::fromRgba(brandBlue));
        const double side = DesignUnits::r(18);
        AppIcons::searchIcon().paint(
            painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), Qt::white);
    }
};

// Stretches its picture over the whole widget and does not keep the proportions itself; applySizes
// has to give it a size of the right shape.
class PictureView : public QWidget
{
public:
    PictureView(const AppImageIcon &icon, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_icon.paint(painter, QRectF(rect()));
    }

private:
    const AppImageIcon &m_icon;
};

// The bar behind the bottom buttons.
class BottomBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
        painter.fillPath(path, QColor::fromRgba(brandBlue));
    }
};

// A status line that is a button: the orange dot and its text.
class StatusLineButton : public QAbstractButton
{
public:
    explicit StatusLineButton(QWidget *parent)
        : QAbstractButton(parent)
        , m_circle(new StatusCircle(QColor::fromRgba(displayOrange), this))
        , m_label(new QLabel(this))
    {
        setObjectName(QStringLiteral("connectedClientScreenLine"));
        setCursor(Qt::PointingHandCursor);
        m_label->setObjectName(QStringLiteral("connectedClientScreenText"));
        // Label and dot let the mouse through, so a tap anywhere on the line lands on the button
        // itself.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_circle->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(DesignUnits::wi(4));
        row->addWidget(m_circle);
        row->addWidget(m_label);
        row->addStretch();
    }
    // Gives HomeMenu access to the label, as the font and the translated text are set from there.
    QLabel *label() const { return m_label; }

protected:
    // QAbstractButton leaves painting to its subclasses, so an override has to exist. It draws
    // nothing because the dot and the label are child widgets that paint themselves.
    void paintEvent(QPaintEvent *) override { }

private:
    StatusCircle *m_circle;
    QLabel *m_label;
};

// Adding the two widgets to the row makes them children of the new line, whatever parent they had
// before. Hiding the line therefore hides both.
QWidget *statusLine(const QString &name, QWidget *leading, QLabel *text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(name);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(4));
    row->addWidget(leading);
    row->addWidget(text);
    row->addStretch();
    return line;
}

// The label starts empty; retranslate or refreshHeader fills it.
QLabel *statusText(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(AppTextStyle::createTextStyle(12));
    return label;
}
} // namespace

HomeMenu::HomeMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeMenu"));
    // The panel opens on the categories.
    selectedCategoryInMenu().setValue(std::nullopt);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, DesignUnits::hi(bottomMargin));
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildActionRow());
    column->addWidget(buildSearchRow());
    m_items = new MenuItems(content);
    // The task is started in this panel's scope, and the product is moved on into it, so no second
    // owner remains in the handler.
    connect(m_items, &MenuItems::productTapped, this, [this](std::shared_ptr<Product> product) {
        TaskScope::of(this).start(
            onProductFromMenu(std::move(product)), QStringLiteral("a product from the menu"));
    });
    column->addWidget(m_items, 1);
    column->addWidget(buildBottomBar());

    KeyboardListenerSupport::Callbacks keys;
    keys.onKeyEvent = [](const QKeyEvent &event) {
        // A back request: the panel stays, the category goes.
        if (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Back) {
            onBack();
        }
    };
    // The content goes inside the listener and the listener fills the panel, so the keys are
    // handled around the whole content.
    auto *listener = new KeyboardListenerSupport(content, keys, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(listener);

    connect(&selectedCategoryInMenu(), &SelectedCategoryInMenu::changed, this, &HomeMenu::refreshScreen);
    connect(&returnItemsActivated(), &ReturnItemsActivation::changed, this, &HomeMenu::refreshScreen);
    connect(
        &homeMenuViewStyleNotifier(), &HomeMenuViewStyleNotifier::changed, this, &HomeMenu::refreshScreen);
    // Providers are looked up once, here. One that is not registered by the time the panel is
    // built is skipped and its changes are not followed later, although refresh looks it up again
    // on each run.
    if (auto *s = service<AppSettingsProvider>()) {
        connect(s, &AppSettingsProvider::changed, this, &HomeMenu::refreshScreen);
    }
    if (auto *s = service<RestaurantProvider>()) {
        connect(s, &RestaurantProvider::changed, this, &HomeMenu::refreshScreen);
    }
    if (auto *s = service<RestaurantOnlineOrdersOperationProvider>()) {
        connect(s, &RestaurantOnlineOrdersOperationProvider::changed, this, &HomeMenu::refreshScreen);
    }
    if (auto *s = service<RestaurantOperationProvider>()) {
        connect(s, &RestaurantOperationProvider::changed, this, &HomeMenu::refreshScreen);
    }
    // This provider and the next two feed nothing but the status lines, so their signals skip the
    // order and the action buttons. They also update the header while the panel is hidden, as
    // refreshHeader makes no visibility check.
    if (auto *s = service<TimeProvider>()) {
        connect(s, &TimeProvider::changed, this, &HomeMenu::refreshHeader);
    }
    if (auto *s = service<CashierSideForClientScreenProvider>()) {
        connect(s, &CashierSideForClientScreenProvider::changed, this, &HomeMenu::refreshHeader);
    }
    if (auto *s = service<PusherProvider>()) {
        connect(s, &PusherProvider::changed, this, &HomeMenu::refreshHeader);
    }
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &HomeMenu::applySizes);
    // These passes use the widgets without null checks, so they come after all the build
    // functions. The last one is refresh and not refreshScreen: the panel is not visible yet, and
    // refreshScreen would merely mark it dirty.
    applySizes();
    retranslate();
    refresh();
}

HomeMenu::~HomeMenu() = default;

// Touches only the shared category, so it works without a panel at hand. An open panel follows
// through the notifier's changed signal, which also takes the back button away.
void HomeMenu::onBack()
{
    selectedCategoryInMenu().setValue(std::nullopt);
}

// True while a category is chosen, that is, while its products are shown and not the list of
// categories.
bool HomeMenu::showHomeProductsMenu()
{
    return selectedCategoryInMenu().value().has_value();
}

QWidget *HomeMenu::buildHeader()
{
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("menuTopHeader"));
    // A plain widget paints no background of its own; this flag makes it fill itself with the
    // palette's window colour, set to white just below.
    m_header->setAutoFillBackground(true);
    QPalette palette = m_header->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_header->setPalette(palette);
    auto *shadow = new CachedDropShadowEffect(m_header);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 25));
    m_header->setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(m_header);
    row->setSpacing(DesignUnits::wi(10));
    row->addWidget(new MenuUserHeader(false, m_header));

    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    // The dot and the alert icon share one place in the line. refreshHeader shows the dot when
    // connected and the alert otherwise, so never both.
    m_pusherCircle = new StatusCircle(QColor::fromRgba(pusherGreen), m_header);
    m_pusherAlert = new QLabel(m_header);
    m_pusherAlert->setObjectName(QStringLiteral("pusherAlertIcon"));
    m_pusherText = statusText(QStringLiteral("pusherStatusText"), m_header);
    // statusLine takes a single leading widget, so the two are wrapped in one.
    auto *pusherLead = new QWidget(m_header);
    auto *pusherLeadRow = new QHBoxLayout(pusherLead);
    pusherLeadRow->setContentsMargins(0, 0, 0, 0);
    pusherLeadRow->addWidget(m_pusherCircle);
    pusherLeadRow->addWidget(m_pusherAlert);
    m_pusherLine = statusLine(QStringLiteral("pusherStatusLine"), pusherLead, m_pusherText, m_header);
    m_localTimeText = statusText(QStringLiteral("localTimeInvalidText"), m_header);
    m_localTimeLine = statusLine(QStringLiteral("localTimeInvalidLine"),
        new StatusCircle(QColor::fromRgba(clockRed), m_header), m_localTimeText, m_header);
    auto *client = new StatusLineButton(m_header);
    client->label()->setFont(AppTextStyle::createTextStyle(12));
    // Kept as a more general type, so retranslate casts it back to StatusLineButton to reach the
    // label. Another kind of widget assigned here would break that cast.
    m_clientScreenLine = client;
    connect(m_clientScreenLine, &QAbstractButton::clicked, this, [] { showConnectedClientDialog(); });
    // With a stretch above and below, the visible lines are centred as a group. Hidden lines take
    // no room, so a single one sits in the middle of the header.
    lines->addStretch();
    lines->addWidget(m_pusherLine);
    lines->addWidget(m_localTimeLine);
    lines->addWidget(m_clientScreenLine);
    lines->addStretch();
    row->addLayout(lines);
    // Takes up the spare width and so pushes the toggle, the language button and the logo to the
    // far end.
    row->addStretch(1);

    m_toggle = new HomeMenuToggle(m_header);
    row->addWidget(m_toggle);
    auto *language
        = new LanguageToggleButton(QColor::fromRgba(brandBlue), QColor::fromRgba(languageText), m_header);
    language->setObjectName(QStringLiteral("menuLanguageToggle"));
    row->addWidget(language);
    m_logo = new PictureView(AppImages::appLogoName(), m_header);
    m_logo->setObjectName(QStringLiteral("menuLogo"));
    row->addWidget(m_logo);
    return m_header;
}

QWidget *HomeMenu::buildActionRow()
{
    m_actionRow = new QWidget;
    m_actionRow->setObjectName(QStringLiteral("menuActionRow"));
    auto *row = new QHBoxLayout(m_actionRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_back = new BackButton(m_actionRow);
    connect(m_back, &QAbstractButton::clicked, this, [] { onBack(); });
    // A thin vertical line that belongs to the back button: refresh shows and hides the two
    // together, and applySizes makes it 1 pixel wide.
    m_backDivider = new QWidget(m_actionRow);
    m_backDivider->setStyleSheet(QStringLiteral("background: #D9D9D9;"));
    row->addWidget(m_back);
    row->addWidget(m_backDivider);

    // All seven buttons need 7 × 98 + 6 × 8 = 734 design units. When the row is narrower, the
    // content can still be scrolled even though both scroll bars are switched off.
    m_actions = new QScrollArea(m_actionRow);
    m_actions->setObjectName(QStringLiteral("menuActions"));
    m_actions->setFrameShape(QFrame::NoFrame);
    m_actions->setWidgetResizable(true);
    m_actions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_actions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the list inside it would otherwise paint their own background over the
    // panel's.
    m_actions->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget;
    auto *buttons = new QHBoxLayout(list);
    buttons->setContentsMargins(0, 0, 0, 0);
    struct Entry
    {
        // The title has to stay a reference, because the chain of tests below compares its
        // address. With a copy no test would match and the buttons would do nothing when tapped.
        const char *name;
        const TextPair &title;
        const AppImageIcon &icon;
        std::optional<QColor> colour;
    };
    // refresh pairs these buttons with its presence array by index, so a new, removed or moved
    // entry needs the same change there.
    const Entry entries[] = {
        {"menuActionNew", Texts::Menu::newOrder, AppIcons::plus(), std::nullopt},
        {"menuActionTables", Texts::Menu::tables, AppIcons::tables(), std::nullopt},
        {"menuActionDiscount", Texts::Menu::discount, AppIcons::coupon(), std::nullopt},
        {"menuActionSendToKitchen", Texts::Menu::sendToKitchen, AppIcons::kitchen(), std::nullopt},
        {"menuActionExchange", Texts::Menu::exchange, AppIcons::menuGift(), QColor(Qt::white)},
        {"menuActionReturnBill", Texts::Menu::returnBill, AppImages::returnItem(), std::nullopt},
        {"menuActionExpenditures", Texts::Menu::expenditures, AppImages::requestMoney(), std::nullopt},
    };
    for (const Entry &entry : entries) {
        auto *button
            = new ControlButton(QString::fromLatin1(entry.name), entry.title, entry.icon, entry.colour, list);
        m_actionButtons.append(button);
        // Compares addresses and not texts, so the match does not depend on the language. A new
        // entry also needs a branch of its own, or its button stays without an action.
        if (&entry.title == &Texts::Menu::newOrder) {
            connect(button, &QAbstractButton::clicked, this,
                [this] { TaskScope::of(this).start(onNewOrder(), QStringLiteral("a new order")); });
        } else if (&entry.title == &Texts::Menu::tables) {
            connect(button, &QAbstractButton::clicked, this,
                [this] { TaskScope::of(this).start(openTablesScreen(), QStringLiteral("the tables")); });
        } else if (&entry.title == &Texts::Menu::discount) {
            connect(button, &QAbstractButton::clicked, this, [] { onOpenCoupons(); });
        } else if (&entry.title == &Texts::Menu::sendToKitchen) {
            connect(button, &QAbstractButton::clicked, this, [this] {
                TaskScope::of(this).start(onSendToKitchen(), QStringLiteral("sending to the kitchen"));
            });
        } else if (&entry.title == &Texts::Menu::exchange) {
            connect(button, &QAbstractButton::clicked, this, [] { onGift(); });
        } else if (&entry.title == &Texts::Menu::returnBill) {
            // The order is read from the member at the moment of the tap, so it is the one found
            // by the latest refresh and can be null when there is no active order.
            connect(button, &QAbstractButton::clicked, this, [this] {
                TaskScope::of(this).start(
                    onReturnOrderLogic(m_activeOrder), QStringLiteral("returning a bill"));
            });
        } else if (&entry.title == &Texts::Menu::expenditures) {
            connect(button, &QAbstractButton::clicked, this, [] { onExpenditures(); });
        }
        buttons->addWidget(button);
    }
    // Keeps the visible buttons together at the start of the row; hidden ones leave no gap.
    buttons->addStretch();
    // Called after the list has its layout, as QScrollArea requires. The scroll area owns the list
    // from here on.
    m_actions->setWidget(list);
    row->addWidget(m_actions, 1);
    return m_actionRow;
}

QWidget *HomeMenu::buildSearchRow()
{
    m_searchRow = new QWidget;
    m_searchRow->setObjectName(QStringLiteral("menuSearchRow"));
    auto *row = new QHBoxLayout(m_searchRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto *rule = new QWidget(m_searchRow);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #D9D9D9;"));
    // The line stretches over all the width that the search button leaves free.
    row->addWidget(rule, 1);
    m_search = new SearchButton(m_searchRow);
    connect(m_search, &QAbstractButton::clicked, this, [] { onSearchLogic(); });
    row->addWidget(m_search);
    return m_searchRow;
}

QWidget *HomeMenu::buildBottomBar()
{
    m_bottomBar = new BottomBar;
    m_bottomBar->setObjectName(QStringLiteral("menuBottomBar"));
    auto *row = new QHBoxLayout(m_bottomBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_menuButton = new HomeMeneButton(m_bottomBar);
    row->addWidget(m_menuButton, 1);
    // Positions matter: 0 is orders, 1 is online orders and 2 is print. The connections below and
    // placeOnlineOrdersCount pick the buttons by these numbers.
    m_bottomButtons = {
        new BottomButton(
            QStringLiteral("menuBottomOrders"), Texts::Menu::orders, AppIcons::paper(), m_bottomBar),
        new BottomButton(QStringLiteral("menuBottomOnlineOrders"), Texts::Menu::onlineOrders,
            AppIcons::onlineOrders(), m_bottomBar),
        new BottomButton(
            QStringLiteral("menuBottomPrint"), Texts::Menu::print, AppIcons::printer(), m_bottomBar),
    };
    for (auto *button : m_bottomButtons) {
        // The same stretch as the menu button gets, so the four buttons share the bar in equal
        // parts.
        row->addWidget(button, 1);
    }
    connect(m_bottomButtons.at(0), &QAbstractButton::clicked, this, [] { showOrdersDialog(); });
    connect(m_bottomButtons.at(1), &QAbstractButton::clicked, this, [] { showOnlineOrdersDialog(); });
    connect(m_bottomButtons.at(2), &QAbstractButton::clicked, this, [] { printOrder(); });
    // Over the panel, so that its jump is not cut off by the bar.
    m_onlineOrdersCount = new MenuOnlineOrdersCountLabel(this);
    // The count label is in no layout, so it has to be moved by hand. Its place depends on the
    // button's position in the bar and on the bar's position in the panel, so both are watched.
    // The label is created before the filters are installed because eventFilter uses it at once.
    m_bottomButtons.at(1)->installEventFilter(this);
    m_bottomBar->installEventFilter(this);
    return m_bottomBar;
}

// Runs at construction and again at each change of scale. Only what is set here follows a new
// scale; spacings given once in the build functions keep their first value.
void HomeMenu::applySizes()
{
    m_header->setFixedHeight(DesignUnits::hi(headerHeight));
    m_header->layout()->setContentsMargins(DesignUnits::wi(12), 0, DesignUnits::wi(12), 0);
    // The picture view stretches its image, so the 3.2 to 1 shape is given here: 73.6 wide for a
    // height of 23.
    m_logo->setFixedSize(DesignUnits::wi(23 * 3.2), DesignUnits::hi(23));
    m_actionRow->setFixedHeight(DesignUnits::hi(actionRowHeight));
    m_actionRow->layout()->setSpacing(DesignUnits::wi(8));
    m_back->setFixedSize(m_back->sizeHint());
    m_backDivider->setFixedSize(1, DesignUnits::hi(50));
    m_actions->widget()->layout()->setSpacing(DesignUnits::wi(8));
    for (auto *button : m_actionButtons) {
        button->setFixedSize(button->sizeHint());
    }
    m_searchRow->setFixedHeight(DesignUnits::hi(searchRowHeight));
    m_search->setFixedSize(m_search->sizeHint());
    m_bottomBar->setFixedHeight(DesignUnits::hi(bottomBarHeight));
}

// Updates the texts this panel sets itself. The casts rely on the build functions having put only
// ControlButton and BottomButton objects into the two lists.
void HomeMenu::retranslate()
{
    m_localTimeText->setText(tx(Texts::Menu::localTimeNotSet));
    static_cast<StatusLineButton *>(m_clientScreenLine)
        ->label()
        ->setText(tx(Texts::Menu::connectedToClientScreen));
    for (auto *button : m_actionButtons) {
        static_cast<ControlButton *>(button)->retranslate();
    }
    for (auto *button : m_bottomButtons) {
        static_cast<BottomButton *>(button)->retranslate();
    }
    // The pusher line joins a translated prefix with the connection state, so it is rebuilt there
    // and not here.
    refreshHeader();
}

void HomeMenu::refreshHeader()
{
    auto *pusher = service<PusherProvider>();
    // Without the provider, or with pusher switched off, the line is hidden and its contents are
    // left as they were.
    const bool pusherShown = pusher && pusher->isPusherEnabled();
    m_pusherLine->setVisible(pusherShown);
    if (pusherShown) {
        const auto state = pusher->connectionState();
        // The state may be empty, and an empty value compares as not connected. The alert icon
        // then shows and the text is the prefix alone.
        const bool connected = state == PusherConnectionState::CONNECTED;
        m_pusherCircle->setVisible(connected);
        m_pusherAlert->setVisible(!connected);
        if (!connected) {
            // The icon is rendered for the current scale each time the alert is shown.
            const int side = DesignUnits::ri(18);
            m_pusherAlert->setPixmap(AppIcons::alert().pixmap(QSize(side, side)));
        }
        m_pusherText->setText(tx(Texts::Menu::pusherPrefix) + (state ? toString(*state) : QString()));
    }
    auto *time = service<TimeProvider>();
    // A missing provider counts as "nothing to report": the line shows only when the clock is
    // known to be invalid.
    m_localTimeLine->setVisible(time && !time->isLocalTimeValid());
    auto *display = service<CashierSideForClientScreenProvider>();
    m_clientScreenLine->setVisible(display && display->isClientScreenPaired());
}

void HomeMenu::refreshScreen()
{
    // A widget is also not visible while one of its parents is hidden. Any number of changes in
    // that time leaves one flag behind, and showEvent turns it into a single refresh.
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    refresh();
}

void HomeMenu::refresh()
{
    // The state is about to be read in full, so earlier marks are settled whichever way this was
    // called.
    m_dirty = false;
    auto *operations = service<RestaurantOperationProvider>();
    auto *restaurant = service<RestaurantProvider>();
    // Kept as a member because the return button hands this order on when it is tapped.
    m_activeOrder = operations ? operations->activeOrder() : nullptr;
    const bool onlineShown = operations && operations->activeOnlineOrder().has_value();
    // Return mode belongs to one particular order: it counts only if the active order itself is in
    // the set, which is looked up by address. With no active order it is false.
    const bool returnMode = m_activeOrder && returnItemsActivated().contains(m_activeOrder.get());
    // The settings pointer may be null here, and so may the order. Which buttons suit which state
    // is decided in menuActionButtons; this method just applies the answer.
    const MenuActionButtons shown
        = menuActionButtons(restaurant ? restaurant->restaurantSettings().get() : nullptr, m_activeOrder,
            onlineShown, returnMode);
    // The same order as the entries in buildActionRow: new order, tables, discount, kitchen,
    // exchange, return, expenditures.
    const bool presence[] = {shown.newOrder, shown.tables, shown.discount, shown.sendToKitchen,
        shown.exchange, shown.returnBill, shown.expenditures};
    // The loop runs over the buttons, so the array needs at least as many values as there are
    // buttons; a shorter one would be read past its end.
    for (int i = 0; i < m_actionButtons.size(); ++i) {
        m_actionButtons.at(i)->setVisible(presence[i]);
    }
    // Both conditions are needed: the menu view style and a chosen category. In the list of
    // categories there is nothing to go back from.
    const bool back
        = homeMenuViewStyleNotifier().value() == HomeMenuViewStyle::menu && showHomeProductsMenu();
    m_back->setVisible(back);
    m_backDivider->setVisible(back);
    refreshHeader();
}

// Puts the count near the starting corner of the online orders button, in this panel's
// coordinates. With a button 180 wide at 200, 500 and a label of 30 by 24, x is 208, or 342 from
// right to left, and y is 490, so the label reaches 14 below the button's top edge.
void HomeMenu::placeOnlineOrdersCount()
{
    QWidget *button = m_bottomButtons.at(1);
    const QSize size = m_onlineOrdersCount->sizeHint();
    const QPoint corner = button->mapTo(this, QPoint(0, 0));
    const int inset = DesignUnits::wi(8);
    const int x = layoutDirection() == Qt::RightToLeft ? corner.x() + button->width() - inset - size.width()
                                                       : corner.x() + inset;
    // The circle rests across the top edge of the button.
    const int y = corner.y() - size.height() + DesignUnits::ri(14);
    m_onlineOrdersCount->setGeometry(x, y, size.width(), size.height());
    // Lifts the label over the bar, which is its sibling and would otherwise be able to cover it.
    m_onlineOrdersCount->raise();
}

bool HomeMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends move and resize events after the geometry has changed, so the new position can be
    // read right here. A change of direction swaps the corner.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize
        || event->type() == QEvent::LayoutDirectionChange) {
        placeOnlineOrdersCount();
    }
    // The event is only observed; the base class's answer is passed on so that the button and the
    // bar still handle it themselves.
    return QWidget::eventFilter(watched, event);
}

void HomeMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placed again on showing, since the positions may have changed while the panel was hidden.
    placeOnlineOrdersCount();
    // Catches up on changes that refreshScreen put off. With no mark set, showing the panel costs
    // no refresh.
    if (m_dirty) {
        refresh();
    }
}

void HomeMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
