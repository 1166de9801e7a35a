/*
 * Lays a given input widget beside a total of fixed width, with a one-pixel divider between them,
 * and passes later changes of the remaining amount on to that total.
 */
#include "views/screens/home/payment_dialog/box_static_section.h"

#include "views/constants/design_units.h"
#include "views/screens/home/payment_dialog/total_amount_label.h"

#include <QFrame>
#include <QHBoxLayout>

namespace PaymentDialogParts {

namespace {
constexpr double amountColumnWidth = 144;
} // namespace

BoxStaticSection::BoxStaticSection(double amount, double remaining, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(10));
    // The section becomes the owner, so the caller may hand in a widget without a parent.
    child->setParent(this);
    // Only the child stretches, so it takes all the width that divider and total leave.
    row->addWidget(child, 1);
    auto *divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: #D6D6D6;"));
    row->addWidget(divider);
    m_total = new TotalAmountLabel(amount, remaining, this);
    m_total->setFixedWidth(DesignUnits::wi(amountColumnWidth));
    row->addWidget(m_total);
}

void BoxStaticSection::setRemaining(double remaining)
{
    m_total->setRemaining(remaining);
}

} // namespace PaymentDialogParts
