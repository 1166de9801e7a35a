/*
 * Edits the notes of one order and stores them when the dialog is left. The close button, Done,
 * Enter and Escape all lead to onSend, so none of them discards the text. onSend starts the
 * storing as a task and closes the page at once, and the outcome appears later as an alert or a
 * toast.
 */
#include "views/screens/home/receipt/order_notes_dialog.h"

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
#include "views/widgets/toast/app_feedback_handler.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Stores the notes and reports the outcome only once it is known: a refusal
// ("Order is paid", "Failed to add notes") is shown instead of a success.
QCoro::Task<> storeNotes(std::optional<QString> text, std::shared_ptr<RestaurantOrderController> order)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    // Two statements: a co_await inside a conditional expression is
    // miscompiled by the toolchain in use.
    std::optional<QString> error;
    // No text means the field was empty, which clears the notes. A single space is not empty, so
    // it is stored as a note.
    if (text) {
        error = co_await operations.addNotes(*text, order);
    } else {
        error = co_await operations.clearNotes(order);
    }
    if (error) {
        // Clearing succeeds silently: the toast is shown only when notes were added.
        AppFeedbackHandler::showFailAlert(*error);
    } else if (text) {
        AppFeedbackHandler::showSuccessToast(tx(Texts::Receipt::notesAdded));
    }
}

} // namespace

OrderNotesDialog *OrderNotesDialog::forOrder(std::shared_ptr<RestaurantOrderController> controller)
{
    return new OrderNotesDialog(std::move(controller));
}

// The controller must not be null, as its notes are read while the dialog is built.
OrderNotesDialog::OrderNotesDialog(std::shared_ptr<RestaurantOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(controller))
{
    setObjectName(QStringLiteral("orderNotesDialog"));
    setAutoFillBackground(true);
    setFixedSize(DesignUnits::wi(500), DesignUnits::hi(380));
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tx(Texts::Receipt::addNotes), this);
    title->setFont(AppTextStyle::textStyle15());
    top->addWidget(title, 1);
    auto *close = new ClosePageButton([this] { onSend(); }, this);
    close->setObjectName(QStringLiteral("orderNotesClose"));
    top->addWidget(close);
    column->addLayout(top);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("orderNotesText"));
    m_text->setPlaceholderText(tx(Texts::Receipt::addYourNote));
    m_text->setPlainText(m_order->restaurantOrder().notes.value_or(QString()));
    // The field has the focus and would handle Enter itself as a line break, so its key presses
    // must be seen before they reach it.
    m_text->installEventFilter(this);
    column->addWidget(m_text, 1);
    auto *done = new QPushButton(tx(Texts::Receipt::done), this);
    done->setObjectName(QStringLiteral("orderNotesDone"));
    connect(done, &QPushButton::clicked, this, &OrderNotesDialog::onSend);
    column->addWidget(done);
    m_text->setFocus();
}

bool OrderNotesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the field sends; Shift+Enter keeps a line break.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports the main key as Key_Return and the keypad one as Key_Enter, so both are
        // tested.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier)) {
            onSend();
            // Stops the event here, otherwise the field would also insert a line break.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Qt hands a key press that the focused child ignores to its parent, which is how Escape arrives
// from the field.
void OrderNotesDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        onSend();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OrderNotesDialog::onSend()
{
    // A second Enter or click before the dialog is gone would store the notes again and pop
    // another page, so only the first one counts.
    if (m_sent) {
        return;
    }
    m_sent = true;
    // Copied out before the page is popped, so the task works on its own text and order and does
    // not read the field.
    const QString text = m_text->toPlainText();
    TaskScope::of(this).start(
        storeNotes(text.isEmpty() ? std::nullopt : std::optional<QString>(text), m_order),
        QStringLiteral("order notes"));
    AppNavigationHandler::popPage();
}
