/*
 * Runs the cashier's side of a pairing request: the pending request is copied from the provider,
 * shown with its confirm code, and answered with yes or no. The dialog subscribes to the provider
 * and asks to close as soon as no request is pending there, so the buttons only send the decision
 * and never close it themselves. Accepting ends in _onAccept(); the reject button, the end of the
 * countdown and a confirmed outside press all end in _onReject(). Both share m_deciding, so one
 * dialog sends at most one decision.
 */
#include "views/screens/client_side/cashier_accept_client_connection.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/client_side_texts.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/client_side/client_side_logic.h"
#include "views/screens/client_side/timeout_timer_label.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Looked up anew on each call through the current build context, which is why open() checks for a
// context before it constructs the dialog.
CashierSideForClientScreenProvider &provider()
{
    return AppNavigationHandler::getBuildContext().read<CashierSideForClientScreenProvider>();
}

void styleDecision(QPushButton *button, const QColor &colour)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(DesignUnits::wi(170), DesignUnits::hi(49));
    QFont font = AppTextStyle::textStyle16();
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }")
            .arg(colour.name())
            .arg(DesignUnits::ri(8)));
}
} // namespace

void CashierAcceptClientConnection::open()
{
    // Without a window (a headless station) there is nobody to ask.
    if (!AppNavigationHandler::hasBuildContext() || !AppNavigator::current()) {
        return;
    }
    // The dialog is handed to the coroutine as an argument, not as a capture: arguments are kept
    // in the coroutine's frame, while captures would die with the temporary lambda at the end of
    // the statement.
    auto *dialog = new CashierAcceptClientConnection;
    // Outside presses are caught by the dialog itself and asked about.
    startDetached(
        [](QWidget *shown) -> QCoro::Task<void> { co_await AppNavigationHandler::pushDialog(shown, false); }(
                               dialog),
        QStringLiteral("the pairing accept dialog"));
}

CashierAcceptClientConnection::CashierAcceptClientConnection(QWidget *parent)
    : PairingDialog(QStringLiteral("cashierAcceptClientConnection"), parent)
{
    // Read first, because the code label and the deadline below are built from it. It is empty
    // when the request was withdrawn before the dialog got here.
    m_deviceConnectingTo = provider().deviceConnectingTo();
    setFixedSize(DesignUnits::wi(500), int(DesignUnits::fh(0.5)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        DesignUnits::wi(24), DesignUnits::hi(20), DesignUnits::wi(24), DesignUnits::hi(20));
    column->setSpacing(DesignUnits::hi(10));

    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("acceptConnectionTitle"));
    m_title->setWordWrap(true);
    QFont titleFont = AppTextStyle::textStyle18();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    titleRow->addWidget(m_title, 1);
    AppAssetImageBox::Options logo;
    logo.color = QColor(0xFF6A3FB5);
    logo.width = DesignUnits::w(60);
    logo.height = DesignUnits::h(40);
    titleRow->addWidget(new AppAssetImageBox(AppImages::quovaLogoWhite(), logo));
    column->addLayout(titleRow);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("acceptConnectionMessage"));
    m_message->setWordWrap(true);
    m_message->setFont(AppTextStyle::textStyle15());
    column->addWidget(m_message);

    m_code
        = new QLabel(m_deviceConnectingTo ? QString::number(m_deviceConnectingTo->confirmCode) : QString());
    m_code->setObjectName(QStringLiteral("acceptConnectionCode"));
    m_code->setAlignment(Qt::AlignCenter);
    QFont codeFont = AppTextStyle::createTextStyle(72);
    codeFont.setBold(true);
    m_code->setFont(codeFont);
    column->addWidget(m_code, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignUnits::wi(16));
    m_reject = new QPushButton;
    m_reject->setObjectName(QStringLiteral("rejectClientConnection"));
    styleDecision(m_reject, AppColors::red());
    // Stays empty without a request, so the countdown is then built with no deadline.
    std::optional<QDateTime> deadline;
    if (m_deviceConnectingTo) {
        deadline = m_deviceConnectingTo->timeout;
    }
    // The end of the countdown and a click run the same _onReject(). The caption is kept as a
    // member because the countdown owns the button's text, and retranslate() has to change it
    // there.
    m_rejectCaption = countdownIn(
        m_reject, tx(Texts::ClientSide::reject), deadline, std::nullopt, [this] { _onReject(); });
    connect(m_reject, &QPushButton::clicked, this, [this] { _onReject(); });
    m_accept = new QPushButton;
    m_accept->setObjectName(QStringLiteral("acceptClientConnection"));
    styleDecision(m_accept, AppColors::green());
    connect(m_accept, &QPushButton::clicked, this, [this] { _onAccept(); });
    buttons->addStretch(1);
    buttons->addWidget(m_reject);
    buttons->addWidget(m_accept);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Has to follow the creation of all labels and buttons, as it writes to each of them; the
    // title, message and accept button have no text until now.
    retranslate();
    connect(&provider(), &MainApiController::changed, this, [this] { onProviderChanged(); });
    // A request that was gone before the connection above was made sends no further change, so the
    // check is done once by hand.
    if (!m_deviceConnectingTo) {
        onProviderChanged();
    }
}

CashierAcceptClientConnection::~CashierAcceptClientConnection() = default;

void CashierAcceptClientConnection::retranslate()
{
    m_title->setText(tx(Texts::ClientSide::connectionRequest));
    m_message->setText(tx(Texts::ClientSide::makeSureNumberMatches) + QStringLiteral(":"));
    m_rejectCaption->setCaption(tx(Texts::ClientSide::reject));
    m_accept->setText(tx(Texts::ClientSide::accept));
}

void CashierAcceptClientConnection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// Also runs from the constructor, so closing can be requested before the dialog has ever been
// shown.
void CashierAcceptClientConnection::onProviderChanged()
{
    m_deviceConnectingTo = provider().deviceConnectingTo();
    if (!m_deviceConnectingTo) {
        closeLater();
    }
}

// m_deciding is never cleared again: after the first decision, further clicks and the end of the
// countdown do nothing while the answer is under way.
void CashierAcceptClientConnection::_onAccept()
{
    if (!m_deviceConnectingTo || m_deciding) {
        return;
    }
    m_deciding = true;
    TaskScope::of(this).start(
        onDecisionClientConnectionRequest(true), QStringLiteral("accepting a customer display"));
}

void CashierAcceptClientConnection::_onReject()
{
    if (!m_deviceConnectingTo || m_deciding) {
        return;
    }
    m_deciding = true;
    TaskScope::of(this).start(
        onDecisionClientConnectionRequest(false), QStringLiteral("rejecting a customer display"));
}

// Asks before rejecting. m_asking keeps a second outside press from stacking another question on
// the first.
QCoro::Task<void> CashierAcceptClientConnection::askToReject()
{
    if (m_asking || isClosing()) {
        co_return;
    }
    // The request can be decided elsewhere while the question is open, and this dialog deleted
    // with it. No member may be touched after the wait until this pointer has been checked.
    QPointer<CashierAcceptClientConnection> self(this);
    m_asking = true;
    const bool confirmed = co_await showConfirmAlertDialog(
        tx(Texts::ClientSide::confirmTitle), tx(Texts::ClientSide::confirmRejection));
    if (!self) {
        co_return;
    }
    m_asking = false;
    // A late yes is harmless to the decision: _onReject() checks again that a request is pending
    // and undecided.
    if (confirmed) {
        _onReject();
    }
}

// The filter is installed here because open() creates the dialog without a parent. Showing it
// again does not double the filter, since Qt keeps one entry for each filter object.
void CashierAcceptClientConnection::showEvent(QShowEvent *event)
{
    PairingDialog::showEvent(event);
    if (parentWidget()) {
        parentWidget()->installEventFilter(this);
    }
}

bool CashierAcceptClientConnection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The press position and geometry() are both in the parent's coordinates, so they compare
        // without mapping. With the dialog spanning x 300 to 799, a press at x 100 counts as
        // outside.
        if (!geometry().contains(press->position().toPoint())) {
            dismissAsked();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CashierAcceptClientConnection::dismissAsked()
{
    TaskScope::of(this).start(askToReject(), QStringLiteral("asking to reject a customer display"));
}

double CashierAcceptClientConnection::cornerRadius() const
{
    return DesignUnits::r(16);
}
