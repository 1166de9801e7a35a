/*
 * Lets the user key in a pager number and stores it on an order. The digits live in m_digits;
 * redraw() writes them to the label and onSend() reads the number back from that label, so each
 * change to the digits must be followed by redraw(). m_changed tells whether a key altered the
 * digits, and decides if sending stores anything and if leaving asks first. Storing runs as a task
 * after the dialog has closed, and its outcome appears as an alert.
 */
#include "views/screens/home/receipt/add_pager_number_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/receipt_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The success alert only after the order took the number; its refusal
// ("Order is paid", "Failed to add pager number") otherwise.
QCoro::Task<> storePager(qint64 number, std::shared_ptr<RestaurantOrderController> order)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // An empty result means the number was stored; otherwise it holds the text to show to the
    // user.
    const std::optional<QString> error = co_await operations.addPagerNumberOnOrder(number, order);
    if (error) {
        AppFeedbackHandler::showFailAlert(*error);
    } else {
        AppFeedbackHandler::showSuccessAlert(tx(Texts::Receipt::pagerAdded));
    }
}

// The dialog may be gone or covered by the time the answer comes, so both are checked before
// popPage(), which closes a page without being told which.
QCoro::Task<> askToExit(QPointer<QWidget> dialog)
{
    const bool yes
        = co_await showConfirmAlertDialog(tx(Texts::Receipt::confirm), tx(Texts::Receipt::pagerNotSaved));
    if (yes && dialog && AppNavigationHandler::isCurrentPage(dialog)) {
        AppNavigationHandler::popPage();
    }
}

} // namespace

AddPagerNumberDialog::AddPagerNumberDialog(
    std::shared_ptr<RestaurantOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(controller))
{
    setObjectName(QStringLiteral("addPagerNumberDialog"));
    setAutoFillBackground(true);
    setFixedSize(DesignUnits::wi(420), DesignUnits::hi(520));
    if (const auto pager = m_order->restaurantOrder().pager_number) {
        // A stored 42 becomes the digits 4 and 2. m_changed stays false, so a number that was
        // merely loaded is not stored again.
        for (const QChar c : QString::number(*pager)) {
            m_digits << c.digitValue();
        }
    }
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tx(Texts::Receipt::pager), this);
    title->setFont(AppTextStyle::textStyle15());
    top->addWidget(title, 1);
    auto *close = new ClosePageButton([this] { onExit(); }, this);
    close->setObjectName(QStringLiteral("pagerClose"));
    top->addWidget(close);
    column->addLayout(top);
    m_shown = new QLabel(this);
    m_shown->setObjectName(QStringLiteral("pagerDigits"));
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setFont(AppTextStyle::createTextStyle(24));
    column->addWidget(m_shown);
    NumbersForm::Options options;
    options.edgeType = NumbersFormButtonsEdgeType::topRectangle;
    options.onDigit = [this](int digit) { onInputClick(digit); };
    options.onDelete = [this] { onDelete(); };
    column->addWidget(new NumbersForm(options, this), 1);
    auto *done = new QPushButton(tx(Texts::Receipt::done), this);
    done->setObjectName(QStringLiteral("pagerDone"));
    connect(done, &QPushButton::clicked, this, &AddPagerNumberDialog::onSend);
    column->addWidget(done);
    redraw();
}

void AddPagerNumberDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        onExit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AddPagerNumberDialog::redraw()
{
    QString text;
    for (int digit : m_digits) {
        text += QString::number(digit);
    }
    m_shown->setText(text);
}

void AddPagerNumberDialog::onInputClick(int digit)
{
    // Keeps the number from starting with 0: the keys 0, 0, 7 give 7, while 7, 0 gives 70.
    if (m_digits.isEmpty() && digit == 0) {
        return;
    }
    m_digits << digit;
    m_changed = true;
    redraw();
}

void AddPagerNumberDialog::onDelete()
{
    if (m_digits.isEmpty()) {
        return;
    }
    // Only the last digit goes, so the first one, which is never a typed 0, stays in front.
    m_digits.removeLast();
    m_changed = true;
    redraw();
}

void AddPagerNumberDialog::onSend()
{
    // Without digits there is nothing to store, and the dialog stays open.
    if (m_digits.isEmpty()) {
        return;
    }
    // m_changed records key presses, not a difference in value: deleting the 2 of 42 and typing it
    // again still counts as a change and is stored.
    if (!m_changed) {
        AppNavigationHandler::popPage();
        return;
    }
    bool ok = false;
    // The conversion fails above 9223372036854775807, so a number of twenty digits is not sent and
    // the dialog stays open for correction.
    const qint64 number = m_shown->text().toLongLong(&ok);
    if (!ok) {
        return;
    }
    // The task is given the order controller itself and not the dialog, so it does not use the
    // dialog once that has closed.
    TaskScope::of(this).start(storePager(number, m_order), QStringLiteral("pager number"));
    AppNavigationHandler::popPage();
}

// Leaving never writes to the order: if all digits of a stored number are deleted and the dialog
// is closed, the order keeps its number.
void AddPagerNumberDialog::onExit()
{
    if (m_digits.isEmpty() || !m_changed) {
        AppNavigationHandler::popPage();
        return;
    }
    TaskScope::of(this).start(askToExit(QPointer<QWidget>(this)), QStringLiteral("pager exit question"));
}
