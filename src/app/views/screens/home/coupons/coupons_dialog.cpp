/*
 * Lets the user apply a coupon either by clicking a card or by typing a code, one tab at a time.
 * build() draws the whole dialog from m_showPredefinedCoupons and m_typedCouponCode, so changing
 * tab means changing that state and building again. Both tabs end in apply(), which hands over
 * either a code or a coupon, awaits the outcome and closes the dialog on success. m_busy lets one
 * application run at a time.
 */
#include "views/screens/home/coupons/coupons_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/coupon.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/coupons_texts.h"
#include "logic/money_format.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/coupons/coupons_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor darkBlue = QColor::fromRgba(0xFF1F2A5C);

// The side is in design units and is scaled by DesignUnits::ri, so the icon stays square on any
// screen.
QLabel *iconLabel(const AppImageIcon &icon, double side, const QColor &colour, QWidget *parent)
{
    auto *shown = new QLabel(parent);
    shown->setPixmap(icon.pixmap(QSize(DesignUnits::ri(side), DesignUnits::ri(side)), colour));
    return shown;
}

// A ticket: a white card whose sides have two small half circles cut out.
class CouponCard : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Replaces the button's own painting completely: text, icon and pressed look are not drawn,
    // and what the card shows comes from child widgets laid over it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The inset of 1 keeps the outline, drawn with a pen of width 1, from being clipped at the
        // widget's edge.
        card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), DesignUnits::r(12), DesignUnits::r(12));
        const double radius = DesignUnits::r(10);
        // The notches sit a little below the centre: on a card 200 high their centre is at 124.
        const double middle = height() * 0.62;
        QPainterPath cuts;
        // The circles are centred on the left and right edges, so only their inner halves overlap
        // the card and are cut away.
        cuts.addEllipse(QPointF(0, middle), radius, radius);
        cuts.addEllipse(QPointF(width(), middle), radius, radius);
        painter.setPen(QPen(QColor::fromRgba(0xFFD9D9D9), 1));
        painter.setBrush(Qt::white);
        painter.drawPath(card.subtracted(cuts));
    }
};

} // namespace

CouponsDialog::CouponsDialog(QWidget *parent)
    : RebuiltDialog(QStringLiteral("couponsDialog"), parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // New restaurant data redraws only the card tab. The typed-code tab shows none of it, and a
    // rebuild there would replace the input field while the user is typing.
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, [this] {
            if (m_showPredefinedCoupons) {
                build();
            }
        });
    build();
}

CouponsDialog::~CouponsDialog() = default;

// Draws everything anew from the members. Widgets made here should not be kept across calls;
// whatever has to survive a rebuild belongs in a member, as the typed code does.
void CouponsDialog::build()
{
    setStyleSheet(QStringLiteral("#couponsDialog { background: white; border-radius: %1px; }")
                      .arg(DesignUnits::ri(16)));
    freshContent(587, 390);
    auto *column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, DesignUnits::hi(10));
    column->setSpacing(DesignUnits::hi(10));

    auto *bar = new QWidget(content());
    bar->setObjectName(QStringLiteral("couponsBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // One arg() call fills both %2 markers, so the two top corners get the same radius as the
    // dialog.
    bar->setStyleSheet(QStringLiteral("#couponsBar { background: %1; border-top-left-radius: %2px; "
                                      "border-top-right-radius: %2px; }")
                           .arg(darkBlue.name())
                           .arg(DesignUnits::ri(16)));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(DesignUnits::wi(16), 0, 0, 0);
    // Equal stretches before and after the icon centre it in the space left of the close button.
    barRow->addStretch(1);
    barRow->addWidget(iconLabel(AppIcons::coupon(), 34, Qt::white, bar), 0, Qt::AlignCenter);
    barRow->addStretch(1);
    auto *closeButton = new ClosePageButton([this] { _pop(); }, bar);
    closeButton->setObjectName(QStringLiteral("couponsClose"));
    barRow->addWidget(closeButton);
    column->addWidget(bar);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(DesignUnits::wi(10));
    tabs->addStretch();
    // Makes one tab button. "selected" decides only its look, while "predefined" decides its
    // object name and which tab a click opens.
    auto choiceButton = [this](bool selected, bool predefined, const TextPair &text, double width) {
        auto *button = new QPushButton(tx(text), content());
        button->setObjectName(
            predefined ? QStringLiteral("couponsPredefinedTab") : QStringLiteral("couponsInputtedTab"));
        button->setProperty("selected", selected);
        button->setFont(AppTextStyle::textStyle12());
        // QColor built from a plain RGB number is opaque whatever its top byte holds, so this
        // value needs no alpha, unlike those given to fromRgba.
        button->setIcon(AppIcons::coupon2().pixmap(
            QSize(DesignUnits::ri(18), DesignUnits::ri(18)), selected ? QColor(0xF5A623) : QColor(Qt::gray)));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: 1px solid #D9D9D9; border-radius: %3px; }")
                                  .arg(selected ? darkBlue.name() : QStringLiteral("white"))
                                  .arg(selected ? QStringLiteral("white") : QStringLiteral("grey"))
                                  .arg(DesignUnits::ri(8)));
        button->setFixedSize(DesignUnits::wi(width), DesignUnits::hi(40));
        connect(button, &QPushButton::clicked, this, [this, predefined] { changeChosenDialog(predefined); });
        return button;
    };
    // The second button gets the negated flag, so exactly one of the two looks selected.
    tabs->addWidget(choiceButton(m_showPredefinedCoupons, true, Texts::Coupons::preAddedCoupons, 199));
    tabs->addWidget(choiceButton(!m_showPredefinedCoupons, false, Texts::Coupons::enteredCode, 155));
    tabs->addStretch();
    column->addLayout(tabs);
    m_tab = m_showPredefinedCoupons ? buildPredefined(content()) : buildInputted(content());
    column->addWidget(m_tab, 1);
}

// Builds the row of cards, one for each non-null coupon of the provider, with expired ones
// included and marked as such.
QWidget *CouponsDialog::buildPredefined(QWidget *parent)
{
    auto *tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("predefinedCoupons"));
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), 0);
    column->addWidget(label(tx(Texts::Coupons::preAddedCoupons), 15, tab, QFont::Bold));
    auto *scroll = new QScrollArea(tab);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The vertical bar is switched off because the cards form a single row that scrolls sideways.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent because the scroll area takes ownership in setWidget below.
    auto *row = new QWidget;
    auto *cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(DesignUnits::wi(18));
    const bool english = AppLocalizations::of().isEnglish();
    const auto coupons = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().coupons();
    for (int i = 0; i < coupons.size(); ++i) {
        // Empty entries are skipped but still use up their index: with a null at 1 the cards are
        // couponCard_0 and couponCard_2.
        if (!coupons[i]) {
            continue;
        }
        // A copy, which the click handler below captures, so a card keeps working on its own
        // coupon even if the provider's list is replaced.
        const Coupon coupon = *coupons[i];
        auto *card = new CouponCard(row);
        card->setObjectName(QStringLiteral("couponCard_%1").arg(i));
        card->setFixedSize(DesignUnits::wi(218), DesignUnits::hi(200));
        auto *inner = new QVBoxLayout(card);
        inner->setSpacing(DesignUnits::hi(4));
        inner->addWidget(iconLabel(AppIcons::coupon3(), 30, darkBlue, card), 0, Qt::AlignHCenter);
        QString name = (english ? coupon.en_name : coupon.ar_name).value_or(QString());
        // A single space gives the label the height of a text line, so a nameless card keeps the
        // same layout as its neighbours.
        if (name.isEmpty()) {
            name = QStringLiteral(" ");
        }
        inner->addWidget(label(name, 14, card, QFont::Medium), 0, Qt::AlignHCenter);
        // A fixed amount is shown as money with the currency icon; the other coupon types are
        // shown as a percentage. Both labels share one object name pattern.
        if (coupon.type() == CouponType::fixAmount) {
            RiyalMoneyLabelWithAmount::Options value;
            value.amount = coupon.value;
            value.textStyle = AppTextStyle::textStyle18();
            value.textColor = darkBlue;
            value.iconColor = darkBlue;
            value.shortForm = true;
            auto *amount = new RiyalMoneyLabelWithAmount(value, card);
            amount->setObjectName(QStringLiteral("couponValue_%1").arg(i));
            inner->addWidget(amount, 0, Qt::AlignHCenter);
        } else {
            auto *percent = label(moneyDecimalPlacesHandler(coupon.value) + QStringLiteral("%"), 18, card,
                QFont::Bold, darkBlue);
            percent->setObjectName(QStringLiteral("couponValue_%1").arg(i));
            inner->addWidget(percent, 0, Qt::AlignHCenter);
        }
        auto *dots = new QFrame(card);
        dots->setFixedHeight(1);
        dots->setStyleSheet(QStringLiteral("border-top: 2px dotted #C8C8C8;"));
        inner->addWidget(dots);
        // Validity is read when the card is drawn. It sets only the text and colour; the card
        // stays clickable and onCoupon() checks again.
        const bool valid = coupon.isValid();
        auto *state = label(tx(valid ? Texts::Coupons::applyCoupon : Texts::Coupons::expired), 13, card,
            QFont::Bold, valid ? darkBlue : AppColors::red());
        state->setObjectName(QStringLiteral("couponState_%1").arg(i));
        inner->addWidget(state, 0, Qt::AlignHCenter);
        // The labels cover most of the card, so they let mouse events through to the button
        // beneath. This has to follow the last child, since findChildren sees only those that
        // exist by now.
        for (QWidget *child : card->findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        connect(card, &QPushButton::clicked, this, [this, coupon] { onCoupon(coupon); });
        cards->addWidget(card);
    }
    // Takes up the spare width, so that a few cards stay packed at the start of the row.
    cards->addStretch();
    scroll->setWidget(row);
    column->addWidget(scroll, 1);
    return tab;
}

QWidget *CouponsDialog::buildInputted(QWidget *parent)
{
    auto *tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("inputtedCoupon"));
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), 0);
    column->addWidget(label(tx(Texts::Coupons::enteredCode), 15, tab, QFont::Bold));
    auto *row = new QHBoxLayout;
    AppTextInputField::Options field;
    field.name = QStringLiteral("couponCode");
    // Field and member are tied both ways: the member gives the starting text here, and onChanged
    // below writes each edit back, so onApply() reads the member and never the widget.
    field.initialValue = m_typedCouponCode;
    field.hintText = tx(Texts::Coupons::enterCouponCode);
    field.height = 48;
    field.borderRadius = 8;
    field.borderColor = QColor::fromRgba(0xFFD9D9D9);
    field.textStyle = AppTextStyle::textStyle14();
    field.autofocus = true;
    field.onChanged = [this](const QString &text) { m_typedCouponCode = text; };
    // Submitting from the keyboard takes the same path as the apply button.
    field.onSubmitted = [this](const QString &) { onApply(); };
    row->addWidget(new AppTextInputField(std::move(field), tab), 1);
    auto *applyButton = new QPushButton(tx(Texts::Coupons::apply), tab);
    applyButton->setObjectName(QStringLiteral("couponApply"));
    applyButton->setFont(AppTextStyle::textStyle15());
    applyButton->setFixedSize(DesignUnits::wi(167), DesignUnits::hi(48));
    applyButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                              "border-radius: %2px; }")
                                   .arg(darkBlue.name())
                                   .arg(DesignUnits::ri(8)));
    connect(applyButton, &QPushButton::clicked, this, &CouponsDialog::onApply);
    row->addWidget(applyButton);
    column->addLayout(row);
    column->addStretch();
    return tab;
}

void CouponsDialog::changeChosenDialog(bool showPredefined)
{
    // Choosing the tab already shown does nothing; otherwise a second click on the code tab would
    // wipe the typed text.
    if (showPredefined == m_showPredefinedCoupons) {
        return;
    }
    if (showPredefined) {
        AppNavigationHandler::closeKeyboard();
    } else {
        // The typed-code tab starts empty each time it is shown.
        m_typedCouponCode.clear();
    }
    // The flag has to change before build(), which reads it to pick the tab and colour the
    // buttons.
    m_showPredefinedCoupons = showPredefined;
    build();
}

void CouponsDialog::onCoupon(const Coupon &coupon)
{
    // A coupon may have expired since its card was drawn, so the click checks it anew before
    // anything is sent.
    if (!coupon.isValid()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Coupons::couponIsExpired));
        return;
    }
    TaskScope::of(this).start(apply(std::nullopt, coupon), QStringLiteral("applying a coupon"));
}

void CouponsDialog::onApply()
{
    // Only a completely empty code is refused here; spaces count as content and are passed on.
    if (m_typedCouponCode.isEmpty()) {
        AppFeedbackHandler::showFailAlert(QString::fromUtf8(Texts::Coupons::enterACouponCode), true);
        return;
    }
    TaskScope::of(this).start(apply(m_typedCouponCode, std::nullopt), QStringLiteral("applying a coupon"));
}

// Shared end of both tabs. The callers fill exactly one argument and leave the other empty.
QCoro::Task<> CouponsDialog::apply(std::optional<QString> code, std::optional<Coupon> coupon)
{
    // A second click or submit while one is running is dropped silently instead of being queued.
    if (m_busy) {
        co_return;
    }
    // The dialog can be destroyed while the coroutine is suspended. After the wait no member may
    // be touched until this pointer has been checked.
    QPointer<CouponsDialog> self(this);
    m_busy = true;
    auto applying = applyCouponToOrder(std::move(code), std::move(coupon));
    const bool applied = co_await std::move(applying);
    if (!self) {
        co_return;
    }
    // Cleared on failure as well, so the user can try again in the dialog, which stays open.
    m_busy = false;
    if (applied) {
        _pop();
    }
}

void CouponsDialog::_pop()
{
    popIfOnTop();
}
