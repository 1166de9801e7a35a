/*
 * Frames the settings pages with a return button, a menu and an area for one page. The shared
 * CurrentSettingsScreen value drives it: a menu button only writes that value, and its change
 * signal makes every button restyle itself and showSection() replace the page. build() makes the
 * frame again on a language, direction or size change and carries the current page over, so the
 * frame and the page have separate lifetimes. The version text arrives later from a task, which
 * also ends in build().
 */
#include "views/screens/home/menu/settings/settings_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/device_info.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/cashier_settings.h"
#include "views/screens/home/menu/settings/current_settings_screen.h"
#include "views/screens/home/menu/settings/kds_categories.h"
#include "views/screens/home/menu/settings/local_sync_settings.h"
#include "views/screens/home/menu/settings/printers_settings.h"
#include "views/screens/home/menu/settings/settings_logic.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/widgets/app_scaffold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The order here is the order of the menu buttons. Both lists contain the printers section, which
// the screen opens on, so the starting page has a button on either type of screen.
QList<SettingsScreens> sectionsOffered()
{
    if (currentScreenType == SettingsScreenType::forKDS) {
        return {SettingsScreens::printers, SettingsScreens::kdsCategories};
    }
    return {SettingsScreens::printers, SettingsScreens::cashierSettings, SettingsScreens::localSync};
}

// The switch has no default, so a compiler can warn when a new section is not handled. The return
// after it serves only a value outside the enumeration.
const TextPair &labelOf(SettingsScreens section)
{
    switch (section) {
    case SettingsScreens::cashierSettings: return Texts::Settings::cashierSettings;
    case SettingsScreens::printers: return Texts::Settings::printers;
    case SettingsScreens::localSync: return Texts::Settings::localSync;
    case SettingsScreens::kdsCategories: return Texts::Settings::kdsCategories;
    }
    return Texts::Settings::printers;
}

// Gives a fixed suffix for object names, independent of the language, unlike labelOf().
QString nameOf(SettingsScreens section)
{
    switch (section) {
    case SettingsScreens::cashierSettings: return QStringLiteral("cashierSettings");
    case SettingsScreens::printers: return QStringLiteral("printers");
    case SettingsScreens::localSync: return QStringLiteral("localSync");
    case SettingsScreens::kdsCategories: return QStringLiteral("kdsCategories");
    }
    return {};
}

// Only the printers section has a separate picture for the selected state; the others keep one
// picture, and some of them show selection by the tint from tintOf().
const AppImageIcon &iconOf(SettingsScreens section, bool selected)
{
    switch (section) {
    case SettingsScreens::cashierSettings: return AppIcons::moreCashRegister();
    case SettingsScreens::printers:
        return selected ? AppImages::printer1Selected() : AppImages::printer1NotSelected();
    case SettingsScreens::localSync: return AppIcons::moreSyncData();
    case SettingsScreens::kdsCategories: return AppIcons::kdsCategories();
    }
    return AppIcons::settings();
}

// An empty result means no tint is passed to the icon. Local sync is tinted only when selected,
// kitchen categories in both states, and the remaining sections never, as their pictures or the
// button text show the selection.
std::optional<QColor> tintOf(SettingsScreens section, bool selected)
{
    if (section == SettingsScreens::localSync) {
        return selected ? std::optional<QColor>(AppColors::brand()) : std::nullopt;
    }
    if (section == SettingsScreens::kdsCategories) {
        return selected ? AppColors::brand() : AppColors::grey();
    }
    return std::nullopt;
}

// One section button of the menu; it follows the shown section.
class SectionButton : public QPushButton
{
public:
    // The button keeps no selected state of its own. A click changes the shared value, and the
    // look follows from the signal, so a section chosen elsewhere marks the right button too.
    explicit SectionButton(SettingsScreens section)
        : m_section(section)
    {
        setObjectName(QStringLiteral("settingsSection_") + nameOf(section));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(DesignUnits::hi(65));
        connect(this, &QPushButton::clicked, this, [this] {
            // onSettings: the menu and the page redraw from the shared value.
            CurrentSettingsScreen::instance().setValue(m_section);
        });
        connect(&CurrentSettingsScreen::instance(), &CurrentSettingsScreen::changed, this,
            &SectionButton::applyLook);
        applyLook();
    }

    // Runs in every button on each change, which is how the previously selected one loses its
    // highlight. It compares the shared value with its own section and sets text, font, icon and
    // style together.
    void applyLook()
    {
        const bool selected = CurrentSettingsScreen::instance().value() == m_section;
        setProperty("selected", selected);
        setText(QStringLiteral("  ") + tx(labelOf(m_section)));
        QFont font = AppTextStyle::textStyle17();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        setFont(font);
        const int side = DesignUnits::ri(28);
        // Drawn at twice the shown size for dense screens: a side of 28 gives a 56 by 56 pixmap.
        setIcon(
            QIcon(iconOf(m_section, selected).pixmap(QSize(side, side) * 2, tintOf(m_section, selected))));
        setIconSize(QSize(side, side));
        setStyleSheet(
            QStringLiteral("QPushButton { text-align: %1; padding: 0 %2px; border: none; border-radius: %3px;"
                           " background: %4; color: %5; }")
                .arg(layoutDirection() == Qt::RightToLeft ? QStringLiteral("right") : QStringLiteral("left"))
                .arg(DesignUnits::wi(20))
                .arg(DesignUnits::ri(10))
                .arg(selected ? QStringLiteral("#EEF0F8") : QStringLiteral("transparent"))
                .arg(selected ? AppColors::brand().name() : QStringLiteral("#808080")));
    }

private:
    SettingsScreens m_section;
};

// The back arrow, drawn mirrored in Arabic.
class BackArrow : public QWidget
{
public:
    BackArrow() { setFixedSize(DesignUnits::ri(22), DesignUnits::ri(22)); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shift must come before the flip, which together send x to width minus x: at a width
        // of 22, 0 lands on 22 and 22 on 0. Flipping first would put the arrow outside the widget.
        if (layoutDirection() == Qt::RightToLeft) {
            painter.translate(width(), 0);
            painter.scale(-1, 1);
        }
        AppIcons::backArrow().paint(painter, QRectF(rect()), AppColors::brand());
    }
};
} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsScreen"));
    // Every opening starts on the printers.
    CurrentSettingsScreen::instance().setValue(SettingsScreens::printers);
    // Does not wait for the stored switch; the screen is built at once.
    loadOnSettingsOpen();
    // build() adds its frame through layout(), so this layout has to exist before the first call.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    build();
    // Connected after the first build, so setting the start section above does not call
    // showSection() before there is a page area to fill.
    connect(&CurrentSettingsScreen::instance(), &CurrentSettingsScreen::changed, this,
        &SettingsScreen::showSection);
    // Deferred to the event loop, so the frame is not replaced while DesignUnits is still
    // notifying its other listeners.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this,
        [this] { QTimer::singleShot(0, this, &SettingsScreen::build); });
    loadVersion();
}

SettingsScreen::~SettingsScreen() = default;

// Fetches the version without holding up the screen, then redraws the frame to show it.
void SettingsScreen::loadVersion()
{
    QPointer<SettingsScreen> self(this);
    // The screen is passed as a parameter and not captured: a coroutine copies its parameters into
    // its frame, whereas captures stay in the lambda object, which is destroyed at the end of this
    // statement while the task may still be waiting.
    TaskScope::of(this).start(
        [](QPointer<SettingsScreen> screen) -> QCoro::Task<void> {
            QString version;
            try {
                version = co_await getAppVersion();
            } catch (const std::exception &) {
                // A failed lookup counts as an empty version. The value is still set below, so the
                // logo appears even without a version text.
                version.clear();
            }
            // The screen may have been closed during the wait; the QPointer is null then and the
            // answer is dropped.
            if (screen) {
                screen->m_version = version;
                screen->build();
            }
        }(self),
        QStringLiteral("settings version line"));
}

void SettingsScreen::_pop()
{
    // Pops only while this screen is the current page, so a late click cannot close a different
    // one.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

// Replaces the whole frame and can be called repeatedly. The old body is hidden and freed later,
// since the call may come while its widgets still have events to handle.
void SettingsScreen::build()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // The shown page survives a redraw of the frame (a language switch or a
    // new window size): it follows those by itself and keeps its state.
    QPointer<QWidget> keptPage = m_page;
    // The page is a descendant of the old body and would be deleted with it. Moving it to the
    // screen itself saves it until the new page area is ready.
    if (keptPage) {
        keptPage->hide();
        keptPage->setParent(this);
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(16), DesignUnits::wi(24), DesignUnits::hi(20));
    column->setSpacing(DesignUnits::hi(12));

    auto *back = new QPushButton;
    back->setObjectName(QStringLiteral("settingsReturnButton"));
    back->setCursor(Qt::PointingHandCursor);
    back->setFlat(true);
    auto *backRow = new QHBoxLayout(back);
    backRow->setContentsMargins(DesignUnits::wi(6), 0, DesignUnits::wi(6), 0);
    backRow->setSpacing(DesignUnits::wi(8));
    backRow->addWidget(new BackArrow);
    auto *backText = new QLabel(tx(Texts::Settings::returnBack));
    QFont backFont = AppTextStyle::textStyle18();
    backFont.setWeight(QFont::DemiBold);
    backText->setFont(backFont);
    backText->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::brand().name()));
    backRow->addWidget(backText);
    back->setFixedSize(DesignUnits::wi(120), DesignUnits::hi(40));
    back->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(back, &QPushButton::clicked, this, &SettingsScreen::_pop);
    auto *top = new QHBoxLayout;
    top->addWidget(back);
    top->addStretch(1);
    column->addLayout(top);

    auto *row = new QHBoxLayout;
    row->setSpacing(DesignUnits::wi(30));
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("settingsMenu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setFixedWidth(DesignUnits::wi(387));
    // Limited to the menu by its object name, so the white background does not reach the buttons
    // inside.
    menu->setStyleSheet(
        QStringLiteral("#settingsMenu { background: white; border-radius: %1px; }").arg(DesignUnits::ri(12)));
    auto *menuColumn = new QVBoxLayout(menu);
    menuColumn->setContentsMargins(0, 0, 0, DesignUnits::hi(16));
    menuColumn->setSpacing(DesignUnits::hi(12));
    auto *bar = new QWidget;
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(DesignUnits::hi(64));
    bar->setStyleSheet(
        QStringLiteral("background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;")
            .arg(AppColors::brand().name())
            .arg(DesignUnits::ri(12)));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), 0);
    auto *gear = new QLabel;
    const int gearSide = DesignUnits::ri(28);
    gear->setPixmap(AppIcons::settingsGear().pixmap(QSize(gearSide, gearSide), Qt::white));
    barRow->addWidget(gear);
    auto *barTitle = new QLabel(tx(Texts::Settings::settings));
    QFont barFont = AppTextStyle::textStyle20();
    barFont.setBold(true);
    barTitle->setFont(barFont);
    // The bar's style has no selector and therefore applies to its children as well; the title
    // clears the background it would otherwise get.
    barTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    barRow->addWidget(barTitle, 1);
    menuColumn->addWidget(bar);

    auto *buttonsScroll = new QScrollArea;
    buttonsScroll->setFrameShape(QFrame::NoFrame);
    buttonsScroll->setWidgetResizable(true);
    buttonsScroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *buttons = new QWidget;
    m_menuButtons = new QVBoxLayout(buttons);
    m_menuButtons->setContentsMargins(DesignUnits::wi(12), 0, DesignUnits::wi(12), 0);
    m_menuButtons->setSpacing(DesignUnits::hi(5));
    // New buttons are made with each build and read the shared value in their constructor, so the
    // current section is marked without a signal.
    for (const SettingsScreens section : sectionsOffered()) {
        m_menuButtons->addWidget(new SectionButton(section));
    }
    m_menuButtons->addStretch(1);
    buttonsScroll->setWidget(buttons);
    menuColumn->addWidget(buttonsScroll, 1);

    auto *versionRow = new QHBoxLayout;
    versionRow->addStretch(1);
    // Until the lookup has ended there is no value, and both the version and the logo are left
    // out.
    if (m_version) {
        auto *version = new QLabel(*m_version);
        version->setObjectName(QStringLiteral("settingsVersion"));
        QFont versionFont = AppTextStyle::textStyle14();
        versionFont.setBold(true);
        version->setFont(versionFont);
        versionRow->addWidget(version);
        auto *logo = new QLabel;
        logo->setObjectName(QStringLiteral("settingsLogo"));
        const QSize logoSize(DesignUnits::wi(90), DesignUnits::hi(30));
        logo->setPixmap(AppImages::logo().pixmap(logoSize));
        versionRow->addWidget(logo);
    }
    versionRow->addStretch(1);
    menuColumn->addLayout(versionRow);
    row->addWidget(menu);

    auto *pageHolder = new QWidget;
    pageHolder->setObjectName(QStringLiteral("settingsPageArea"));
    m_pageArea = new QVBoxLayout(pageHolder);
    m_pageArea->setContentsMargins(0, 0, 0, 0);
    row->addWidget(pageHolder, 1);
    column->addLayout(row, 1);

    AppScaffold::Options options;
    options.backgroundColor = QColor(0xFFF3F3F5);
    auto *scaffold = new AppScaffold(content, options);
    m_body = scaffold;
    // This is the layout made in the constructor; it gives the new body its parent.
    layout()->addWidget(scaffold);
    // A kept page was hidden above and must be shown again explicitly. On the first build there is
    // none, and showSection() creates it, which is possible only now that m_pageArea points into
    // the new frame.
    if (keptPage) {
        m_pageArea->addWidget(keptPage);
        keptPage->show();
    } else {
        showSection();
    }
}

// Replaces the page and leaves the frame alone. What a page held in its widgets is lost when the
// section changes, unlike on a redraw of the frame, where build() keeps the page.
void SettingsScreen::showSection()
{
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    // Each page is built afresh whenever it is shown.
    switch (CurrentSettingsScreen::instance().value()) {
    case SettingsScreens::cashierSettings: m_page = new CashierSettings; break;
    case SettingsScreens::printers: m_page = new PrintersSettings; break;
    case SettingsScreens::localSync: m_page = new LocalSyncSettings; break;
    case SettingsScreens::kdsCategories: m_page = new KdsCategories; break;
    }
    // Adding the page to the layout also gives it its parent, so it is freed with the frame unless
    // build() moves it out first.
    m_pageArea->addWidget(m_page);
}

void SettingsScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        // Queued because the event is still being passed on to the child widgets, which build()
        // would replace. Direction is included because the menu buttons' text alignment is fixed
        // in their style when it is applied.
        QTimer::singleShot(0, this, &SettingsScreen::build);
    }
    QWidget::changeEvent(event);
}
