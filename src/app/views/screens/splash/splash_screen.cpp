#include "views/screens/splash/splash_screen.h"

#include "logic/app_report_functions.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_images.h"
#include "views/screens/splash/splash_logic.h"

#include <QPainter>
#include <QPointer>

#include <functional>

using namespace std::chrono_literals;

namespace {
// The load, with whatever escapes it reported: the splash routes afterwards
// either way, so the station never stays on the logo.
QCoro::Task<> loadReportingFailure()
{
    std::optional<QString> failure;
    try {
        co_await firstAppDataLoader();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (failure) {
        co_await appReportErrorToServerAndFireBase(
            QStringLiteral("The first data load failed: %1").arg(*failure));
    }
}

// The load first, then the splash told it has ended; the minimum time is
// the splash's own timer, so nothing waits in a coroutine frame that would
// outlive the page when the program ends early.
QCoro::Task<> loadThenTell(QPointer<SplashScreen> splash, std::function<void()> loaded)
{
    co_await loadReportingFailure();
    if (splash) {
        loaded();
    }
}
} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
    , m_minimum(new ClockTimer(this))
{
    setObjectName(QStringLiteral("splashScreen"));
    m_minimum->setSingleShot(true);
    // A lower bound: a coarse timer may end up to 5 % early.
    m_minimum->setTimerType(Qt::PreciseTimer);
    connect(m_minimum, &ClockTimer::timeout, this, [this] {
        m_minimumPassed = true;
        routeWhenReady();
    });
    m_minimum->start(minimumTime());
    TaskScope::of(this).start(loadThenTell(this,
                                  [this] {
                                      m_loaded = true;
                                      routeWhenReady();
                                  }),
        QStringLiteral("the splash"));
}

void SplashScreen::routeWhenReady()
{
    if (!m_loaded || !m_minimumPassed || m_routed) {
        return;
    }
    m_routed = true;
    TaskScope::of(this).start(navigateFromSplashAfterSomeTime(), QStringLiteral("the splash's routing"));
}

std::chrono::milliseconds SplashScreen::minimumTime()
{
    return NamedPeriods::get(QStringLiteral("splashMinimumTime"), 2s);
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), AppGradients::shiftGradient(QRectF(rect()), layoutDirection()));
    // The logo with the product name, 40 % of the window's width wide.
    const QRectF logo(0, 0, width() * 0.4, height());
    QRectF box = logo;
    box.moveCenter(QRectF(rect()).center());
    AppImages::appLogoName().paint(painter, box);
}
