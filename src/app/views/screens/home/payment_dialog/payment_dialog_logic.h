#pragma once

#include "data/models/delivery_worker.h"
#include "data/models/payment_method.h"
#include "data/providers/synchronization/tavrix_device.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class RestaurantOrderController;

// The later and delivery payments: the order operation runs behind the wait
// page; when it succeeds the payment dialog closes and a success toast says
// so. A refusal is shown by the wait page and leaves the dialog as it was.
QCoro::Task<> onPostponePayment(std::shared_ptr<RestaurantOrderController> orderController);
QCoro::Task<> onPostponePaymentWithDelivery(
    DeliveryWorker worker, std::shared_ptr<RestaurantOrderController> orderController);

// Opens the customer phone dialog of the order and waits until it closes.
QCoro::Task<> onOpenCustomerPhoneDialog(std::shared_ptr<RestaurantOrderController> orderController);

// One card payment through the terminal service, on the paired customer
// display (onClient) or on this station, with the terminal token the
// restaurant data hold for that station. True when the terminal approved it;
// the method then carries the reference and the transaction uuid. Without a
// token a toast says so and nothing is sent. The receipt image the station
// sends back is printed as the settings allow.
QCoro::Task<bool> onPayWithNearPay(
    QString referenceNumber, std::shared_ptr<PaymentMethod> method, bool onClient, double amount);
// The same on a payment-terminal station, which uses its own token.
QCoro::Task<bool> onPayWithNearPayOnPaymentTerminal(
    QString referenceNumber, std::shared_ptr<PaymentMethod> method, TavrixDevice terminal, double amount);

// A card request for this reference was sent and has not answered or timed
// out yet: a second one (or another payment of the same reference) must wait,
// whatever the dialog's own block says, or the customer may be charged twice.
bool isNearPayPaymentOutstanding(const QString &referenceNumber);
