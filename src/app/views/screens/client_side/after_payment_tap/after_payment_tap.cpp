/*
 * Asks the customer for a phone number after payment while a countdown runs and, except on a
 * phone, shows the receipt amount, the points and a QR code beside the keypad. The constructor
 * builds the layout once; later changes of the display provider only refresh texts and the code
 * through redraw(). The first digit notes the order being typed for and extends the countdown. The
 * keypad, the close or back button and the countdown all end in finish(), which lets only the
 * first of them through to onDoneFromPhoneTap().
 */
#include "views/screens/client_side/after_payment_tap/after_payment_tap.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "l10n/texts/client_side_texts.h"
#include "logic/number_text.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_images.h"
#include "views/screens/client_side/client_side_logic.h"
#include "views/screens/client_side/client_side_theme.h"
#include "views/screens/client_side/mirrored_record.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/numbers_form/input_number_widget.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/timer_widget.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {
using Theme = ClientSideTheme;

ClientSideScreenProvider &display()
{
    return AppNavigationHandler::getBuildContext().read<ClientSideScreenProvider>();
}

// Empty when there is no paid order, when it is not an object or when it has no receipt. The key
// is looked for before it is indexed, because indexing is no test for presence.
std::optional<double> finalAmount()
{
    const auto &paid = display().paidOrder();
    if (!paid || !paid->order.is_object() || !paid->order.contains("receipt")) {
        return std::nullopt;
    }
    return MirroredRecord::number(paid->order["receipt"], "receipt_final_amount");
}

const Json &cashierRecord()
{
    // The shared empty object lets callers search the record without testing for a missing device;
    // being static, it can be returned by reference.
    static const Json none = Json::object();
    const auto &cashier = display().myTavrixDevice();
    return cashier ? cashier->record : none;
}

// The accent panel with the loyalty logo, the keypad and (on a phone) the
// close icon and the countdown.
class AccentPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Theme::accent());
        const double side = Theme::w(260);
        // Only 70 % of the logo's width and height lies inside the panel, the rest is cut off at
        // the bottom right corner. With a side of 100 in a panel 500 wide it runs from 430 to 530,
        // so 30 are hidden.
        const QRectF corner(width() - side * 0.7, height() - side * 0.7, side, side);
        // Set after the background is filled, so only the logo is translucent.
        painter.setOpacity(0.25);
        AppImages::quovaLogoWhite().paint(painter, corner, Qt::white);
    }
};
} // namespace

QString AfterPaymentTap::receiptText(std::optional<double> amount)
{
    // A dash marks an unknown amount, so that it can't be mistaken for a receipt of zero.
    if (!amount) {
        return QStringLiteral("-");
    }
    return NumberText::fromDouble(*amount);
}

QString AfterPaymentTap::pointsText(std::optional<double> amount, std::optional<double> ratio)
{
    if (!amount || !ratio) {
        return QStringLiteral("-");
    }
    // Fractions of a point are cut off, not rounded: 57.9 at a ratio of 0.5 is 28.95 and shows 28.
    const double points = std::trunc(*amount * *ratio);
    // Converting infinity or NaN to an integer is undefined in C++, so both are turned into the
    // dash before the cast.
    if (!std::isfinite(points)) {
        return QStringLiteral("-");
    }
    return QString::number(qint64(points));
}

AfterPaymentTap::AfterPaymentTap(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("afterPaymentTap"));
    // Set on the page itself, so it reads right to left whatever language the application has. The
    // first widget of a row therefore stands at the right.
    setLayoutDirection(Qt::RightToLeft);
    const auto timer = MirroredRecord::number(cashierRecord(), "customerScreenTimer");
    // A missing, zero or negative setting leaves the duration the member already has. Fractions
    // are cut: 45.9 gives 45 seconds.
    if (timer && *timer > 0) {
        m_timerDuration = std::chrono::seconds(qint64(*timer));
    }
    // Read once for the whole constructor, as it decides which of the widgets below exist at all.
    const bool phone = Theme::isPhone();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *panel = new AccentPanel;
    panel->setObjectName(QStringLiteral("afterPaymentKeypadPanel"));
    if (!phone) {
        panel->setFixedWidth(Theme::wi(512));
    }
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(Theme::wi(40), Theme::hi(30), Theme::wi(40), Theme::hi(30));
    panelColumn->setSpacing(Theme::hi(14));
    if (phone) {
        auto *closeRow = new QHBoxLayout;
        auto *close = new QPushButton(QStringLiteral("\u2715"));
        close->setObjectName(QStringLiteral("afterPaymentClose"));
        close->setFlat(true);
        close->setCursor(Qt::PointingHandCursor);
        close->setFont(Theme::font(22, QFont::Bold));
        close->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: transparent; border: none; }"));
        connect(close, &QPushButton::clicked, this, [this] { onIgnorePhoneInput(); });
        // Top right corner in the right-to-left page: the start of the row.
        closeRow->addWidget(close);
        closeRow->addStretch(1);
        panelColumn->addLayout(closeRow);
    }
    AppAssetImageBox::Options loyalty;
    loyalty.width = Theme::w(220);
    loyalty.height = Theme::h(60);
    panelColumn->addWidget(new AppAssetImageBox(AppImages::pelmoraLogoWhite(), loyalty), 0, Qt::AlignHCenter);
    auto *invite = new QLabel(Theme::arabic(Texts::ClientSide::enterPhone));
    invite->setFont(Theme::font(18, QFont::Bold));
    invite->setAlignment(Qt::AlignCenter);
    Theme::setTextColor(invite, Qt::white);
    panelColumn->addWidget(invite);
    // The two callbacks differ in weight: a digit may only extend the countdown, whereas the
    // number ends the page.
    auto *keypad = new InputNumberWidget(
        [this](const QString &number) { finish(number); }, [this](const QString &digit) { onDigit(digit); });
    panelColumn->addWidget(keypad, 1);
    // Has no parent until it is placed, in the panel on a phone and in the side column otherwise.
    // makeTimer() can then swap the timer without knowing which of them holds it.
    m_timerHolder = new QVBoxLayout;
    if (phone) {
        panelColumn->addLayout(m_timerHolder);
    }
    // On a phone the panel stretches over the whole width; otherwise it keeps its fixed width and
    // the scroll area takes what is left.
    row->addWidget(panel, phone ? 1 : 0);

    // m_receipt, m_points and m_qr are created in this branch only, which is why redraw() tests
    // for them.
    if (!phone) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(
            QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        auto *side = new QWidget;
        auto *column = new QVBoxLayout(side);
        column->setContentsMargins(Theme::wi(30), Theme::hi(20), Theme::wi(30), Theme::hi(20));
        column->setSpacing(Theme::hi(14));
        AppAssetImageBox::Options logo;
        logo.width = Theme::w(200);
        logo.height = Theme::h(60);
        column->addWidget(new AppAssetImageBox(AppImages::appLogoNameBlack(), logo), 0, Qt::AlignHCenter);
        auto *amounts = new QWidget;
        amounts->setObjectName(QStringLiteral("afterPaymentAmounts"));
        amounts->setAttribute(Qt::WA_StyledBackground);
        amounts->setStyleSheet(
            QStringLiteral("#afterPaymentAmounts { background: #F2F2F2; border-radius: %1px; }")
                .arg(Theme::wi(14)));
        auto *amountsRow = new QHBoxLayout(amounts);
        amountsRow->addStretch(1);
        // The call fills m_receipt through its second argument, as the one below does for
        // m_points, so the two can be given object names only after both calls. These captions use
        // the English text, unlike the other labels of the page.
        amountsRow->addWidget(pointsLabel(QString::fromUtf8(Texts::ClientSide::receipt.en), &m_receipt));
        auto *dots = new QFrame;
        dots->setFixedWidth(1);
        dots->setStyleSheet(QStringLiteral("border-left: 1px dotted #9E9E9E;"));
        amountsRow->addWidget(dots);
        amountsRow->addWidget(pointsLabel(QString::fromUtf8(Texts::ClientSide::points.en), &m_points));
        amountsRow->addStretch(1);
        m_receipt->setObjectName(QStringLiteral("receiptValue"));
        m_points->setObjectName(QStringLiteral("pointsValue"));
        column->addWidget(amounts, 0, Qt::AlignHCenter);
        auto *text = new QLabel(Theme::arabic(Texts::ClientSide::invitation));
        text->setObjectName(QStringLiteral("afterPaymentInvitation"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setFont(Theme::font(15, QFont::Medium));
        column->addWidget(text);
        m_qr = new QrCodeView;
        m_qr->setObjectName(QStringLiteral("appLinkQrCode"));
        m_qr->setFixedSize(Theme::wi(303), Theme::wi(303));
        column->addWidget(m_qr, 0, Qt::AlignHCenter);
        column->addLayout(m_timerHolder);
        auto *back = new QPushButton(QStringLiteral("\u2715  ") + Theme::arabic(Texts::ClientSide::back));
        back->setObjectName(QStringLiteral("afterPaymentBack"));
        back->setFixedSize(Theme::wi(340), Theme::hi(50));
        Theme::styleButton(back);
        connect(back, &QPushButton::clicked, this, [this] { onIgnorePhoneInput(); });
        column->addWidget(back, 0, Qt::AlignHCenter);
        column->addStretch(1);
        scroll->setWidget(side);
        row->addWidget(scroll, 1);
    }
    // Comes after the duration is read and the holder is placed, since makeTimer() uses both.
    makeTimer();
    connect(&display(), &MainApiController::changed, this, [this] { redraw(); });
    // The signal tells only of later changes, so the first values are filled in by hand.
    redraw();
}

AfterPaymentTap::~AfterPaymentTap() = default;

// Builds a caption above an empty value label and hands that label back through `value`. The box
// owns the label; the caller keeps the pointer only to change its text, so it must not outlive the
// box.
QWidget *AfterPaymentTap::pointsLabel(const QString &caption, QLabel **value)
{
    auto *box = new QWidget;
    box->setFixedWidth(Theme::wi(94));
    auto *column = new QVBoxLayout(box);
    column->setSpacing(Theme::hi(4));
    auto *title = new QLabel(caption);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(Theme::font(14));
    Theme::setTextColor(title, QColor(0xFF555555));
    column->addWidget(title);
    *value = new QLabel;
    (*value)->setAlignment(Qt::AlignCenter);
    (*value)->setFont(Theme::font(20, QFont::Bold));
    Theme::setTextColor(*value, Theme::accent());
    column->addWidget(*value);
    return box;
}

void AfterPaymentTap::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page can be hidden and shown again; the flag limits the alert to the first time. Raising
    // it here and not in the constructor ties it to the page being shown.
    if (!m_alerted) {
        m_alerted = true;
        AppFeedbackHandler::showSuccessAlert(Theme::arabic(Texts::ClientSide::orderReceived), true);
    }
}

void AfterPaymentTap::redraw()
{
    const auto amount = finalAmount();
    // One test covers both labels, as they are always created together.
    if (m_receipt) {
        m_receipt->setText(receiptText(amount));
        m_points->setText(
            pointsText(amount, MirroredRecord::number(cashierRecord(), "receiptAmountToPointsRatio")));
    }
    if (m_qr) {
        const auto it = cashierRecord().find("quovaAppLink");
        QString link;
        if (it != cashierRecord().end() && it->is_string()) {
            link = JsonText::toQString(it->get<std::string>());
        }
        // A link that is missing, is not a string or is empty falls back to the product's address.
        m_qr->setText(link.isEmpty() ? productWebAddress() : link);
    }
}

void AfterPaymentTap::makeTimer()
{
    if (m_timer) {
        // deleteLater() keeps the old timer valid until control is back in the event loop, while
        // the next line takes it out of the holder at once to make room.
        m_timer->deleteLater();
        m_timerHolder->removeWidget(m_timer);
    }
    std::optional<QFont> caption;
    std::optional<QFont> time;
    if (Theme::isPhone()) {
        caption = Theme::font(16);
        time = Theme::font(16, QFont::Bold);
    }
    // The new timer gets the full m_timerDuration, not the time that was left: with 60 seconds set
    // and 20 used up, the first digit leads to 60 plus the extension, not 40 plus the extension.
    m_timer = new TimerWidget(
        m_timerDuration, [this] { onTimerFinish(); }, caption, time);
    m_timer->setObjectName(QStringLiteral("afterPaymentTimer"));
    if (Theme::isPhone()) {
        Theme::setTextColor(m_timer, Qt::white);
        for (auto *label : m_timer->findChildren<QLabel *>()) {
            Theme::setTextColor(label, Qt::white);
        }
    }
    m_timerHolder->addWidget(m_timer);
}

void AfterPaymentTap::onDigit(const QString &)
{
    // The order is noted when typing begins, because the display may receive another paid order
    // meanwhile; the number still goes to the order it was started for.
    if (!m_typingForOrder) {
        m_typingForOrder = display().paidOrderUuid();
    }
    // Later digits stop here, so the countdown is extended once per page however long the number
    // is.
    if (m_isTimerExtended) {
        return;
    }
    m_isTimerExtended = true;
    m_timerDuration += extension;
    makeTimer();
}

void AfterPaymentTap::onIgnorePhoneInput()
{
    finish(std::nullopt);
}

void AfterPaymentTap::onTimerFinish()
{
    finish(std::nullopt);
}

void AfterPaymentTap::finish(std::optional<QString> phone)
{
    // A button press and the end of the countdown can follow each other; whichever comes second is
    // dropped here.
    if (m_ended) {
        return;
    }
    // Set before the call below, so that a way back into finish() from there also stops at the
    // test.
    m_ended = true;
    // m_typingForOrder has no value if no digit was typed, for example when the countdown ran out
    // untouched.
    onDoneFromPhoneTap(std::move(phone), m_typingForOrder);
}
