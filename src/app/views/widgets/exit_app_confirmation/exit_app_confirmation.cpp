/*
 * Shows a modal question and turns the user's reaction into an optional bool that a coroutine
 * returns. The coroutine builds the dialog, waits for its page to go away and then reads an answer
 * box shared with the dialog's result callback. Buttons and keys lead to the same two handlers,
 * which fill the box before popping the page; the close button pops without filling it. Sizes are
 * set in one place, which runs at construction and again at each change of the design scale.
 */
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/feedback_texts.h"
#include "logic/copy_of.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/keyboard_listener_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

constexpr QRgb navy = 0xFF373873;
constexpr double dialogWidth = 585;
constexpr double dialogHeight = 300;
constexpr double sideRoom = 20;
constexpr double dialogRadius = 12;
constexpr double titleTop = 32;
constexpr double messageGap = 28;
constexpr double messageMargin = 8;
constexpr double buttonWidth = 198;
constexpr double buttonHeight = 58;
constexpr double buttonGap = 18;
constexpr double buttonRadius = 12;
constexpr double bottomRoom = 32;

// Builds the style for one button: the filled look is white on navy, the other navy on white, both
// with a navy border. The sizes are written as pixels, so the sheet has to be rebuilt when the
// scale changes.
QString buttonSheet(bool filled)
{
    const QString navyName = QColor::fromRgba(navy).name();
    return QStringLiteral(
        "QPushButton { background: %1; color: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(filled ? navyName : QStringLiteral("white"), filled ? QStringLiteral("white") : navyName)
        .arg(std::max(1, DesignUnits::ri(1)))
        .arg(navyName)
        .arg(DesignUnits::ri(buttonRadius));
}

// The dialog itself. The answer goes through the result callback, never
// through the way the dialog closes, so a close of any other kind leaves it
// unset.
class ConfirmDialog : public QWidget
{
public:
    // Builds the widgets without sizes or fonts, which applySizes sets at the end.
    ConfirmDialog(const QString &title, const QString &message, const QString &cancelLabel,
        const QString &confirmString, std::function<void(bool)> result)
        : m_result(std::move(result))
    {
        setObjectName(QStringLiteral("confirmDialog"));
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        m_title = new QLabel(title);
        m_title->setObjectName(QStringLiteral("confirmTitle"));
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setWordWrap(true);
        m_message = new QLabel(message);
        m_message->setObjectName(QStringLiteral("confirmMessage"));
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        for (QLabel *label : {m_title, m_message}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor::fromRgba(navy));
            label->setPalette(palette);
        }

        m_confirm = new QPushButton(confirmString);
        m_confirm->setObjectName(QStringLiteral("confirmButton"));
        m_cancel = new QPushButton(cancelLabel);
        m_cancel->setObjectName(QStringLiteral("cancelButton"));
        for (QPushButton *button : {m_confirm, m_cancel}) {
            button->setCursor(Qt::PointingHandCursor);
            // Without focus a button can't be pressed with the Space key; the dialog's keys come
            // through the listener below.
            button->setFocusPolicy(Qt::NoFocus);
        }
        connect(m_confirm, &QPushButton::clicked, this, [this] { onAccept(); });
        connect(m_cancel, &QPushButton::clicked, this, [this] { onCancel(); });

        // This empty widget is a spacer, as are m_gap and m_bottom: applySizes can change their
        // heights later.
        m_titleRoom = new QWidget;
        column->addWidget(m_titleRoom);
        column->addWidget(m_title);
        m_gap = new QWidget;
        column->addWidget(m_gap);
        column->addWidget(m_message);
        // Takes the height left over, which keeps the buttons at the bottom however many lines the
        // message wraps to.
        column->addStretch(1);
        m_buttons = new QHBoxLayout;
        // Equal stretches on both sides keep the pair of buttons centred.
        m_buttons->addStretch(1);
        // First in reading order: on the right in Arabic, on the left in English.
        m_buttons->addWidget(m_confirm);
        m_buttons->addWidget(m_cancel);
        m_buttons->addStretch(1);
        column->addLayout(m_buttons);
        m_bottom = new QWidget;
        column->addWidget(m_bottom);

        auto *content = new QWidget;
        content->setLayout(column);
        KeyboardListenerSupport::Callbacks keys;
        // Keys use the same handlers as the buttons, so the guard against a second decision covers
        // both.
        keys.onEnter = [this] { onAccept(); };
        keys.onDelete = [this] { onCancel(); };
        auto *listener = new KeyboardListenerSupport(content, std::move(keys), this);
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(listener);

        // A child outside the layout, so that it can lie over the content in the corner;
        // placeClose positions it. It pops without calling m_result, which leaves the answer
        // unset.
        m_close = new ClosePageButton([] { AppNavigationHandler::popPage(); }, this);
        m_close->setObjectName(QStringLiteral("confirmClose"));

        // Must come after all the children exist, since it uses each of the stored widgets.
        applySizes();
        connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(dialogRadius), DesignUnits::r(dialogRadius));
        painter.fillPath(path, AppGradients::shiftGradientConfirm(QRectF(rect()), layoutDirection()));
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeClose();
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The close button isn't in a layout that would mirror it, so it has to be moved by hand.
        if (event->type() == QEvent::LayoutDirectionChange) {
            placeClose();
        }
    }

private:
    void onAccept()
    {
        // A second Enter or click may arrive while the dialog still exists; without this check it
        // would pop another page.
        if (m_decided) {
            return;
        }
        m_decided = true;
        // The answer is stored before the pop, because the waiting coroutine reads it once the
        // dialog is gone.
        m_result(true);
        AppNavigationHandler::popPage(QVariant(true));
    }

    void onCancel()
    {
        if (m_decided) {
            return;
        }
        m_decided = true;
        m_result(false);
        AppNavigationHandler::popPage(QVariant(false));
    }

    void placeClose()
    {
        // The end corner is at x 0 right to left; otherwise the button's right edge meets the
        // dialog's, so 585 wide with a button of 54 gives 531.
        const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - m_close->width();
        m_close->move(x, 0);
        // The listener fills the whole dialog, so the button has to stay above it to be seen and
        // clicked.
        m_close->raise();
    }

    void applySizes()
    {
        const int room = DesignUnits::wi(sideRoom);
        const int windowWidth = static_cast<int>(DesignUnits::instance().windowSize().width());
        // Leaves room at both sides of a narrow window: at scale 1, a window of 500 gives min(585,
        // 460) = 460. The inner max keeps the width from going negative in a window smaller than
        // the two margins.
        setFixedSize(std::min(DesignUnits::wi(dialogWidth), std::max(0, windowWidth - 2 * room)),
            DesignUnits::hi(dialogHeight));
        QFont heading = AppTextStyle::textStyle24();
        heading.setWeight(QFont::Bold);
        m_title->setFont(heading);
        m_message->setFont(heading);
        m_message->setContentsMargins(DesignUnits::wi(messageMargin), 0, DesignUnits::wi(messageMargin), 0);
        m_titleRoom->setFixedHeight(DesignUnits::hi(titleTop));
        m_gap->setFixedHeight(DesignUnits::hi(messageGap));
        m_bottom->setFixedHeight(DesignUnits::hi(bottomRoom));
        m_buttons->setSpacing(DesignUnits::wi(buttonGap));
        QFont label = AppTextStyle::textStyle20();
        label.setWeight(QFont::Bold);
        for (QPushButton *button : {m_confirm, m_cancel}) {
            button->setFixedSize(DesignUnits::wi(buttonWidth), DesignUnits::hi(buttonHeight));
            button->setFont(label);
            button->setStyleSheet(buttonSheet(button == m_confirm));
        }
        // No layout sizes this button, so it is resized here, before placeClose uses its width.
        m_close->resize(m_close->sizeHint());
        placeClose();
    }

    std::function<void(bool)> m_result;
    bool m_decided = false;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
    QWidget *m_titleRoom;
    QWidget *m_gap;
    QWidget *m_bottom;
    QHBoxLayout *m_buttons;
    ClosePageButton *m_close;
};

} // namespace

// The parameters are taken by value because a coroutine may outlive the caller's strings while it
// is suspended.
QCoro::Task<std::optional<bool>> showConfirmAlertDialogWithNullable(
    QString title, QString message, std::optional<QString> cancelLabel, std::optional<QString> confirmLabel)
{
    const QString cancel = cancelLabel.value_or(tx(Texts::Feedback::confirmCancel));
    const QString confirm = confirmLabel.value_or(tx(Texts::Feedback::confirmConfirm));
    // Shared by this coroutine and the callback inside the dialog, so it stays valid whichever of
    // them ends first. It starts unset, which is the result for a dialog closed without a
    // decision.
    auto answer = std::make_shared<std::optional<bool>>();
    auto *dialog
        = new ConfirmDialog(title, message, cancel, confirm, [answer](bool value) { *answer = value; });
    co_await AppNavigationHandler::pushDialog(dialog, true);
    co_return copyOf(*answer);
}

QCoro::Task<bool> showConfirmAlertDialog(QString title, QString message, std::optional<QString> confirmString)
{
    const std::optional<bool> answer = co_await showConfirmAlertDialogWithNullable(
        std::move(title), std::move(message), std::nullopt, std::move(confirmString));
    co_return answer.value_or(false);
}
