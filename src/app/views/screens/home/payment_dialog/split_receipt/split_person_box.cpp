/*
 * Shows one person's state and reports presses through the callbacks, without changing the person
 * itself. The box keeps a plain pointer to the person, so the owner must keep that person alive
 * for as long as it uses the box. setMethods() creates the buttons, and show() then paints
 * everything that depends on the current state, including those buttons. After any change to the
 * person or the language, the owner has to call show() again.
 */
#include "views/screens/home/payment_dialog/split_receipt/split_person_box.h"

#include "data/models/payment_method.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/split_receipt_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/payment_dialog/payment_method_icon.h"
#include "views/screens/home/payment_dialog/split_receipt/payment_method_in_multi_payment.h"
#include "views/widgets/riyal_money_amount.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QRgb unlikeColor = 0xFFF99007;
}

SplitPersonBox::SplitPersonBox(
    int number, PaymentMethodInMultiPayment *person, Callbacks callbacks, QWidget *parent)
    : QFrame(parent)
    , m_number(number)
    , m_person(person)
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("splitPerson%1").arg(number));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        DesignUnits::wi(10), DesignUnits::hi(10), DesignUnits::wi(10), DesignUnits::hi(10));
    column->setSpacing(DesignUnits::hi(8));
    auto *row = new QHBoxLayout;
    m_badge = new QLabel(QString::number(number), this);
    m_badge->setObjectName(QStringLiteral("splitPersonNumber"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(DesignUnits::ri(34), DesignUnits::ri(34));
    m_badge->setFont(AppTextStyle::textStyle15());
    row->addWidget(m_badge);
    row->addStretch(1);
    auto *amountColumn = new QVBoxLayout;
    RiyalMoneyAmount::Style style;
    style.textStyle = AppTextStyle::createTextStyle(18);
    style.textColor = AppColors::black();
    style.iconColor = AppColors::black();
    style.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The amount starts empty; show() writes it from the person's builder.
    m_amount = RiyalMoneyAmount::fromLabel(QString(), style, this);
    m_amount->setObjectName(QStringLiteral("splitPersonAmount"));
    amountColumn->addWidget(m_amount, 0, Qt::AlignTrailing);
    m_unlike = new QLabel(this);
    m_unlike->setObjectName(QStringLiteral("splitUnlike"));
    m_unlike->setFont(AppTextStyle::textStyle12());
    m_unlike->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(unlikeColor).name()));
    amountColumn->addWidget(m_unlike, 0, Qt::AlignTrailing);
    row->addLayout(amountColumn);
    column->addLayout(row);
    m_methodsRow = new QHBoxLayout;
    m_methodsRow->setSpacing(DesignUnits::wi(6));
    column->addLayout(m_methodsRow);
}

void SplitPersonBox::setMethods(const QList<std::shared_ptr<PaymentMethod>> &methods)
{
    // The lists are compared by shared pointer, so a new object with the same id counts as a
    // change. The early return also matters during a method press: the owner redraws from inside
    // the button's click, and deleting the buttons then would destroy the one still sending the
    // signal.
    if (methods == m_methods && !m_methodButtons.isEmpty()) {
        return;
    }
    m_methods = methods;
    // Deleting a button also takes it out of the row's layout, so only the list needs clearing
    // before the new ones are added.
    qDeleteAll(m_methodButtons);
    m_methodButtons.clear();
    for (const auto &method : methods) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("splitMethod_%1").arg(method->id.value_or(0)));
        button->setFont(AppTextStyle::textStyle13());
        button->setCursor(Qt::PointingHandCursor);
        // The lambda holds its own shared pointer to the method, so the object stays valid for as
        // long as the button exists.
        connect(
            button, &QPushButton::clicked, this, [this, method] { m_callbacks.onMethod(method, m_person); });
        m_methodsRow->addWidget(button);
        m_methodButtons.append(button);
    }
}

// Runs on every show(), because names depend on the language and colours on the person's present
// method. Button and method at the same index belong together, as setMethods() fills both lists in
// step.
void SplitPersonBox::styleMethodButtons()
{
    const bool arabic = !AppLocalizations::of().isEnglish();
    const int iconSide = DesignUnits::ri(20);
    for (int index = 0; index < m_methodButtons.size(); ++index) {
        const PaymentMethod &method = *m_methods[index];
        QPushButton *button = m_methodButtons[index];
        // Identity decides, not the id: the button is marked only when the person holds the very
        // object in the list.
        const bool current = m_person->paymentMethod.get() == m_methods[index].get();
        button->setText((arabic ? method.ar_name : method.en_name).value_or(QString()));
        button->setProperty("current", current);
        if (const AppImageIcon *icon = paymentMethodIcon(method)) {
            // The cash sign keeps its colours on the dark ground.
            const std::optional<QColor> tint
                = current && method.type != 1 ? std::optional<QColor>(AppColors::white()) : std::nullopt;
            button->setIcon(QIcon(icon->pixmap(QSize(iconSide, iconSide), tint)));
            button->setIconSize(QSize(iconSide, iconSide));
        } else {
            // Clears an icon left from an earlier pass when the method has no picture.
            button->setIcon(QIcon());
        }
        button->setStyleSheet(current
                ? QStringLiteral("QPushButton{background:%1;color:white;border-radius:%2px;padding:%3px;}")
                      .arg(AppColors::brand().name())
                      .arg(DesignUnits::ri(8))
                      .arg(DesignUnits::ri(6))
                : QStringLiteral("QPushButton{background:%1;color:%2;border-radius:%3px;padding:%4px;}")
                      .arg(AppColors::lightBrand().name(), AppColors::brand().name())
                      .arg(DesignUnits::ri(8))
                      .arg(DesignUnits::ri(6)));
    }
}

// Has the same name as QWidget::show() but different parameters, so it hides that function for
// callers using this type. It repaints the card from the person and the two flags, and can be
// repeated freely.
void SplitPersonBox::show(bool selected, bool unlikeOthers)
{
    m_amount->setLabel(m_person->amountBuilder.asString());
    m_unlike->setText(unlikeOthers ? tx(Texts::SplitReceipt::unlikeOthers) : QString());
    m_unlike->setVisible(unlikeOthers);
    setProperty("selected", selected);
    const QString frame = selected ? AppColors::brand().name() : AppColors::lightBrand().name();
    // The class name in the selector limits the border to the card; without it the child labels
    // would inherit the frame too.
    setStyleSheet(QStringLiteral("SplitPersonBox{border:%1px solid %2;border-radius:%3px;background:white;}")
                      .arg(selected ? 2 : 1)
                      .arg(frame)
                      .arg(DesignUnits::ri(12)));
    // The radius of 17 units is half the badge's side of 34, which makes the square label a
    // circle.
    m_badge->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:%3px;")
                               .arg(selected ? AppColors::brand().name() : AppColors::lightBrand().name(),
                                   selected ? QStringLiteral("white") : AppColors::brand().name())
                               .arg(DesignUnits::ri(17)));
    styleMethodButtons();
}

void SplitPersonBox::mousePressEvent(QMouseEvent *event)
{
    // A press on a method button is taken by that button and does not arrive here. The callback
    // runs before the base handler uses this box, so it must not delete the box directly.
    if (event->button() == Qt::LeftButton) {
        m_callbacks.onPerson(m_person);
    }
    QFrame::mousePressEvent(event);
}
