/*
 * Builds the start-shift page once in the constructor and afterwards only updates it. Sizes, fonts
 * and style sheets come from applySizes, texts and the notice's visibility from refresh;
 * applySizes ends by calling refresh, so one call brings the whole page up to date. Provider
 * changes and a language change lead to refresh alone, a change of the design units to applySizes.
 * Button clicks and keys end in the same two actions, starting the shift or logging out, and
 * m_starting keeps a second start from running beside the first.
 */
#include "views/screens/shift/start_employee_shift_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/shift/logout_logic.h"
#include "views/screens/shift/start_employee_shift_logic.h"
#include "views/screens/splash/first_loader_after_login.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/icon_label_button.h"
#include "views/widgets/keyboard_listener_support.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QRgb darkBlue = 0xFF373873;
constexpr QRgb noticeAmber = 0xFFFFF4D6;
constexpr QRgb noticeBorder = 0xFFFFB300;
constexpr QRgb noticeText = 0xFF8A5A00;

// Converts to the station's time zone first, so 06:30 UTC shows as 09:30 on a station at UTC+3.
// The English locale keeps the digits the same whatever language the page is shown in.
QString timeText(const QDateTime &moment)
{
    return QLocale(QLocale::English).toString(moment.toLocalTime().time(), QStringLiteral("HH:mm"));
}
} // namespace

StartEmployeeShiftScreen::StartEmployeeShiftScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startEmployeeShiftScreen"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->addStretch(1);
    m_logo = new AppAssetImageBox(AppImages::appLogoName());
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    // The labels are created empty; their texts arrive with the first refresh, through applySizes
    // at the end of the constructor.
    m_hello = new QLabel;
    m_hello->setObjectName(QStringLiteral("startShiftHello"));
    m_hello->setAlignment(Qt::AlignCenter);
    column->addWidget(m_hello);
    m_welcome = new QLabel;
    m_welcome->setObjectName(QStringLiteral("startShiftWelcome"));
    m_welcome->setAlignment(Qt::AlignCenter);
    column->addWidget(m_welcome);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_start = new IconLabelButton(AppIcons::startShift());
    m_start->setObjectName(QStringLiteral("startShiftButton"));
    m_exit = new IconLabelButton(AppIcons::exitShift());
    m_exit->setObjectName(QStringLiteral("exitShiftButton"));
    for (IconLabelButton *button : {m_start, m_exit}) {
        button->setCursor(Qt::PointingHandCursor);
        // Without a focus policy a click on a button does not take the keyboard focus, so the keys
        // keep going where they went before.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, [this] { onStartShift(); });
    connect(m_exit, &QPushButton::clicked, this, [] { onExitWithoutPassword(); });

    m_notice = new QWidget;
    m_notice->setObjectName(QStringLiteral("startShiftWorkingHours"));
    // Lets the style sheet set in applySizes paint this plain widget's background and border.
    m_notice->setAttribute(Qt::WA_StyledBackground);
    auto *noticeRow = new QHBoxLayout(m_notice);
    m_noticeIcon = new AppAssetImageBox(
        AppIcons::alert(), AppAssetImageBox::Options {.color = QColor::fromRgba(noticeText)});
    noticeRow->addWidget(m_noticeIcon, 0, Qt::AlignTop);
    auto *noticeColumn = new QVBoxLayout;
    m_noticeTitle = new QLabel;
    m_noticeTitle->setObjectName(QStringLiteral("startShiftOutsideHours"));
    noticeColumn->addWidget(m_noticeTitle);
    auto *hoursRow = new QHBoxLayout;
    m_noticeHours = new QLabel;
    hoursRow->addWidget(m_noticeHours);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("startShiftHoursBar"));
    // The bar's width and colour are set here once: unlike the rest of the notice it does not
    // follow the design units.
    bar->setFixedWidth(2);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(QColor::fromRgba(noticeText).name()));
    hoursRow->addWidget(bar);
    auto *times = new QVBoxLayout;
    m_fromRow = new QLabel;
    m_fromRow->setObjectName(QStringLiteral("startShiftFrom"));
    m_toRow = new QLabel;
    m_toRow->setObjectName(QStringLiteral("startShiftTo"));
    times->addWidget(m_fromRow);
    times->addWidget(m_toRow);
    hoursRow->addLayout(times);
    hoursRow->addStretch(1);
    noticeColumn->addLayout(hoursRow);
    noticeRow->addLayout(noticeColumn, 1);
    column->addWidget(m_notice, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Enter and delete do the same as the two buttons. Enter can repeat while a start is running;
    // onStartShift ignores the repeats.
    KeyboardListenerSupport::Callbacks keys;
    keys.onEnter = [this] { onStartShift(); };
    keys.onDelete = [] { onExitWithoutPassword(); };
    keys.onKeyEvent = [](const QKeyEvent &event) {
        // The page cannot be left by a back request: it logs out instead.
        if (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Back) {
            onExitWithoutPassword();
        }
    };
    auto *listener = new KeyboardListenerSupport(content, std::move(keys), this);
    // The listener is the page's only direct layout item and has no margins, so it covers the
    // whole page with the content inside it.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(listener);

    // Without a build context the page still comes up, with an empty name, no notice and no
    // loading.
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        // The user and the settings may arrive or change after the page is shown, for instance
        // through the loading started below, so both providers trigger a refresh.
        connect(&context.read<AuthorizationProvider>(), &AuthorizationProvider::changed, this,
            [this] { refresh(); });
        connect(
            &context.read<RestaurantProvider>(), &RestaurantProvider::changed, this, [this] { refresh(); });
        TaskScope::of(this).start(firstLoaderAfterLogin(), QStringLiteral("loading after login"));
    }
    // Called directly once, because the signal connected below reports only later changes of the
    // units.
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
}

StartEmployeeShiftScreen::~StartEmployeeShiftScreen() = default;

void StartEmployeeShiftScreen::onStartShift()
{
    // A second click or Enter would otherwise open another amount page and could register the
    // shift twice.
    if (m_starting) {
        return;
    }
    m_starting = true;
    // The page is passed as a parameter and not captured: parameters are kept in the coroutine's
    // frame, while captures would die with this temporary lambda at the end of the statement.
    m_tasks.start(
        [](QPointer<StartEmployeeShiftScreen> self) -> QCoro::Task<void> {
            co_await startShiftAndOpenHome();
            // After a successful start the home screen has taken this page's place, so the page
            // may be gone by now. If it is still there, as after a cancelled amount, clearing the
            // flag makes the button work again.
            if (self) {
                self->m_starting = false;
            }
        }(this),
        QStringLiteral("start shift"));
}

// Fills in every text from the current language and providers. It can run at any time and as often
// as needed, since it only overwrites what the labels show.
void StartEmployeeShiftScreen::refresh()
{
    QString first;
    std::shared_ptr<const RestaurantSettings> settings;
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        const auto &auth = context.read<AuthorizationProvider>().auth();
        // With nobody logged in, or a user without a first name, the greeting stands without a
        // name.
        if (auth && auth->user) {
            first = auth->user->first_name.value_or(QString());
        }
        settings = context.read<RestaurantProvider>().restaurantSettings();
    }
    m_hello->setText(tx(Texts::Shift::hello) + first);
    m_welcome->setText(tx(Texts::Shift::welcome));
    m_start->setLabel(tx(Texts::Shift::startShift));
    m_exit->setLabel(tx(Texts::Shift::exit));

    // The notice needs both ends of the working hours. With no settings loaded yet, or one end
    // missing, it stays hidden; this test is also what makes dereferencing the two times below
    // valid.
    const bool outside = settings && settings->working_start_time && settings->working_end_time
        && !settings->isInWorkingHours();
    m_notice->setVisible(outside);
    if (outside) {
        m_noticeTitle->setText(tx(Texts::Shift::outsideWorkingHours) + QStringLiteral("!"));
        m_noticeHours->setText(tx(Texts::Shift::workingHours));
        m_fromRow->setText(
            tx(Texts::Shift::from) + QStringLiteral(" : ") + timeText(*settings->working_start_time));
        m_toRow->setText(
            tx(Texts::Shift::to) + QStringLiteral(" : ") + timeText(*settings->working_end_time));
    }
}

// Runs at construction and again whenever the design units change, so everything derived from them
// belongs here and not in the constructor.
void StartEmployeeShiftScreen::applySizes()
{
    // The member is declared as a plain QWidget, but the constructor puts an AppAssetImageBox into
    // it, so the static cast holds. The same goes for m_noticeIcon below.
    static_cast<AppAssetImageBox *>(m_logo)->setBoxSize(DesignUnits::w(260), DesignUnits::h(100));
    QFont hello = AppTextStyle::createTextStyle(32);
    hello.setWeight(QFont::Bold);
    m_hello->setFont(hello);
    m_welcome->setFont(AppTextStyle::textStyle24());
    // name() leaves out the alpha byte and gives #373873, a form that style sheets accept.
    const QString navy = QColor::fromRgba(darkBlue).name();
    for (QLabel *label : {m_hello, m_welcome}) {
        label->setStyleSheet(QStringLiteral("color: %1;").arg(navy));
    }
    QFont label = AppTextStyle::textStyle22();
    label.setWeight(QFont::Bold);
    m_start->setLook(label, Qt::white);
    m_exit->setLook(label, QColor::fromRgba(darkBlue));
    for (IconLabelButton *button : {m_start, m_exit}) {
        button->setFixedSize(DesignUnits::wi(260), DesignUnits::hi(110));
        button->setIconSide(DesignUnits::r(30));
        // Start is white on navy, exit navy on white; both share the navy border, so the two keep
        // the same outline.
        const bool filled = button == m_start;
        // The first arg call fills %1 and %2 together, and each later call fills the lowest number
        // left, so the order of the calls must follow the numbers. The max keeps a border of 1 px
        // when a small window scales 2 units down to 0.
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: %5px; }")
                .arg(filled ? navy : QStringLiteral("white"), filled ? QStringLiteral("white") : navy)
                .arg(std::max(1, DesignUnits::ri(2)))
                .arg(navy)
                .arg(DesignUnits::ri(16)));
    }
    // The id selector keeps the box and its border on the notice itself; a bare rule would reach
    // its child widgets too. The QLabel rule colours the labels inside it.
    m_notice->setStyleSheet(QStringLiteral("#startShiftWorkingHours { background: %1; border: %2px solid %3; "
                                           "border-radius: %4px; } QLabel { color: %5; }")
                                .arg(QColor::fromRgba(noticeAmber).name())
                                .arg(std::max(1, DesignUnits::ri(1)))
                                .arg(QColor::fromRgba(noticeBorder).name())
                                .arg(DesignUnits::ri(12))
                                .arg(QColor::fromRgba(noticeText).name()));
    m_notice->setFixedWidth(DesignUnits::wi(540));
    static_cast<AppAssetImageBox *>(m_noticeIcon)->setBoxSize(DesignUnits::r(28), DesignUnits::r(28));
    QFont notice = AppTextStyle::textStyle18();
    notice.setWeight(QFont::Bold);
    m_noticeTitle->setFont(notice);
    for (QLabel *line : {m_noticeHours, m_fromRow, m_toRow}) {
        line->setFont(AppTextStyle::textStyle16());
    }
    refresh();
}

void StartEmployeeShiftScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient is built anew from the current size and layout direction at each paint, so a
    // resize or a switch to a right-to-left language needs no stored state.
    painter.fillRect(rect(), AppGradients::shiftGradient(QRectF(rect()), layoutDirection()));
}

void StartEmployeeShiftScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The texts were set from code, so they have to be fetched again in the new language; sizes do
    // not depend on it.
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}
