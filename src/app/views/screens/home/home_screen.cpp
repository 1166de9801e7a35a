/*
 * Lays out the menu and the receipt side by side, collects typed characters into bar codes and
 * drives the periodic jobs. Each character goes into m_scan, which also notes its arrival time,
 * and a repeating timer checks how long the keyboard has been silent. Once the silence is long
 * enough, the buffer is emptied and its text goes to searchForBarCode(). The overlay mirrors the
 * buffer, so code that changes m_scan must call scanHolderChanged() afterwards. The start-up
 * loads, the alert streams and the jobs begin only when a build context exists.
 */
#include "views/screens/home/home_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/home_menu.h"
#include "views/screens/home/receipt/receipt_menu.h"
#include "views/widgets/keyboard_listener_support.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cstdlib>

using namespace std::chrono_literals;

namespace {
// How often the silence is checked. The end of a scan is noticed at a tick, so it can come up to
// one tick later than scanSilence() asks.
std::chrono::milliseconds scanTick()
{
    return NamedPeriods::get(QStringLiteral("home.scanTick"), 300ms);
}
std::chrono::milliseconds scanSilence()
{
    return NamedPeriods::get(QStringLiteral("home.scanSilence"), 800ms);
}
} // namespace

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeScreen"));
    setAutoFillBackground(true);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("homeContent"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_menu = new HomeMenu(content);
    auto *divider = new QFrame(content);
    divider->setObjectName(QStringLiteral("homeDivider"));
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::grey().name()));
    m_receipt = new ReceiptMenu(content);
    // The layout follows the layout direction: in Arabic the menu is on the right.
    row->addWidget(m_menu, 1);
    row->addWidget(divider);
    row->addWidget(m_receipt);

    KeyboardListenerSupport::Callbacks keys;
    // The page gets characters through this callback, and the row with both panels is the content
    // that the listener wraps.
    keys.onCharacter = [this](const QString &character) { onCharacterFromKeyboard(character); };
    m_keyboard = new KeyboardListenerSupport(content, keys, this);
    page->addWidget(m_keyboard);

    // The scan overlay: a light veil that lets touches through, with the
    // characters read so far in a box across the middle.
    m_scanOverlay = new QWidget(this);
    m_scanOverlay->setObjectName(QStringLiteral("homeScanOverlay"));
    m_scanOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scanOverlay->setAttribute(Qt::WA_StyledBackground);
    // An alpha of 38 out of 255 darkens the page by about 15 percent.
    m_scanOverlay->setStyleSheet(QStringLiteral("#homeScanOverlay { background: rgba(0, 0, 0, 38); }"));
    auto *overlayColumn = new QVBoxLayout(m_scanOverlay);
    m_scanBox = new QFrame(m_scanOverlay);
    m_scanBox->setObjectName(QStringLiteral("homeScanBox"));
    m_scanBox->setStyleSheet(QStringLiteral("#homeScanBox { background: white; border-radius: 12px; }"));
    // Right to left puts the icon, which is added last, to the left of the text whatever the
    // language.
    m_scanBox->setLayoutDirection(Qt::RightToLeft);
    auto *boxRow = new QHBoxLayout(m_scanBox);
    m_scanText = new QLabel(m_scanBox);
    m_scanText->setObjectName(QStringLiteral("homeScanText"));
    m_scanIcon = new QLabel(m_scanBox);
    m_scanIcon->setObjectName(QStringLiteral("homeScanIcon"));
    boxRow->addWidget(m_scanText);
    boxRow->addWidget(m_scanIcon);
    overlayColumn->addStretch(1);
    overlayColumn->addWidget(m_scanBox, 0, Qt::AlignHCenter);
    overlayColumn->addStretch(1);
    m_scanOverlay->hide();

    // Must come after the widgets are created, because it uses the receipt, the scan box and its
    // labels without null checks. Later changes of the design units run it again.
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &HomeScreen::applySizes);

    if (AppNavigationHandler::hasBuildContext()) {
        // The scope belongs to this page, while startNotification() hands the connection itself to
        // the provider's own scope.
        TaskScope::of(this).start(startNotification(), QStringLiteral("connecting the push channel"));
        firstLoaderInHome();
        if (auto *alerts = MainApiController::findService<OnlineOrdersAlertProvider>()) {
            alerts->initStreams();
        }
        startPeriodicJobs();
    }
}

HomeScreen::~HomeScreen()
{
    cancelScanTimer();
    // The service is looked up again and may be gone by now, hence the null check.
    if (auto *alerts = MainApiController::findService<OnlineOrdersAlertProvider>()) {
        alerts->disposeStreams();
    }
}

void HomeScreen::startPeriodicJobs()
{
    // Makes one repeating job from a name, a standard period and a plain function. The timers are
    // children of the page and end with it.
    auto periodic = [this](const QString &name, std::chrono::milliseconds standard, void (*job)()) {
        auto *timer = new ClockTimer(this);
        timer->setInterval(NamedPeriods::get(name, standard));
        connect(timer, &ClockTimer::timeout, this, [job] {
            // Checked at each tick, because the jobs fetch the build context without testing for
            // it themselves.
            if (AppNavigationHandler::hasBuildContext()) {
                job();
            }
        });
        timer->start();
        return timer;
    };
    // The standard periods are 20 minutes for the update check and 5 minutes for each of the other
    // two jobs.
    m_updateTimer = periodic(QStringLiteral("home.updateCheck"), 1200s, &periodicallyCheckForUpdates);
    m_uploadTimer = periodic(QStringLiteral("home.uploadSweep"), 300s, &periodicallySyncData);
    m_onlineOrdersTimer = periodic(
        QStringLiteral("home.oldOnlineOrders"), 300s, &periodicallyCompleteOldAcceptedOnlineOrders);
}

std::optional<QString> HomeScreen::scanText() const
{
    if (!m_scan) {
        return std::nullopt;
    }
    return m_scan->buffer;
}

// Starts a scan with the first character and extends it with the later ones. Each character renews
// lastReadTime, so the silence is counted from the latest one and not from the start of the scan.
void HomeScreen::onCharacterFromKeyboard(const QString &character)
{
    if (!m_scan) {
        m_scan = BarCodeInput {character, TimeProvider::currentUTCMoment()};
    } else {
        m_scan->addChar(character);
        m_scan->lastReadTime = TimeProvider::currentUTCMoment();
    }
    scanHolderChanged();
    // A running timer is left alone: characters move the time stamp, not the ticks. The stale
    // pointer is cleared before a new timer takes its place.
    if (!m_scanTimer || !m_scanTimer->isActive()) {
        cancelScanTimer();
        m_scanTimer = new ClockTimer(this);
        m_scanTimer->setInterval(scanTick());
        connect(m_scanTimer, &ClockTimer::timeout, this, &HomeScreen::timerTicker);
        m_scanTimer->start();
    }
}

// Ends the scan at the first tick with enough silence. With ticks of 300 ms and a limit of 800 ms,
// a scan begun at 0 whose last character comes at 200 shows silences of 100, 400 and 700 ms at the
// first three ticks, and ends at 1200 with 1000 ms.
void HomeScreen::timerTicker()
{
    if (!m_scan) {
        cancelScanTimer();
        return;
    }
    // The absolute value covers a clock set back during a scan: a large jump ends the scan instead
    // of holding it open until the clock catches up.
    const qint64 silence = std::abs(m_scan->lastReadTime.msecsTo(TimeProvider::currentUTCMoment()));
    if (silence < scanSilence().count()) {
        return;
    }
    // Copied before the reset destroys the buffer. Clearing the scan before the search starts lets
    // the next character open a new one.
    const QString code = m_scan->buffer;
    m_scan.reset();
    scanHolderChanged();
    cancelScanTimer();
    TaskScope::of(this).start(searchForBarCode(code), QStringLiteral("searching a scanned code"));
}

void HomeScreen::cancelScanTimer()
{
    if (m_scanTimer) {
        m_scanTimer->stop();
        // timerTicker() calls this from within the timer's own signal, so the timer is deleted
        // later and not while it is still emitting.
        m_scanTimer->deleteLater();
        m_scanTimer = nullptr;
    }
}

void HomeScreen::scanHolderChanged()
{
    // A scan with an empty buffer is treated like no scan, and the overlay is hidden.
    const bool shown = m_scan && !m_scan->buffer.isEmpty();
    m_scanText->setText(shown ? m_scan->buffer : QString());
    if (shown) {
        // The overlay is in no layout, so it is sized by hand to cover the page and raised above
        // the panels.
        m_scanOverlay->setGeometry(rect());
        m_scanOverlay->raise();
        m_scanOverlay->show();
    } else {
        m_scanOverlay->hide();
    }
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the overlay over the whole page when the size changes in the middle of a scan.
    m_scanOverlay->setGeometry(rect());
}

// Sets the sizes that depend on the design units. The scan box grows with its text between the
// minimum and maximum widths.
void HomeScreen::applySizes()
{
    m_receipt->setFixedWidth(DesignUnits::wi(443));
    QFont font = AppTextStyle::createTextStyle(25);
    font.setWeight(QFont::Medium);
    m_scanText->setFont(font);
    m_scanBox->setFixedHeight(DesignUnits::hi(48));
    m_scanBox->setMinimumWidth(DesignUnits::wi(150));
    m_scanBox->setMaximumWidth(DesignUnits::wi(1133));
    const int icon = DesignUnits::ri(30);
    m_scanIcon->setPixmap(AppIcons::barcodeScanner().pixmap(QSize(icon, icon)));
}
