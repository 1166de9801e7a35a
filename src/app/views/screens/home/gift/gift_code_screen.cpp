/*
 * Shows a keypad on which a gift code is typed digit by digit and sends it to be applied. The
 * digits and the last error text are the state; redraw() turns them into the code box and the
 * error row, so a change to either has to be followed by a redraw. The keypad's Enter and the
 * button below it both go through onSend(), which starts send() when no earlier send is running. A
 * send that returns no error closes the dialog, and an error text keeps it open with the digits in
 * place.
 */
#include "views/screens/home/gift/gift_code_screen.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/gift_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/gift/gift_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor darkBlue = QColor::fromRgba(0xFF1F2A5C);

} // namespace

GiftCodeScreen::GiftCodeScreen(QWidget *parent)
    : RebuiltDialog(QStringLiteral("giftCodeScreen"), parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A virtual call in a constructor runs this class's own build(), not one from a class derived
    // from it.
    build();
}

GiftCodeScreen::~GiftCodeScreen() = default;

// Joins the digits as text, so leading zeros survive: 0, 0, 4, 2 gives "0042", where a number
// would give 42.
QString GiftCodeScreen::code() const
{
    QString text;
    for (int digit : m_giftCodeDigits) {
        text += QString::number(digit);
    }
    return text;
}

// Creates the widgets anew and points m_codeBox, m_errorRow and m_errorText at them. The digits
// and the error live in members rather than in the labels, so the closing redraw() can fill the
// new widgets with what was there before.
void GiftCodeScreen::build()
{
    freshContent(765, 647);
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(10));
    auto *top = new QHBoxLayout;
    top->addStretch();
    auto *closeButton = new ClosePageButton([this] { _pop(); }, content());
    closeButton->setObjectName(QStringLiteral("giftClose"));
    top->addWidget(closeButton);
    column->addLayout(top);

    auto *panel = new QWidget(content());
    panel->setObjectName(QStringLiteral("giftPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    // One arg() call fills both places marked %1, so the two top corners share a radius.
    panel->setStyleSheet(QStringLiteral("#giftPanel { background: white; border-top-left-radius: %1px; "
                                        "border-top-right-radius: %1px; }")
                             .arg(DesignUnits::ri(16)));
    panel->setFixedWidth(DesignUnits::wi(376));
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, DesignUnits::hi(20), 0, 0);
    inner->setSpacing(DesignUnits::hi(10));
    auto *heading = new QLabel(tx(Texts::Gift::enterRedemptionCode), panel);
    heading->setFont(AppTextStyle::textStyle18());
    heading->setAlignment(Qt::AlignCenter);
    inner->addWidget(heading);
    m_codeBox = new QLabel(panel);
    m_codeBox->setObjectName(QStringLiteral("giftCodeBox"));
    m_codeBox->setAlignment(Qt::AlignCenter);
    m_codeBox->setFixedSize(DesignUnits::wi(324), DesignUnits::hi(48));
    m_codeBox->setFont(AppTextStyle::textStyle20());
    // Digits read left to right in both languages.
    m_codeBox->setLayoutDirection(Qt::LeftToRight);
    inner->addWidget(m_codeBox, 0, Qt::AlignHCenter);
    // The icon and the text sit in one row widget, so redraw() can show or hide them together.
    m_errorRow = new QWidget(panel);
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(DesignUnits::wi(26), 0, DesignUnits::wi(26), 0);
    auto *alert = new QLabel(m_errorRow);
    alert->setPixmap(
        AppIcons::alert().pixmap(QSize(DesignUnits::ri(18), DesignUnits::ri(18)), AppColors::red()));
    errorLine->addWidget(alert);
    m_errorText = new QLabel(m_errorRow);
    m_errorText->setObjectName(QStringLiteral("giftCodeError"));
    m_errorText->setWordWrap(true);
    m_errorText->setFont(AppTextStyle::textStyle13());
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::red().name()));
    errorLine->addWidget(m_errorText, 1);
    inner->addWidget(m_errorRow);
    NumbersForm::Options keys;
    // The handlers capture this, so the keypad must not outlive the dialog; its parent is the
    // panel inside the dialog's content.
    keys.edgeType = NumbersFormButtonsEdgeType::topRectangle;
    keys.onDigit = [this](int digit) { onInputClick(digit); };
    keys.onDelete = [this] { onDelete(); };
    keys.onEnter = [this] { onSend(); };
    auto *keypad = new NumbersForm(std::move(keys), panel);
    keypad->setObjectName(QStringLiteral("giftKeypad"));
    // The keypad fills the panel, narrower than its usual width.
    keypad->setFixedWidth(DesignUnits::wi(376));
    inner->addWidget(keypad, 1);
    // Stretch 1 gives the panel the height left over by the close row above and the button below.
    column->addWidget(panel, 1, Qt::AlignHCenter);

    auto *done = new QPushButton(tx(Texts::Gift::done), content());
    done->setObjectName(QStringLiteral("giftDone"));
    done->setFont(AppTextStyle::textStyle18());
    done->setFixedSize(DesignUnits::wi(375), DesignUnits::hi(64));
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                       "border-bottom-left-radius: %2px; border-bottom-right-radius: %2px; }")
                            .arg(darkBlue.name())
                            .arg(DesignUnits::ri(16)));
    connect(done, &QPushButton::clicked, this, &GiftCodeScreen::onSend);
    column->addWidget(done, 0, Qt::AlignHCenter);
    redraw();
}

// Shows the current digits and error. With an error the box gets red text and a 1px red border;
// without one, black text and a border of width 0. Typing and deleting do not clear the error, so
// the red look lasts until the next send has its answer.
void GiftCodeScreen::redraw()
{
    const bool failed = m_giftCodeError.has_value();
    m_codeBox->setText(code());
    m_codeBox->setStyleSheet(QStringLiteral("QLabel { background: #F1F1F1; color: %1; border: %2px solid %3; "
                                            "border-radius: %4px; }")
                                 .arg(failed ? AppColors::red().name() : QStringLiteral("black"))
                                 .arg(failed ? 1 : 0)
                                 .arg(failed ? AppColors::red().name() : QStringLiteral("transparent"))
                                 .arg(DesignUnits::ri(8)));
    m_errorText->setText(m_giftCodeError.value_or(QString()));
    m_errorRow->setVisible(failed);
}

void GiftCodeScreen::onInputClick(int digit)
{
    // The size is checked before appending, so with ten digits held an eleventh is ignored. Values
    // outside 0 to 9 are dropped too, which keeps each list entry a single character in code().
    if (m_giftCodeDigits.size() < maxDigits && digit >= 0 && digit <= 9) {
        m_giftCodeDigits.append(digit);
        redraw();
    }
}

void GiftCodeScreen::onDelete()
{
    // removeLast() needs a non-empty list, so a delete with no digits does nothing.
    if (!m_giftCodeDigits.isEmpty()) {
        m_giftCodeDigits.removeLast();
        redraw();
    }
}

void GiftCodeScreen::onSend()
{
    // A second press while a code is being applied is ignored; otherwise the same gift could be
    // requested twice.
    if (m_busy) {
        return;
    }
    // An empty code is refused here with an alert and leaves the error under the code box as it
    // was.
    if (m_giftCodeDigits.isEmpty()) {
        AppFeedbackHandler::showFailAlert(QString::fromUtf8(Texts::Gift::pleaseEnterGiftCode), true);
        return;
    }
    TaskScope::of(this).start(send(), QStringLiteral("sending a gift code"));
}

QCoro::Task<> GiftCodeScreen::send()
{
    // The dialog can be destroyed while the answer is awaited. The guarded pointer then turns
    // null, and the coroutine returns before it touches a member.
    QPointer<GiftCodeScreen> self(this);
    // Set before the first await, so a press arriving during the wait already finds it true in
    // onSend().
    m_busy = true;
    auto applying = onApplyGift(code());
    std::optional<QString> error = co_await std::move(applying);
    if (!self) {
        co_return;
    }
    m_busy = false;
    // Replaces the text of an earlier attempt; a success stores none.
    m_giftCodeError = error;
    if (!error) {
        _pop();
        co_return;
    }
    redraw();
}

void GiftCodeScreen::_pop()
{
    popIfOnTop();
}
