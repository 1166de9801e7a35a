#pragma once

#include "l10n/text_pair.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class OnlineOrder;
struct RestaurantOrderReceiptDetails;

// The totals breakdown under a receipt's lines, drawn as a ticket: a light
// grey box with a semicircle notch on either side, the rows (label at the
// start side, amount at the end side), a dashed divider and the bottom
// "Total" with the amount to pay. Nothing at all is drawn without rows.
// objectNames: "receiptDetails", rows "receiptDetailsLabel_<i>" /
// "receiptDetailsAmount_<i>", the bottom amount "receiptDetailsTotal".
class ReceiptDetails : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        TextPair label;
        double amount = 0;
        std::optional<QColor> color;
    };

    // A local order: "Total" always, then discount, tobacco, delivery, VAT,
    // deposits and the gift card, each only when above 0.
    static ReceiptDetails *forNormalOrder(
        const RestaurantOrderReceiptDetails &receipt, QWidget *parent = nullptr);
    // An online order from its own amounts (a missing one counts as 0).
    static ReceiptDetails *forOnlineOrder(const OnlineOrder &onlineOrder, QWidget *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    double amountToPay() const { return m_amountToPay; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ReceiptDetails(QList<Row> rows, double amountToPay, QWidget *parent);
    void build();
    // Where the divider runs, in the widget's coordinates.
    double dividerY() const;

    QList<Row> m_rows;
    double m_amountToPay;
    QWidget *m_divider = nullptr;
};
