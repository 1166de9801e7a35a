/*
 * Builds an alert about waiting online orders, plays its sound and reports to the alert provider
 * that it is open. There are two ways out, and both go through m_closed so that only the first one
 * takes effect. onCancel reports the closing to the provider and pops the dialog, whereas
 * onOpenOnlineOrdersDialog clears the pages down to the first screen and shows the order list
 * without that report.
 */
#include "views/screens/home/menu/online_order_alert_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/app_sound_controller.h"
#include "logic/task_scope.h"
#include "views/animation/lottie_view.h"
#include "views/constants/app_animations.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/confirm_gradient_box.h"
#include "views/screens/home/menu/menu_dialog_button.h"
#include "views/screens/home/menu/toolbar_logic.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Both callers check the result for null, so the dialog can still open and close when the provider
// is not registered.
OnlineOrdersAlertProvider *alerts()
{
    return MainApiController::findService<OnlineOrdersAlertProvider>();
}
} // namespace

OnlineOrderAlertDialog::OnlineOrderAlertDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("onlineOrderAlertDialog"));
    // The close button runs onCancel, exactly like the ignore button. The returned column belongs
    // to the inner box, which becomes the parent of the content below.
    auto *column = ConfirmGradientBox::fillDialog(
        this, 600, 400, QStringLiteral("onlineOrderAlertClose"), [this] { onCancel(); });
    auto *box = column->parentWidget();
    column->setContentsMargins(0, 0, 0, DesignUnits::hi(24));
    column->setSpacing(DesignUnits::hi(8));

    auto *animation = new LottieView(AppAnimations::notificationAlert(), box);
    animation->setObjectName(QStringLiteral("onlineOrderAlertAnimation"));
    animation->setFixedSize(DesignUnits::ri(210), DesignUnits::ri(210));
    animation->play();
    column->addWidget(animation, 0, Qt::AlignHCenter);

    auto *text = new QLabel(box);
    m_text = text;
    text->setObjectName(QStringLiteral("onlineOrderAlertText"));
    QFont font = AppTextStyle::createTextStyle(24);
    font.setBold(true);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: #D72A2A;"));
    column->addWidget(text);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignUnits::wi(20));
    auto *open = new MenuDialogButton(QStringLiteral("onlineOrderAlertOpen"), QColor::fromRgba(0xFF397759),
        Qt::white, std::nullopt, 250, 56, 18, box);
    m_open = open;
    connect(open, &QPushButton::clicked, this, &OnlineOrderAlertDialog::onOpenOnlineOrdersDialog);
    auto *ignore = new MenuDialogButton(QStringLiteral("onlineOrderAlertIgnore"),
        QColor::fromRgba(0xFFD23030), Qt::white, std::nullopt, 250, 56, 18, box);
    m_ignore = ignore;
    connect(ignore, &QPushButton::clicked, this, &OnlineOrderAlertDialog::onCancel);
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(ignore);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Has to come after the label and both buttons exist, because it writes to all three without a
    // check. They are created without text, so this is the one place that sets it.
    retranslate();

    TaskScope::of(this).start(AppSoundController::appPlayAssetSound(AppSoundController::notificationSound()),
        QStringLiteral("the online-order sound"));
    if (auto *provider = alerts()) {
        provider->whenAlertDialogOpened();
    }
}

OnlineOrderAlertDialog::~OnlineOrderAlertDialog() = default;

// The flag is set before anything else runs, so a second click or a nested call returns early and
// the provider hears of the closing once.
void OnlineOrderAlertDialog::onCancel()
{
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (auto *provider = alerts()) {
        provider->whenAlertDialogClosed();
    }
    // popPage acts on the page on top, so without this check another page lying over the dialog
    // would be closed in its place.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

void OnlineOrderAlertDialog::onOpenOnlineOrdersDialog()
{
    if (m_closed) {
        return;
    }
    // From here on onCancel returns at its guard, so this path does not report a closing to the
    // provider.
    m_closed = true;
    // The list keeps the alert quiet while it is shown.
    AppNavigationHandler::popAllPagesExceptFirstScreen();
    // Must follow the popping, which would otherwise remove the list together with the other
    // pages. The call uses no member of this dialog.
    showOnlineOrdersDialog();
}

void OnlineOrderAlertDialog::retranslate()
{
    m_text->setText(tx(Texts::Toolbar::pendingOnlineOrders));
    m_open->setText(tx(Texts::Toolbar::openOnlineOrders));
    m_ignore->setText(tx(Texts::Toolbar::ignore));
}

void OnlineOrderAlertDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void OnlineOrderAlertDialog::keyPressEvent(QKeyEvent *event)
{
    // Back requests are refused: only the buttons close the dialog.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Accepting the key and returning ends its handling here, so it neither reaches the base
        // class nor travels on to a parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
