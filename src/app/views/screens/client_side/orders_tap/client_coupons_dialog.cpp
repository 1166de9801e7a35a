/*
 * A keypad panel for typing a gift code and sending it through a callback that answers whether it
 * was accepted. Key presses change the optional code, and redraw() then copies the code and the
 * loading flag to the widgets. The keypad's enter key and the confirm button share onConfirm(),
 * which allows one request at a time. An accepted code is cleared, while a refused one stays for
 * correction.
 */
#include "views/screens/client_side/orders_tap/client_coupons_dialog.h"

#include "l10n/texts/client_side_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_icons.h"
#include "views/screens/client_side/client_side_theme.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/circular_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Theme = ClientSideTheme;
// Counted in digits: an eleventh press is ignored, while a code under three digits is refused only
// on confirming.
constexpr int maxCodeLength = 10;
constexpr int minCodeLength = 3;

} // namespace

// The height is in pixels already, unlike the design units used inside. onClose may be empty, but
// onDone must be callable, since onConfirm() invokes it without a check.
ClientCouponsDialog::ClientCouponsDialog(double height, std::function<void()> onClose,
    std::function<QCoro::Task<bool>(QString)> onDone, QWidget *parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("clientCouponsDialog"));
    setFixedSize(Theme::wi(300), int(height));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Theme::wi(16), Theme::hi(10), Theme::wi(16), Theme::hi(14));
    column->setSpacing(Theme::hi(8));

    auto *top = new QHBoxLayout;
    AppAssetImageBox::Options icon;
    icon.color = Qt::white;
    icon.width = Theme::w(48);
    icon.height = Theme::w(48);
    auto *close = new QPushButton(QStringLiteral("\u2715"));
    close->setObjectName(QStringLiteral("closeCouponsButton"));
    close->setFixedSize(Theme::wi(32), Theme::wi(32));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: none;"
                                        " border-radius: %2px; font-weight: bold; }")
                             .arg(Theme::accent().name())
                             .arg(Theme::wi(16)));
    connect(close, &QPushButton::clicked, this, [this] {
        // Cleared before the callback, so the panel is empty if shown again and nothing here is
        // touched after the owner has reacted.
        m_code.reset();
        redraw();
        if (m_onClose) {
            m_onClose();
        }
    });
    // The right edge: the start of the row in the page's right-to-left reading.
    top->addWidget(close, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addWidget(new AppAssetImageBox(AppIcons::coupon(), icon));
    top->addStretch(1);
    // An empty space as wide as the close button balances the row, which keeps the icon centred.
    top->addSpacing(close->width());
    column->addLayout(top);

    auto *title = new QLabel(Theme::arabic(Texts::ClientSide::enterCoupon));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Theme::font(16, QFont::Bold));
    Theme::setTextColor(title, Qt::white);
    column->addWidget(title);
    auto *note = new QLabel(Theme::arabic(Texts::ClientSide::couponFromPelmora));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setFont(Theme::font(11));
    Theme::setTextColor(note, Qt::white);
    column->addWidget(note);

    m_codeLabel = new QLabel;
    m_codeLabel->setObjectName(QStringLiteral("couponCode"));
    m_codeLabel->setAlignment(Qt::AlignCenter);
    m_codeLabel->setFixedHeight(Theme::hi(50));
    m_codeLabel->setFont(Theme::font(20, QFont::Bold));
    m_codeLabel->setStyleSheet(
        QStringLiteral("background: white; color: black; border-radius: %1px;").arg(Theme::wi(10)));
    column->addWidget(m_codeLabel);

    NumbersForm::Options keys;
    keys.edgeType = NumbersFormButtonsEdgeType::allRounded;
    keys.onDigit = [this](int digit) { onDigit(digit); };
    keys.onDelete = [this] { onDelete(); };
    keys.onEnter
        = [this] { TaskScope::of(this).start(onConfirm(), QStringLiteral("sending a coupon code")); };
    keys.keyColor = Qt::white;
    auto *keypad = new NumbersForm(keys);
    keypad->setObjectName(QStringLiteral("couponKeypad"));
    // Narrowed to the panel: the keys share what is left of its width.
    keypad->setFixedWidth(Theme::wi(300) - 2 * Theme::wi(16));
    column->addWidget(keypad, 1);

    m_spinner = new CircularSpinner(Qt::white);
    m_spinner->setObjectName(QStringLiteral("couponSpinner"));
    m_spinner->setFixedSize(Theme::wi(30), Theme::wi(30));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_confirm = new QPushButton(QStringLiteral("\u2714  ") + Theme::arabic(Texts::ClientSide::confirm));
    m_confirm->setObjectName(QStringLiteral("confirmCouponButton"));
    m_confirm->setFixedHeight(Theme::hi(46));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setFont(Theme::font(15, QFont::Bold));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: none;"
                                            " border-radius: %2px; }")
                                 .arg(Theme::accent().name())
                                 .arg(Theme::hi(23)));
    connect(m_confirm, &QPushButton::clicked, this,
        [this] { TaskScope::of(this).start(onConfirm(), QStringLiteral("sending a coupon code")); });
    column->addWidget(m_confirm);
    // Sets the first state before the panel is shown: no code, spinner hidden, confirm button
    // visible.
    redraw();
}

ClientCouponsDialog::~ClientCouponsDialog() = default;

void ClientCouponsDialog::onDigit(int digit)
{
    if (m_code && m_code->size() >= maxCodeLength) {
        return;
    }
    // Appended as text, so leading zeros survive: 0, 0 and 7 give "007", which is long enough to
    // send.
    m_code = m_code.value_or(QString()) + QString::number(digit);
    redraw();
}

void ClientCouponsDialog::onDelete()
{
    if (!m_code || m_code->isEmpty()) {
        return;
    }
    m_code->chop(1);
    // Deleting the last digit returns to no value, the same state as before typing began.
    if (m_code->isEmpty()) {
        m_code.reset();
    }
    redraw();
}

QCoro::Task<void> ClientCouponsDialog::onConfirm()
{
    // The confirm button is hidden during a request, but the keypad's enter key still works, so
    // the flag has to block a second send.
    if (m_isLoading) {
        co_return;
    }
    if (!m_code || m_code->size() < minCodeLength) {
        AppFeedbackHandler::showFailAlert(Theme::arabic(Texts::ClientSide::couponTooShort), true);
        co_return;
    }
    QPointer<ClientCouponsDialog> self(this);
    // A copy, because the keypad stays active and can change or clear m_code while the answer is
    // awaited.
    const QString code = *m_code;
    m_isLoading = true;
    redraw();
    auto answer = m_onDone(code);
    const bool added = co_await std::move(answer);
    // The panel may have been deleted during the wait, so this check comes before any member is
    // used.
    if (!self) {
        co_return;
    }
    m_isLoading = false;
    if (added) {
        // Also drops digits typed while the request was running.
        m_code.reset();
    }
    redraw();
}

void ClientCouponsDialog::redraw()
{
    // The spinner and the confirm button take turns, so one of them is shown at any time.
    m_codeLabel->setText(m_code.value_or(QString()));
    m_spinner->setVisible(m_isLoading);
    m_confirm->setVisible(!m_isLoading);
}

void ClientCouponsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The accent background is painted here, leaving the child widgets' own style sheets
    // unaffected.
    painter.setBrush(Theme::accent());
    const double radius = Theme::w(24);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}
