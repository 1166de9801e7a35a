/*
 * Collects a customer's phone number and name for an order, starting from what the order already
 * holds. The input fields sit in one AppForm and are read back by name through fieldText(). The
 * done button and Enter lead to onSend(), while the close button, Escape and a back request lead
 * to onExit(). Both act only while the dialog is the current page, and leave either at once or
 * after a question put by askThenClose(). An accepted number goes to the order in a task of its
 * own, and the dialog closes without waiting for the result.
 */
#include "views/screens/home/receipt/add_order_phone_number_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/home_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/receipt/receipt_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/numbers_form/phone_login_input_box.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The arguments are taken by value because they must last while the coroutine waits for the
// answer. The QPointer turns null if the dialog is destroyed in the meantime.
QCoro::Task<> askThenClose(QPointer<QWidget> dialog, QString question)
{
    const bool yes = co_await showConfirmAlertDialog(tx(Texts::Home::confirm), question);
    // popPage() is not told which page to close, so after the wait this checks again that the
    // dialog still exists and is the current page; otherwise a different page could be closed.
    if (yes && dialog && AppNavigationHandler::isCurrentPage(dialog)) {
        AppNavigationHandler::closeKeyboard();
        AppNavigationHandler::popPage();
    }
}

} // namespace

AddOrderPhoneNumberDialog::AddOrderPhoneNumberDialog(
    std::shared_ptr<RestaurantOrderController> controller, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(controller))
{
    setObjectName(QStringLiteral("addOrderPhoneNumberDialog"));
    setAutoFillBackground(true);
    setFixedSize(DesignUnits::wi(500), DesignUnits::hi(330));
    // A number or name the order does not have becomes an empty string, so the fields start blank.
    m_initialPhone = m_order->restaurantOrder().client_phone_number.value_or(QString());
    m_initialName = m_order->restaurantOrder().client_name.value_or(QString());

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tx(Texts::Home::enterCustomerPhone), content);
    title->setObjectName(QStringLiteral("phoneDialogTitle"));
    title->setFont(AppTextStyle::textStyle16());
    top->addWidget(title, 1);
    auto *close = new ClosePageButton([this] { onExit(); }, content);
    close->setObjectName(QStringLiteral("phoneDialogClose"));
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    m_form = new AppForm(AppFormAutoValidateMode::afterSubmit);
    auto *fields = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);

    auto *optional = new QLabel(tx(Texts::Home::optional));
    optional->setObjectName(QStringLiteral("phoneDialogOptional"));
    optional->setFont(AppTextStyle::textStyle12());
    optional->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey().name()));
    // The tag lies over the name field, so it and its label let mouse events through; otherwise a
    // click on them would not reach the input.
    optional->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *tag = new QWidget;
    tag->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *tagRow = new QHBoxLayout(tag);
    tagRow->addStretch(1);
    tagRow->addWidget(optional);
    AppTextInputField::Options name;
    name.name = QStringLiteral("name");
    name.initialValue = m_initialName;
    name.hintText = tx(Texts::Home::customerName);
    name.hintStyle = AppTextStyle::textStyle14();
    name.textStyle = AppTextStyle::textStyle16();
    name.height = 50;
    name.borderColor = AppColors::grey();
    name.borderRadius = 8;
    name.overlay = tag;
    fieldColumn->addWidget(new AppTextInputField(std::move(name)));

    PhoneLoginInputBox::Options phone;
    phone.initialValue = m_initialPhone;
    phone.fillColor = QColor::fromRgba(0xFFF3F3F8);
    fieldColumn->addWidget(new PhoneLoginInputBox(phone));
    m_form->setChild(fields);
    column->addWidget(m_form, 1);

    auto *done = new QPushButton(tx(Texts::Home::done), content);
    done->setObjectName(QStringLiteral("phoneDialogDone"));
    done->setFont(AppTextStyle::textStyle16());
    done->setMinimumHeight(DesignUnits::hi(48));
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; }")
                            .arg(AppColors::brand().name()));
    connect(done, &QPushButton::clicked, this, &AddOrderPhoneNumberDialog::onSend);
    column->addWidget(done);

    // Enter sends while this dialog is the top route (the listener only acts then).
    KeyboardListenerSupport::Callbacks keys;
    keys.onEnter = [this] { onSend(); };
    auto *listener = new KeyboardListenerSupport(content, keys, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(listener);
}

// A name the form does not hold gives an empty string, which the callers treat as nothing entered.
QString AddOrderPhoneNumberDialog::fieldText(const QString &name) const
{
    return m_form->fieldsValues().value(name).toString();
}

void AddOrderPhoneNumberDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same way out as the close button and is not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        onExit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AddOrderPhoneNumberDialog::onSend()
{
    // Ignores a click or Enter that arrives while another page, such as the question, is on top,
    // so a number is not sent twice.
    if (!AppNavigationHandler::isCurrentPage(this)) {
        return;
    }
    const QString name = fieldText(QStringLiteral("name"));
    const QString phone = fieldText(QStringLiteral("phone"));
    // Tested before the form is submitted, so an empty number leads to the question about leaving
    // and not to a field error. A name typed without a number is not stored.
    if (phone.isEmpty()) {
        TaskScope::of(this).start(askThenClose(QPointer<QWidget>(this), tx(Texts::Home::phoneNotEntered)),
            QStringLiteral("phone exit question"));
        return;
    }
    // A value returned by validatePhone() counts as a refusal. The dialog then stays open with the
    // input intact.
    if (!m_form->submit() || AppValidators::validatePhone(phone)) {
        return;
    }
    // The formatter gives the number without its leading 0, or nothing if it cannot. The 0 is put
    // back below, so 500000000 is sent as 0500000000.
    const std::optional<QString> nineDigits = AppValidators::phoneGuaranteeFormatter(phone);
    if (!nineDigits) {
        return;
    }
    // The task is started before the page is popped, because finding its scope needs this widget.
    TaskScope::of(this).start(addPhoneNumberOnOrder(name, m_order, QLatin1Char('0') + *nineDigits),
        QStringLiteral("customer phone"));
    AppNavigationHandler::closeKeyboard();
    AppNavigationHandler::popPage();
}

// With an empty phone field the dialog closes at once, whatever the name field holds; with any
// text in it the user is asked first.
void AddOrderPhoneNumberDialog::onExit()
{
    if (!AppNavigationHandler::isCurrentPage(this)) {
        return;
    }
    if (fieldText(QStringLiteral("phone")).isEmpty()) {
        AppNavigationHandler::closeKeyboard();
        AppNavigationHandler::popPage();
        return;
    }
    TaskScope::of(this).start(askThenClose(QPointer<QWidget>(this), tx(Texts::Home::phoneNotSaved)),
        QStringLiteral("phone exit question"));
}
