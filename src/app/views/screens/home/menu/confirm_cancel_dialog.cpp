/*
 * Builds the confirmation for returning a bill and reports the answer by closing the page with
 * true or false. The constructor creates the widgets and retranslate fills in their texts, both at
 * the end of construction and on a language change. Typed text gathers in m_reason and goes to the
 * callback only from onAccept, before the page is popped, so whoever waits for the dialog already
 * has the reason when the answer arrives.
 */
#include "views/screens/home/menu/confirm_cancel_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/confirm_gradient_box.h"
#include "views/screens/home/menu/menu_dialog_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr QRgb darkBlue = 0xFF373873;
}

ConfirmCancelDialog::ConfirmCancelDialog(std::shared_ptr<RestaurantOrderController> order,
    std::function<void(const QString &)> onReason, QWidget *parent)
    : QWidget(parent)
    , m_onReason(std::move(onReason))
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("confirmCancelDialog"));
    auto *column = ConfirmGradientBox::fillDialog(this, 585, 445, QStringLiteral("confirmCancelClose"),
        [] { AppNavigationHandler::popPage(QVariant(false)); });
    // The column is the layout of the gradient box, so this yields the box. The widgets below are
    // created as its children and therefore appear on top of its painting.
    auto *box = column->parentWidget();
    // The right margin is zero so that the close button can reach the edge; the content layout
    // below adds its own 24 on that side, which matches the 24 on the left.
    column->setContentsMargins(DesignUnits::wi(24), 0, 0, DesignUnits::hi(24));

    auto *content = new QVBoxLayout;
    content->setContentsMargins(0, 0, DesignUnits::wi(24), 0);
    auto *icon = new QLabel(box);
    icon->setObjectName(QStringLiteral("confirmCancelIcon"));
    const int side = DesignUnits::ri(60);
    QColor red = QColor::fromRgba(0xFFD23030);
    red.setAlphaF(0.75);
    icon->setPixmap(AppIcons::receiptClose().pixmap(QSize(side, side), red));
    content->addWidget(icon, 0, Qt::AlignHCenter);

    auto *number = new QLabel(box);
    m_number = number;
    number->setObjectName(QStringLiteral("confirmCancelOrderNumber"));
    number->setFont(AppTextStyle::createTextStyle(18));
    number->setAlignment(Qt::AlignCenter);
    content->addWidget(number);

    auto *question = new QLabel(box);
    m_question = question;
    question->setObjectName(QStringLiteral("confirmCancelQuestion"));
    QFont questionFont = AppTextStyle::createTextStyle(20);
    questionFont.setBold(true);
    question->setFont(questionFont);
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    content->addWidget(question);

    auto *form = new AppForm(AppFormAutoValidateMode::disabled, box);
    AppTextInputField::Options options;
    options.name = QStringLiteral("notes");
    options.hintText = tx(Texts::Toolbar::cancellationReasonOptional);
    options.height = 48;
    options.borderRadius = 8;
    options.borderColor = QColor(0xFFE1E1E1);
    // Clearing the field again leaves an empty string here, not an unset optional, which is why
    // onAccept tests for both.
    options.onChanged = [this](const QString &text) { m_reason = text; };
    auto *field = new AppTextInputField(std::move(options));
    m_field = field;
    field->setObjectName(QStringLiteral("confirmCancelReason"));
    form->setChild(field);
    content->addWidget(form);
    // Takes up the spare height, so the buttons stay at the bottom however many lines the question
    // wraps to.
    content->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignUnits::wi(16));
    auto *accept = new MenuDialogButton(QStringLiteral("confirmCancelAccept"), QColor::fromRgba(darkBlue),
        Qt::white, std::nullopt, 198, 58, 18, box);
    m_accept = accept;
    connect(accept, &QPushButton::clicked, this, &ConfirmCancelDialog::onAccept);
    auto *keep = new MenuDialogButton(QStringLiteral("confirmCancelKeep"), Qt::white,
        QColor::fromRgba(darkBlue), QColor::fromRgba(darkBlue), 198, 58, 18, box);
    m_keep = keep;
    connect(keep, &QPushButton::clicked, this, [] { AppNavigationHandler::popPage(QVariant(false)); });
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(keep);
    buttons->addStretch(1);
    content->addLayout(buttons);
    column->addLayout(content, 1);
    // Has to come after all the widgets exist, because it writes through the member pointers, most
    // of them without a null test.
    retranslate();
}

void ConfirmCancelDialog::retranslate()
{
    // The order must not be null here; onCancelOrder makes sure of that before it opens the
    // dialog. An order without a uuid is shown with an empty number.
    m_number->setText(AppLocalizations::of().format(
        Texts::Toolbar::orderNumber, m_order->restaurantOrder().uuid.value_or(QString())));
    m_question->setText(tx(Texts::Toolbar::areYouSureToReturnBill));
    // The hint is a child label looked up by its object name. If no label has that name, the step
    // is skipped and the hint keeps its former language, so the two names must stay in step.
    if (auto *hint = m_field->findChild<QLabel *>(QStringLiteral("notes_hint"))) {
        hint->setText(tx(Texts::Toolbar::cancellationReasonOptional));
    }
    m_accept->setText(tx(Texts::Toolbar::returnOrder));
    m_keep->setText(tx(Texts::Toolbar::keepIt));
}

void ConfirmCancelDialog::changeEvent(QEvent *event)
{
    // Labels and buttons keep the strings they were given, so a switch of language while the
    // dialog is open needs them set again.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void ConfirmCancelDialog::onAccept()
{
    // Skips the callback when the field was never changed, when it was cleared again, or when no
    // callback was given. Spaces alone are not empty and are handed over as typed.
    if (m_reason && !m_reason->isEmpty() && m_onReason) {
        m_onReason(*m_reason);
    }
    AppNavigationHandler::popPage(QVariant(true));
}
