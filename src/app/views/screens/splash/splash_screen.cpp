#include "views/screens/splash/splash_screen.h"

#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_images.h"
#include "views/screens/splash/splash_logic.h"

#include <QPainter>
#include <QPointer>

#include <QTimer>

#include <qcoro/qcorosignal.h>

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

// A coarse timer may fire a little early; the minimum time is a minimum.
QCoro::Task<> waitAtLeast(std::chrono::milliseconds period)
{
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(period);
    co_await qCoro(&timer, &QTimer::timeout);
}

QCoro::Task<> runSplash(QPointer<SplashScreen> splash)
{
    QCoro::Task<> loading = loadReportingFailure(); // starts now
    co_await waitAtLeast(SplashScreen::minimumTime());
    co_await std::move(loading);
    if (!splash) {
        co_return; // the root went away meanwhile
    }
    co_await navigateFromSplashAfterSomeTime();
}
} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreen"));
    startDetached(runSplash(this), QStringLiteral("the splash"));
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
