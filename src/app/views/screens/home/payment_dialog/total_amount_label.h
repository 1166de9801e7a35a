#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class RiyalMoneyLabelWithAmount;

// The amount column of the payment dialog: "Total" over the amount in large
// brand-coloured figures, and, when something is still missing, the red
// "Remaining : x" line (objectName "paymentRemaining").
class TotalAmountLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TotalAmountLabel(
        double amount, std::optional<double> remaining = std::nullopt, QWidget *parent = nullptr);

    void setRemaining(std::optional<double> remaining);
    // The text of the red line; empty when it is not shown.
    QString remainingText() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void fitAmount();

    double m_amount;
    std::optional<double> m_remaining;
    QLabel *m_title;
    RiyalMoneyLabelWithAmount *m_amountLabel;
    QLabel *m_remainingLabel;
};
