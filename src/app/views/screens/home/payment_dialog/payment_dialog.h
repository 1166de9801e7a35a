#pragma once

#include "data/models/payment_method.h"
#include "l10n/text_pair.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class RestaurantOrderController;

// Stands in until the real dialog is built: it only names itself, keeps what
// it was opened with and calls none of its callbacks.
class PaymentDialog : public QWidget
{
    Q_OBJECT

public:
    using OnMultipleMethods = std::function<QCoro::Task<bool>(QList<PaymentMethod> multipleMethods)>;
    using OnSinglePayMethod = std::function<QCoro::Task<bool>(PaymentMethod singlePayMethodPayment)>;

    // Collects the amount to pay of an order; its callbacks complete the
    // order's payment.
    static PaymentDialog *forOrder(const std::shared_ptr<RestaurantOrderController> &orderController,
        double amount, QWidget *parent = nullptr);
    // Collects any other amount; the opener decides what the chosen methods
    // mean (collect-only openers just keep them and answer true).
    static PaymentDialog *forCustomUsage(TextPair title, double amount, QString operationUuid,
        OnMultipleMethods onMultipleMethods, OnSinglePayMethod onSinglePayMethod,
        OnSinglePayMethod onNearPayPaid, bool isMoneyOut, QWidget *parent = nullptr);

    TextPair title() const { return title_; }
    double amount() const { return amount_; }
    QString operationUuid() const { return operationUuid_; }
    bool isMoneyOut() const { return isMoneyOut_; }

private:
    explicit PaymentDialog(QWidget *parent);

    TextPair title_;
    double amount_ = 0;
    QString operationUuid_;
    std::shared_ptr<RestaurantOrderController> orderController_;
    OnMultipleMethods onMultipleMethods_;
    OnSinglePayMethod onSinglePayMethod_;
    OnSinglePayMethod onNearPayPaid_;
    bool isMoneyOut_ = false;
};
