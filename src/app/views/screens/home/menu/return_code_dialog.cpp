/*
 * Collects a code on an on-screen keypad, shows it masked or plain and has the server check it.
 * The key handlers change m_digits or m_hidden and call redraw, which derives the texts and
 * colours from these members and m_error. The keypad's enter key and the done button both lead to
 * onNextButton, which lets one check run at a time. An accepted code pops the dialog with true; a
 * refusal is kept in m_error and drawn.
 */
#include "views/screens/home/menu/return_code_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/code_checks_logic.h"
#include "views/screens/home/menu/confirm_gradient_box.h"
#include "views/screens/home/menu/menu_dialog_button.h"
#include "views/widgets/numbers_form/numbers_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QRgb holds alpha first, so the leading FF means opaque. The style sheets get the colour through
// name(), which leaves alpha out: #d23030.
constexpr QRgb errorRed = 0xFFD23030;
constexpr QRgb darkBlue = 0xFF373873;
} // namespace

ReturnCodeDialog::ReturnCodeDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("returnCodeDialog"));
    // The lambda pops without a value, which lets the opener tell a closed dialog from an accepted
    // code, where true is passed.
    auto *column = ConfirmGradientBox::fillDialog(this, 765, 647, QStringLiteral("returnCodeClose"), [this] {
        if (AppNavigationHandler::isCurrentPage(this)) {
            AppNavigationHandler::popPage();
        }
    });
    auto *box = column->parentWidget();
    column->setContentsMargins(0, 0, 0, DesignUnits::hi(24));
    column->setSpacing(DesignUnits::hi(12));

    auto *panel = new QWidget(box);
    panel->setObjectName(QStringLiteral("returnCodePanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#returnCodePanel { background: white; border-radius: %1px; }")
                             .arg(DesignUnits::ri(12)));
    // The done button below has the same 376, and the keypad's 376 - 24 is this width less the two
    // side margins of 12. The three belong together.
    panel->setFixedWidth(DesignUnits::wi(376));
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(
        DesignUnits::wi(12), DesignUnits::hi(12), DesignUnits::wi(12), DesignUnits::hi(12));
    inner->setSpacing(DesignUnits::hi(8));
    m_title = new QLabel(panel);
    m_title->setObjectName(QStringLiteral("returnCodeTitle"));
    QFont titleFont = AppTextStyle::createTextStyle(18);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    inner->addWidget(m_title);

    m_codeBox = new QLabel(panel);
    m_codeBox->setObjectName(QStringLiteral("returnCodeBox"));
    m_codeBox->setFixedSize(DesignUnits::wi(324), DesignUnits::hi(48));
    m_codeBox->setAlignment(Qt::AlignCenter);
    // The digits read left to right in both languages.
    m_codeBox->setLayoutDirection(Qt::LeftToRight);
    QFont codeFont = AppTextStyle::createTextStyle(20);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    m_codeBox->setFont(codeFont);
    inner->addWidget(m_codeBox, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    m_toggle = new QPushButton(panel);
    m_toggle->setObjectName(QStringLiteral("returnCodeToggle"));
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setIcon(
        QIcon(AppIcons::hidePassword().pixmap(QSize(DesignUnits::ri(18), DesignUnits::ri(18)))));
    m_toggle->setFont(AppTextStyle::createTextStyle(12));
    connect(m_toggle, &QPushButton::clicked, this, &ReturnCodeDialog::toggleHidePassword);
    row->addWidget(m_toggle);
    row->addStretch(1);
    m_alertIcon = new QLabel(panel);
    m_alertIcon->setObjectName(QStringLiteral("returnCodeAlertIcon"));
    m_alertIcon->setPixmap(AppIcons::alert().pixmap(QSize(DesignUnits::ri(16), DesignUnits::ri(16))));
    row->addWidget(m_alertIcon);
    m_errorLabel = new QLabel(panel);
    m_errorLabel->setObjectName(QStringLiteral("returnCodeError"));
    m_errorLabel->setFont(AppTextStyle::createTextStyle(12));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(errorRed).name()));
    row->addWidget(m_errorLabel);
    inner->addLayout(row);

    NumbersForm::Options keys;
    keys.edgeType = NumbersFormButtonsEdgeType::topRectangle;
    keys.onDigit = [this](int digit) { onInputClick(digit); };
    keys.onDelete = [this] { onDelete(); };
    keys.onEnter = [this] { onNextButton(); };
    auto *keypad = new NumbersForm(std::move(keys), panel);
    keypad->setObjectName(QStringLiteral("returnCodeKeypad"));
    // The keypad fills the panel's width (its keys follow the form's width).
    const auto fitKeypad = [keypad] { keypad->setFixedWidth(DesignUnits::wi(376 - 24)); };
    fitKeypad();
    // The signal covers later changes of scale alone, hence the direct call before it. With the
    // keypad as context object, the connection ends when the keypad is destroyed.
    connect(&DesignUnits::instance(), &DesignUnits::changed, keypad, fitKeypad);
    inner->addWidget(keypad, 1, Qt::AlignHCenter);
    column->addWidget(panel, 1, Qt::AlignHCenter);

    m_done = new MenuDialogButton(QStringLiteral("returnCodeDone"), QColor::fromRgba(darkBlue), Qt::white,
        std::nullopt, 376, 64, 18, box);
    connect(m_done, &QPushButton::clicked, this, &ReturnCodeDialog::onNextButton);
    column->addWidget(m_done, 0, Qt::AlignHCenter);
    // The title, toggle and done button have had no text so far; this first call fills them and
    // hides the error row.
    redraw();
}

void ReturnCodeDialog::onInputClick(int digit)
{
    // One list entry per key press, with no limit on the length here. An earlier refusal is left
    // in m_error, so the box stays red while the user corrects the code.
    m_digits.append(QString::number(digit));
    redraw();
}

void ReturnCodeDialog::onDelete()
{
    // removeLast needs a non-empty list. As each entry is one press, 1, 2, 3 becomes 1, 2.
    if (!m_digits.isEmpty()) {
        m_digits.removeLast();
    }
    redraw();
}

void ReturnCodeDialog::toggleHidePassword()
{
    m_hidden = !m_hidden;
    redraw();
}

void ReturnCodeDialog::onNextButton()
{
    // An empty code is not sent. A second press during a check is dropped, so two answers cannot
    // compete for m_error or pop twice.
    if (m_digits.isEmpty() || m_checking) {
        return;
    }
    // Set before the task starts, because the coroutine runs at once up to its first suspension
    // and clears the flag itself once the answer is there.
    m_checking = true;
    // The code is copied into the coroutine at the press, so digits typed during the wait do not
    // change what is being checked.
    TaskScope::of(this).start(
        [](QPointer<ReturnCodeDialog> self, QString code) -> QCoro::Task<> {
            const std::optional<QString> error = co_await checkReturnCodeFromServer(code);
            // The dialog can be closed while the server is still answering; then the result is
            // dropped.
            if (!self) {
                co_return;
            }
            self->m_checking = false;
            self->m_error = error;
            // No error means accepted. A string means refused, even an empty one, so the test is
            // on the optional and not on its text.
            if (!error) {
                if (AppNavigationHandler::isCurrentPage(self)) {
                    AppNavigationHandler::popPage(QVariant(true));
                }
                co_return;
            }
            self->redraw();
        }(QPointer<ReturnCodeDialog>(this), code()),
        QStringLiteral("checking a return code"));
}

void ReturnCodeDialog::redraw()
{
    m_title->setText(tx(Texts::Toolbar::enterAuthenticationCode));
    m_toggle->setText(tx(m_hidden ? Texts::Toolbar::showPassword : Texts::Toolbar::hidePassword));
    m_done->setText(tx(Texts::Toolbar::done));
    // Masked, four digits show as four asterisks, so the user still sees how many were entered.
    m_codeBox->setText(m_hidden ? QString(m_digits.size(), QLatin1Char('*')) : code());
    const bool failed = m_error.has_value();
    // Without an error the border takes the background colour: it cannot be seen but keeps its
    // pixel, so the box does not change its inner size when a refusal turns it red.
    const QString colour = failed ? QColor::fromRgba(errorRed).name() : QStringLiteral("#373873");
    m_codeBox->setStyleSheet(QStringLiteral("QLabel { background: #F1F1F1; color: %1; border: 1px solid %2;"
                                            " border-radius: %3px; }")
                                 .arg(colour, failed ? colour : QStringLiteral("#F1F1F1"))
                                 .arg(DesignUnits::ri(8)));
    // A refusal with an empty text still colours the box, but the icon and the label stay hidden
    // as there is nothing to read.
    const bool showError = failed && !m_error->isEmpty();
    m_alertIcon->setVisible(showError);
    m_errorLabel->setVisible(showError);
    m_errorLabel->setText(m_error.value_or(QString()));
}

void ReturnCodeDialog::changeEvent(QEvent *event)
{
    // The texts taken from tx change with the language, while a refusal already shown keeps the
    // wording it came with.
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    }
    QWidget::changeEvent(event);
}
