/*
 * Shows the code of a pending pairing request and closes when the provider no longer holds one.
 * The constructor copies the request, and each change signal from the provider reads it again. The
 * cancel button and Escape ask first through _confirmCancel(), while the countdown goes straight
 * to _onTimeout(); both then drop the request before closing. Closing is deferred, and isClosing()
 * keeps a late trigger from disconnecting afterwards.
 */
#include "views/screens/client_side/client_side_wait_connecting.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "l10n/texts/client_side_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/screens/client_side/client_side_logic.h"
#include "views/screens/client_side/client_side_theme.h"
#include "views/screens/client_side/timeout_timer_label.h"
#include "views/widgets/asset_animated_icon.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ClientSideWaitConnecting::ClientSideWaitConnecting(QWidget *parent)
    : PairingDialog(QStringLiteral("clientSideWaitConnecting"), parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto &provider = AppNavigationHandler::getBuildContext().read<ClientSideScreenProvider>();
    m_deviceConnectingTo = provider.deviceConnectingTo();

    // The height is half of 776 design units: 388 pixels in a tablet-layout window 776 pixels
    // high.
    setFixedSize(ClientSideTheme::wi(400), int(ClientSideTheme::h(776) / 2));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        ClientSideTheme::wi(20), ClientSideTheme::hi(20), ClientSideTheme::wi(20), ClientSideTheme::hi(20));
    column->setSpacing(ClientSideTheme::hi(10));
    column->addWidget(new AssetAnimatedIcon, 0, Qt::AlignHCenter);

    auto *message = new QLabel(ClientSideTheme::arabic(Texts::ClientSide::connectingConfirmFromCashier));
    message->setObjectName(QStringLiteral("waitConnectingMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setFont(ClientSideTheme::font(16, QFont::Bold));
    column->addWidget(message);

    // Stays empty when there is no request; the constructor then ends by closing the dialog.
    m_code
        = new QLabel(m_deviceConnectingTo ? QString::number(m_deviceConnectingTo->confirmCode) : QString());
    m_code->setObjectName(QStringLiteral("waitConnectingCode"));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setFont(ClientSideTheme::font(70, QFont::Bold));
    column->addWidget(m_code, 1);

    m_cancelButton = new QPushButton;
    m_cancelButton->setObjectName(QStringLiteral("waitConnectingCancel"));
    m_cancelButton->setFixedSize(ClientSideTheme::wi(300), ClientSideTheme::hi(50));
    ClientSideTheme::styleButton(m_cancelButton, AppColors::red());
    // Left empty without a request, so the countdown is given no deadline.
    std::optional<QDateTime> deadline;
    if (m_deviceConnectingTo) {
        deadline = m_deviceConnectingTo->timeout;
    }
    m_countdown = countdownIn(m_cancelButton, ClientSideTheme::arabic(Texts::ClientSide::cancelConnection),
        deadline, ClientSideTheme::font(16, QFont::Medium), [this] { _onTimeout(); });
    // The countdown sits inside the cancel button, so its background must let the button's red
    // show through.
    m_countdown->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        TaskScope::of(this).start(_confirmCancel(), QStringLiteral("asking to cancel the pairing"));
    });
    column->addWidget(m_cancelButton, 0, Qt::AlignHCenter);

    connect(&provider, &MainApiController::changed, this, [this] { onProviderChanged(); });
    // A request settled before the dialog opened.
    if (!m_deviceConnectingTo) {
        _cancel();
    }
}

ClientSideWaitConnecting::~ClientSideWaitConnecting() = default;

// Runs on any change of the provider, not just pairing ones, so it reads the request again and
// closes only if it is gone.
void ClientSideWaitConnecting::onProviderChanged()
{
    m_deviceConnectingTo
        = AppNavigationHandler::getBuildContext().read<ClientSideScreenProvider>().deviceConnectingTo();
    if (!m_deviceConnectingTo) {
        _cancel();
    }
}

QCoro::Task<void> ClientSideWaitConnecting::_confirmCancel()
{
    // One question at a time: a second tap or Escape while the first question is open does
    // nothing.
    if (m_asking || isClosing()) {
        co_return;
    }
    // The request may settle while the question is open, and the dialog may be deleted with it, so
    // no member is touched after the wait until this pointer is checked.
    QPointer<ClientSideWaitConnecting> self(this);
    m_asking = true;
    const bool confirmed
        = co_await showConfirmAlertDialog(ClientSideTheme::arabic(Texts::ClientSide::confirmCancelTitle),
            ClientSideTheme::arabic(Texts::ClientSide::confirmCancelMessage));
    if (!self) {
        co_return;
    }
    m_asking = false;
    if (confirmed) {
        // Shares the timeout's path for its isClosing() check: if the cashier answered while the
        // question was open, a late yes must not disconnect the new pairing.
        _onTimeout();
    }
}

void ClientSideWaitConnecting::_onTimeout()
{
    if (isClosing()) {
        return;
    }
    // Dropping the request can make the provider signal a change and close the dialog from
    // onProviderChanged(), so _cancel() may be reached twice.
    disconnectFromDevice();
    _cancel();
}

void ClientSideWaitConnecting::_cancel()
{
    // Closes later, not at once, because callers include the constructor and signal handlers that
    // are still running on this object.
    closeLater();
}

void ClientSideWaitConnecting::dismissAsked()
{
    TaskScope::of(this).start(_confirmCancel(), QStringLiteral("asking to cancel the pairing"));
}

double ClientSideWaitConnecting::cornerRadius() const
{
    return ClientSideTheme::w(16);
}
