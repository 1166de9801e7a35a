/*
 * Holds a paused shift behind a password typed on a keypad. Key presses edit m_digits, and
 * changed() redraws the boxes, the toggle and the resume button from the current state. Enter and
 * the resume button both lead to onResumeShift, which joins a full set of digits and awaits
 * onResumeShiftFromDialog; a refusal empties the entry and shows the error. While that wait runs,
 * m_checking blocks editing and a second check.
 */
#include "views/screens/shift/shift_paused_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/shift_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/login/password_boxes_row.h"
#include "views/screens/shift/shift_paused_logic.h"
#include "views/widgets/icon_label_button.h"
#include "views/widgets/numbers_form/numbers_form.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ShiftPausedDialog::ShiftPausedDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shiftPausedDialog"));
    auto *column = new QVBoxLayout(this);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("pausedTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_boxes = new PasswordBoxesRow;
    m_boxes->setObjectName(QStringLiteral("pausedBoxes"));
    column->addWidget(m_boxes, 0, Qt::AlignHCenter);
    m_toggle = new IconLabelButton(AppIcons::hidePassword());
    m_toggle->setObjectName(QStringLiteral("pausedTogglePassword"));
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    connect(m_toggle, &QPushButton::clicked, this, [this] { toggleHidePassword(); });
    column->addWidget(m_toggle, 0, Qt::AlignHCenter);

    // No handler is given for the dot, since the password consists of digits.
    NumbersForm::Options keys;
    keys.onDigit = [this](int digit) { onInputClick(digit); };
    keys.onDelete = [this] { onDelete(); };
    keys.onEnter = [this] { onResumeShift(); };
    m_keypad = new NumbersForm(std::move(keys));
    m_keypad->setObjectName(QStringLiteral("pausedKeypad"));
    column->addWidget(m_keypad, 0, Qt::AlignHCenter);

    m_resume = new QPushButton;
    m_resume->setObjectName(QStringLiteral("pausedResume"));
    m_resume->setCursor(Qt::PointingHandCursor);
    m_resume->setFocusPolicy(Qt::NoFocus);
    connect(m_resume, &QPushButton::clicked, this, [this] { onResumeShift(); });
    column->addWidget(m_resume, 0, Qt::AlignHCenter);

    // Also sets the texts and ends in changed(), so this one call gives the dialog its first
    // complete look. It has to follow the creation of all the widgets.
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
}

ShiftPausedDialog::~ShiftPausedDialog() = default;

// Drops the digit while a check is running or when every box is filled, so m_digits does not grow
// past boxCount.
void ShiftPausedDialog::onInputClick(int digit)
{
    if (m_checking || m_digits.size() >= PasswordBoxesRow::boxCount) {
        return;
    }
    m_digits.append(digit);
    changed();
}

void ShiftPausedDialog::onDelete()
{
    if (m_checking || m_digits.isEmpty()) {
        return;
    }
    m_digits.removeLast();
    changed();
}

// Allowed during a check as well, because it changes how the digits are shown and not the digits
// themselves.
void ShiftPausedDialog::toggleHidePassword()
{
    m_hide = !m_hide;
    changed();
}

void ShiftPausedDialog::onResumeShift()
{
    if (m_checking) {
        return;
    }
    // An incomplete entry is answered with a shake and is not sent for checking.
    if (m_digits.size() < PasswordBoxesRow::boxCount) {
        m_boxes->shake();
        return;
    }
    // Joined as text so that leading zeros survive: 0, 4, 7 becomes "047", where a number would
    // give 47.
    QString password;
    for (int digit : m_digits) {
        password += QString::number(digit);
    }
    // Set before the task starts: a QCoro task runs at once up to its first suspension, and if it
    // finished straight away, setting the flag afterwards would leave the keypad blocked.
    m_checking = true;
    m_tasks.start(
        [](QPointer<ShiftPausedDialog> self, QString password) -> QCoro::Task<void> {
            const bool resumed = co_await onResumeShiftFromDialog(std::move(password));
            // The dialog may be gone by the time the answer comes, so its members are touched only
            // after this test.
            if (!self) {
                co_return;
            }
            self->m_checking = false;
            if (!resumed) {
                self->m_boxes->shake();
                // The digits and the error flag are set before changed(), which hands both to the
                // boxes in one redraw.
                self->m_digits.clear();
                self->m_error = true;
                self->changed();
            }
        }(this, password),
        QStringLiteral("resume shift"));
}

// Call this after a change to the digits, the hide flag or the error flag; the widgets do not
// follow them by themselves. The toggle names what the next press will do, so hidden digits come
// with the show label.
void ShiftPausedDialog::changed()
{
    ++m_redrawCounter;
    m_boxes->setDigits(m_digits, m_hide, m_error);
    m_toggle->setLabel(tx(m_hide ? Texts::Shift::showPassword : Texts::Shift::hidePassword));
    QColor colour = AppColors::brand();
    // The half-transparent colour marks an incomplete entry, but the button stays enabled, and
    // pressing it makes the boxes shake.
    if (m_digits.size() < PasswordBoxesRow::boxCount) {
        colour.setAlphaF(0.5);
    }
    m_resume->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                           "border-radius: %2px; }")
                                .arg(colour.name(QColor::HexArgb))
                                .arg(DesignUnits::ri(12)));
}

void ShiftPausedDialog::applySizes()
{
    setFixedSize(DesignUnits::wi(560), DesignUnits::hi(640));
    QFont title = AppTextStyle::textStyle24();
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::brand().name()));
    m_toggle->setLook(AppTextStyle::textStyle16(), AppColors::brand());
    m_toggle->setIconSide(DesignUnits::r(20));
    m_toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_toggle->setFixedSize(DesignUnits::wi(240), DesignUnits::hi(30));
    QFont label = AppTextStyle::textStyle20();
    label.setWeight(QFont::Bold);
    m_resume->setFont(label);
    m_resume->setFixedSize(DesignUnits::wi(450), DesignUnits::hi(58));
    m_title->setText(tx(Texts::Shift::enterPassword));
    m_resume->setText(tx(Texts::Shift::resumeShift));
    // Needed here too, because the resume button's style sheet contains a corner radius that
    // depends on the scale.
    changed();
}

void ShiftPausedDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    painter.fillPath(path, Qt::white);
}

// Sets the two fixed texts again and leaves the toggle's label to changed(), which picks it by the
// hide flag.
void ShiftPausedDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_title->setText(tx(Texts::Shift::enterPassword));
        m_resume->setText(tx(Texts::Shift::resumeShift));
        changed();
    }
}
