/*
 * Turns the totals of a local or online order into a list of labelled rows and shows them as a
 * ticket above the amount to pay. The two factory functions collect the rows, build creates the
 * child widgets from them, and paintEvent draws the shape behind. Layout and painting meet in
 * m_divider, an empty widget whose position decides where the notches and the dashed line go. A
 * language change runs build again from the stored rows, so the amounts stay the same while the
 * texts are looked up anew.
 */
#include "views/screens/home/receipt/receipt_details.h"

#include "data/models/online_order.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/payment_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/riyal_money_label_with_amount.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
const QColor discountRed = QColor::fromRgba(0xFFE84242);
const QColor giftGreen = QColor::fromRgba(0xFF2C9A45);
const QColor boxGrey = QColor::fromRgba(0xFFF4F4F4);
const QColor labelGrey = QColor::fromRgba(0xFF8A8A8A);
const QColor amountGrey = QColor::fromRgba(0xFF444444);
constexpr double notchRadius = 10;
constexpr double boxRadius = 12;
constexpr double rowGap = 12;
} // namespace

ReceiptDetails::ReceiptDetails(QList<Row> rows, double amountToPay, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_amountToPay(amountToPay)
{
    setObjectName(QStringLiteral("receiptDetails"));
    build();
}

ReceiptDetails *ReceiptDetails::forNormalOrder(const RestaurantOrderReceiptDetails &receipt, QWidget *parent)
{
    // The subtotal goes in directly, past the filter in add, so it shows even at 0 and the list is
    // never empty. With a subtotal of 100, a coupon of 5, a price change of 3 and VAT of 13.8, the
    // rows are 100, 8 and 13.8.
    QList<Row> rows {{Texts::Payment::subtotal, receipt.subtotal, std::nullopt}};
    const auto add
        = [&rows](const TextPair &label, double amount, std::optional<QColor> color = std::nullopt) {
              if (amount > 0) {
                  rows.append({label, amount, color});
              }
          };
    // Both kinds of discount share one row, and the test for above 0 applies to their sum.
    add(Texts::Payment::discount, receipt.couponDiscount + receipt.priceChangeDiscount, discountRed);
    add(Texts::Payment::tobaccoTax, receipt.tobaccoTaxAmount);
    add(Texts::Payment::deliveryFees, receipt.deliveryFees);
    add(Texts::Payment::vat, receipt.vatAmount);
    add(Texts::Payment::insurance, receipt.insuranceTotal);
    add(Texts::Payment::giftCard, receipt.giftAmount, giftGreen);
    // The amount to pay is taken as the receipt gives it, not added up from the rows, so a row
    // left out does not change it.
    return new ReceiptDetails(rows, receipt.amountToPay, parent);
}

ReceiptDetails *ReceiptDetails::forOnlineOrder(const OnlineOrder &onlineOrder, QWidget *parent)
{
    // A missing price still gives a subtotal row of 0, whereas the other missing amounts become 0
    // and are dropped by add.
    QList<Row> rows {{Texts::Payment::subtotal, onlineOrder.price.value_or(0), std::nullopt}};
    const auto add
        = [&rows](const TextPair &label, double amount, std::optional<QColor> color = std::nullopt) {
              if (amount > 0) {
                  rows.append({label, amount, color});
              }
          };
    add(Texts::Payment::discount, onlineOrder.discount_amount.value_or(0), discountRed);
    add(Texts::Payment::tobaccoTax, onlineOrder.tobacco_tax_value.value_or(0));
    add(Texts::Payment::deliveryFees, onlineOrder.delivery_fees);
    add(Texts::Payment::vat, onlineOrder.tax_value.value_or(0));
    return new ReceiptDetails(rows, onlineOrder.final_amount.value_or(0), parent);
}

void ReceiptDetails::build()
{
    // Direct children are enough, as deleting a widget deletes its own children too. A recursive
    // search would also list those nested widgets and delete them twice.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // The old layout has to go first, because Qt refuses to install a second one on a widget.
    // Deleting null on the first build does no harm.
    delete layout();
    // The divider was among the deleted children, and dividerY would otherwise follow a dangling
    // pointer.
    m_divider = nullptr;
    if (m_rows.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    // Opens both limits, since setFixedHeight sets the minimum and the maximum together.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    auto *column = new QVBoxLayout(this);
    // The notch reaches 10 units into the box, and 14 more keep the text clear of it: 24 units
    // before scaling.
    const int side = DesignUnits::wi(notchRadius + 14);
    column->setContentsMargins(side, DesignUnits::hi(14), side, DesignUnits::hi(12));
    column->setSpacing(DesignUnits::hi(rowGap));
    const QFont rowFont = AppTextStyle::textStyle14();
    for (int index = 0; index < m_rows.size(); ++index) {
        const Row &row = m_rows.at(index);
        auto *line = new QHBoxLayout;
        auto *label = new QLabel(tx(row.label), this);
        label->setObjectName(QStringLiteral("receiptDetailsLabel_%1").arg(index));
        label->setFont(rowFont);
        // A row's own colour covers label and amount alike; without one, each falls back to its
        // own grey.
        label->setStyleSheet(QStringLiteral("color: %1;").arg(row.color.value_or(labelGrey).name()));
        line->addWidget(label);
        line->addStretch(1);
        RiyalMoneyLabelWithAmount::Options options;
        options.amount = row.amount;
        options.textStyle = rowFont;
        options.textColor = row.color.value_or(amountGrey);
        options.iconColor = row.color.value_or(amountGrey);
        options.shortForm = true;
        auto *amount = new RiyalMoneyLabelWithAmount(options, this);
        amount->setObjectName(QStringLiteral("receiptDetailsAmount_%1").arg(index));
        line->addWidget(amount);
        column->addLayout(line);
    }
    m_divider = new QWidget(this);
    // Nothing is drawn by this widget. It reserves a band of two notch radii, 20 units, so the
    // notches do not reach the rows above or the total below.
    m_divider->setFixedHeight(DesignUnits::hi(notchRadius * 2));
    column->addWidget(m_divider);
    auto *bottom = new QHBoxLayout;
    QFont totalFont = AppTextStyle::textStyle18();
    totalFont.setBold(true);
    auto *label = new QLabel(tx(Texts::Payment::total), this);
    label->setObjectName(QStringLiteral("receiptDetailsTotalLabel"));
    label->setFont(totalFont);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::brand().name()));
    bottom->addWidget(label);
    bottom->addStretch(1);
    RiyalMoneyLabelWithAmount::Options options;
    options.amount = m_amountToPay;
    QFont big = AppTextStyle::textStyle22();
    big.setBold(true);
    options.textStyle = big;
    options.textColor = AppColors::brand();
    options.iconColor = AppColors::brand();
    options.shortForm = true;
    auto *total = new RiyalMoneyLabelWithAmount(options, this);
    total->setObjectName(QStringLiteral("receiptDetailsTotal"));
    bottom->addWidget(total);
    column->addLayout(bottom);
}

double ReceiptDetails::dividerY() const
{
    // Read at paint time, so it follows the layout after a resize. Without a divider the middle of
    // the widget is used.
    return m_divider ? m_divider->geometry().center().y() : height() / 2.0;
}

void ReceiptDetails::paintEvent(QPaintEvent *)
{
    if (m_rows.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double r = DesignUnits::r(notchRadius);
    const double y = dividerY();
    QPainterPath ticket;
    ticket.addRoundedRect(box, DesignUnits::r(boxRadius), DesignUnits::r(boxRadius));
    // The notches are the same on both sides, so the ticket reads alike in
    // either direction; only the rows follow the reading direction.
    QPainterPath notches;
    // Each circle is centred on an edge of the box, so half of it lies inside and subtracting it
    // leaves a semicircle.
    notches.addEllipse(QPointF(box.left(), y), r, r);
    notches.addEllipse(QPointF(box.right(), y), r, r);
    painter.fillPath(ticket.subtracted(notches), boxGrey);

    // The width never falls below 1, which keeps the line visible at small scales. Dash lengths
    // count in pen widths: at a width of 1.5 the pattern of 4 and 3 repeats every 10.5.
    QPen dashed(QColor::fromRgba(0xFFC4C4C4), std::max(1.0, DesignUnits::r(1.5)));
    dashed.setDashPattern({4, 3});
    painter.setPen(dashed);
    // Starts and ends 6 units beyond the notches, so the dashes do not run into them.
    painter.drawLine(
        QPointF(box.left() + r + DesignUnits::w(6), y), QPointF(box.right() - r - DesignUnits::w(6), y));
}

void ReceiptDetails::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Rows keep their label as a TextPair, not as finished text, which is why a rebuild is
        // enough to switch language.
        build();
    }
    QWidget::changeEvent(event);
}
