/*
 * Gives pairing dialogs their shared behaviour: a white card takes the focus when shown, passes
 * Escape to the subclass through dismissAsked(), and leaves the navigator through closeLater().
 * Escape by itself closes nothing; the subclass decides.
 */
#include "views/screens/client_side/pairing_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/client_side/timeout_timer_label.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PairingDialog::PairingDialog(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
}

void PairingDialog::closeLater()
{
    if (m_closing) {
        return;
    }
    // Set before the timer is started, so a second call in the same turn cannot queue another
    // removal and pop a page that is not this dialog.
    m_closing = true;
    // With this as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!AppNavigationHandler::hasBuildContext()) {
            return;
        }
        if (AppNavigationHandler::isCurrentPage(this)) {
            AppNavigationHandler::popPage();
        } else if (auto *navigator = AppNavigator::current()) {
            // Under a confirmation: it goes with this dialog.
            navigator->removeRoute(this);
        }
    });
}

TimeoutTimerLabel *PairingDialog::countdownIn(QPushButton *button, const QString &caption,
    std::optional<QDateTime> deadline, std::optional<QFont> font, std::function<void()> onEnd)
{
    auto *fill = new QVBoxLayout(button);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *countdown = new TimeoutTimerLabel(caption, std::move(deadline), std::move(font), std::move(onEnd));
    // The label covers the button, so mouse events must pass through it for clicks to work.
    countdown->setAttribute(Qt::WA_TransparentForMouseEvents);
    fill->addWidget(countdown);
    return countdown;
}

void PairingDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Escape reaches the dialog, not the page under it.
    setFocus();
}

void PairingDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps Escape from travelling on to the parent widget.
        event->accept();
        dismissAsked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PairingDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double radius = cornerRadius();
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
