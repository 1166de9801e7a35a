#pragma once

#include "data/models/delivery_worker.h"
#include "views/screens/home/payment_dialog/postponed_payment_box.h"

#include <functional>
#include <optional>

class AppDropDownField;

// The payment dialog's amount area while "Delivery" is chosen: the order goes
// to a delivery driver, chosen in the drop-down "deliveryDriverField" (items
// "deliveryDriver_item_<i>", in the catalogue's order). The choice lives in
// the dialog, so it survives switching between "Later" and "Delivery".
// Redrawn whenever the catalogue changes.
class DeliveryPaymentBox : public PostponedPaymentBox
{
    Q_OBJECT

public:
    using Selected = std::function<std::optional<DeliveryWorker>()>;
    using Choose = std::function<void(std::optional<DeliveryWorker>)>;

    DeliveryPaymentBox(Selected selectedDeliveryWorker, Choose chooseDeliveryWorker, double amount,
        QWidget *parent = nullptr);

    AppDropDownField *driverField() const { return m_field; }

protected:
    void rebuild() override;

private:
    Selected m_selected;
    Choose m_choose;
    AppDropDownField *m_field = nullptr;
};
