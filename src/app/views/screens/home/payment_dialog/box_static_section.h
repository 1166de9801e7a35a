#pragma once

#include <QWidget>

class TotalAmountLabel;

namespace PaymentDialogParts {

// The frame of both amount boxes: the input area, a thin divider and the
// 144-unit amount column.
class BoxStaticSection : public QWidget
{
    Q_OBJECT

public:
    BoxStaticSection(double amount, double remaining, QWidget *child, QWidget *parent = nullptr);

    void setRemaining(double remaining);
    TotalAmountLabel *totalLabel() const { return m_total; }

private:
    TotalAmountLabel *m_total;
};

} // namespace PaymentDialogParts
