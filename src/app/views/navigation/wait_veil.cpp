/*
 * Covers the window while a task runs, then ends its own route with success or failure. run hands
 * the task to drive, a detached coroutine that awaits it, shows an error text in the veil's label
 * if there is one, and removes the veil's route. The veil can be destroyed during either wait, so
 * drive tests its guarded pointer after each before touching the veil or its label.
 */
#include "views/navigation/wait_veil.h"

#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/navigation/app_navigator.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {
QCoro::Task<void> drive(
    QPointer<WaitVeil> veil, QLabel *message, QCoro::Task<std::optional<QString>> operation)
{
    std::optional<QString> error;
    bool failed = false;
    try {
        error = co_await std::move(operation);
        // Having a text at all means failure: even an empty one keeps the veil up for the whole
        // display period.
        failed = error.has_value();
    } catch (const std::exception &e) {
        // An operation that throws instead of giving a text has no message
        // fit for the cashier: it is reported and counts as a failure.
        ErrorTracking::captureException(e, QStringLiteral("pushWaitScreen"));
        // error stays empty here, so the veil closes with false at once.
        failed = true;
    }
    if (!veil) {
        co_return;
    }
    if (error) {
        message->setText(*error);
        message->show();
        QTimer shown;
        shown.setSingleShot(true);
        shown.start(WaitVeil::errorDisplayPeriod());
        co_await shown;
        if (!veil) {
            co_return;
        }
    }
    if (AppNavigator *navigator = AppNavigator::current()) {
        // The search is by page, so the veil leaves even from under another route; if it was never
        // pushed, nothing is removed.
        navigator->removeRoute(veil, QVariant(!failed));
    }
}
} // namespace

std::chrono::milliseconds WaitVeil::errorDisplayPeriod()
{
    return NamedPeriods::get(QStringLiteral("waitScreenErrorDisplay"), 4000ms);
}

WaitVeil::WaitVeil(QWidget *parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("waitVeil"));
    m_message->setObjectName(QStringLiteral("waitVeilMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(AppTextStyle::textStyle18());
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, AppColors::white());
    m_message->setPalette(palette);
    m_message->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
}

void WaitVeil::run(QCoro::Task<std::optional<QString>> operation)
{
    startDetached(
        drive(QPointer<WaitVeil>(this), m_message, std::move(operation)), QStringLiteral("WaitVeil"));
}

QString WaitVeil::shownError() const
{
    // isVisible is also false while the veil itself is hidden, so a text set then reads as empty.
    return m_message->isVisible() ? m_message->text() : QString();
}

void WaitVeil::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppColors::barrier());
}
