#pragma once

#include "data/models/delivery_worker.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppDropDownField;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The payment dialog's amount area while "Delivery" is chosen: the order goes
// to a delivery driver, chosen in the drop-down "deliveryDriverField" (items
// "deliveryDriver_item_<i>", in the catalogue's order). The choice lives in
// the dialog, so it survives switching between "Later" and "Delivery".
// Redrawn whenever the catalogue changes.
class DeliveryPaymentBox : public QWidget
{
    Q_OBJECT

public:
    using Selected = std::function<std::optional<DeliveryWorker>()>;
    using Choose = std::function<void(std::optional<DeliveryWorker>)>;

    DeliveryPaymentBox(Selected selectedDeliveryWorker, Choose chooseDeliveryWorker, double amount,
        QWidget *parent = nullptr);

    AppDropDownField *driverField() const { return m_field; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    Selected m_selected;
    Choose m_choose;
    double m_amount;
    QLabel *m_text = nullptr;
    QVBoxLayout *m_left = nullptr;
    AppDropDownField *m_field = nullptr;
};
