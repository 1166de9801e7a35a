/*
 * Offers up to three ways to start a card payment and shows a countdown while one runs. A tap goes
 * through a guard into a coroutine, which sets the deadline, redraws, awaits the owner's action
 * and takes its own countdown away at the end. The countdown and the payment are independent: the
 * label may run out first, or the payment may finish first. The contents are rebuilt from the
 * options and the deadline on each redraw, so these two hold the state that must survive.
 */
#include "views/screens/home/payment_dialog/near_pay_buttons.h"

#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/near_pay_texts.h"
#include "l10n/texts/payment_texts.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/client_side/timeout_timer_label.h"
#include "views/screens/home/payment_dialog/pay_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace PaymentDialogParts {

namespace {
const QColor clientScreenOrange = QColor::fromRgba(0xFFFE5511);
const QColor waitRed = QColor::fromRgba(0xFFE84242);
} // namespace

std::chrono::milliseconds NearPayButtons::clientWaitPeriod()
{
    return NamedPeriods::get(QStringLiteral("nearPay.waitOnClientScreen"), 20s);
}

std::chrono::milliseconds NearPayButtons::thisStationWaitPeriod()
{
    return NamedPeriods::get(QStringLiteral("nearPay.waitOnThisStation"), 5s);
}

std::chrono::milliseconds NearPayButtons::terminalWaitPeriod()
{
    return NamedPeriods::get(QStringLiteral("nearPay.waitOnPaymentTerminal"), 20s);
}

NearPayButtons::NearPayButtons(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("nearPayButtons"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(DesignUnits::hi(8));
    redraw();
}

void NearPayButtons::setOptions(Options options)
{
    m_options = std::move(options);
    redraw();
}

QCoro::Task<> NearPayButtons::onPay(bool onClient)
{
    // The action is copied out first, because setOptions() may replace m_options while the payment
    // is still awaited.
    Action action = onClient ? m_options.onPayOnClientDevice : m_options.onPayOnThisDevice;
    const std::chrono::milliseconds duration = onClient ? clientWaitPeriod() : thisStationWaitPeriod();
    co_await runWithCountdown(std::move(action), duration);
}

QCoro::Task<> NearPayButtons::onPayWithPaymentTerminal()
{
    Action action = m_options.onPayWithTerminal;
    co_await runWithCountdown(std::move(action), terminalWaitPeriod());
}

// The countdown starts before the action, so the waiting label is up by the time the request
// begins. After the await only the guarded pointer is used, since the widget may have been deleted
// meanwhile.
QCoro::Task<> NearPayButtons::runWithCountdown(Action action, std::chrono::milliseconds duration)
{
    QPointer<NearPayButtons> self(this);
    _showSessionTimeout(duration);
    const int countdown = m_countdown;
    if (action) {
        QCoro::Task<> running = action();
        co_await std::move(running);
    }
    // If this payment started countdown 1 and another tap has since started countdown 2, the
    // numbers differ and the newer countdown stays.
    if (self && self->m_countdown == countdown) {
        self->_removeSessionTimeout();
    }
}

void NearPayButtons::_showSessionTimeout(std::chrono::milliseconds duration)
{
    ++m_countdown;
    // An absolute moment is stored instead of a remaining time, so a label made by a later redraw
    // still ends at the same instant.
    m_waitDeadline = TimeProvider::currentUTCMoment().addMSecs(duration.count());
    redraw();
}

void NearPayButtons::_removeSessionTimeout()
{
    m_waitDeadline.reset();
    redraw();
}

void NearPayButtons::onTimeoutTimerDone()
{
    // From inside the label's own tick: the label is replaced afterwards.
    QPointer<NearPayButtons> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self) {
                self->_removeSessionTimeout();
            }
        },
        Qt::QueuedConnection);
}

void NearPayButtons::redraw()
{
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        // Deletion waits for the event loop, because a redraw can come from a click on a button
        // inside this very content. Hiding and detaching it takes it out of the window at once.
        m_content->deleteLater();
    }
    // Recorded before the buttons are made; the tap guard below reads it. Setting and removing the
    // deadline both redraw, which keeps the flag in step.
    m_drawnWhileWaiting = m_waitDeadline.has_value();
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(8));
    if (m_waitDeadline) {
        QFont bold = AppTextStyle::textStyle18();
        bold.setBold(true);
        QPointer<NearPayButtons> self(this);
        auto *label = new TimeoutTimerLabel(
            QString::fromUtf8(Texts::NearPay::waitingForPayment), m_waitDeadline, bold,
            [self] {
                if (self) {
                    self->onTimeoutTimerDone();
                }
            },
            m_content);
        label->setObjectName(QStringLiteral("nearPayWaitLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(waitRed.name()));
        column->addWidget(label);
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(20));
    QPointer<NearPayButtons> self(this);
    // A tap counts only when no countdown ran when the buttons were drawn.
    const auto guarded = [self](std::function<QCoro::Task<>(NearPayButtons *)> run) {
        return [self, run] {
            if (!self || self->m_drawnWhileWaiting) {
                return;
            }
            // The coroutine is started in the widget's task scope with the widget itself as
            // argument; the check above has just made sure that it still exists.
            TaskScope::of(self).start(
                run(self.data()), QStringLiteral("card payment through the terminal service"));
        };
    };
    if (m_options.showClientScreenButton) {
        auto *button = new PayButton(guarded([](NearPayButtons *buttons) { return buttons->onPay(true); }),
            tx(Texts::NearPay::clientScreen), clientScreenOrange, m_content);
        button->setObjectName(QStringLiteral("nearPayClientScreenButton"));
        row->addWidget(button, 1);
    }
    if (m_options.showThisStationButton) {
        auto *button = new PayButton(guarded([](NearPayButtons *buttons) { return buttons->onPay(false); }),
            tx(Texts::NearPay::thisStation), AppColors::brand(), m_content);
        button->setObjectName(QStringLiteral("nearPayThisStationButton"));
        row->addWidget(button, 1);
    }
    // The terminal's presence alone decides on this button; its action comes separately in
    // onPayWithTerminal.
    if (m_options.terminalStation) {
        auto *button = new PayButton(
            guarded([](NearPayButtons *buttons) { return buttons->onPayWithPaymentTerminal(); }),
            tx(Texts::Payment::pay), AppColors::brand(), m_content);
        button->setObjectName(QStringLiteral("nearPayTerminalButton"));
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    m_column->addWidget(m_content);
    m_content->show();
}

void NearPayButtons::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The captions are translated when the widgets are made, so a new language needs new
        // widgets. A running deadline is kept and its label returns.
        redraw();
    }
    QWidget::changeEvent(event);
}

} // namespace PaymentDialogParts
