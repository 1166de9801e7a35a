#pragma once

#include "data/models/payment_method.h"
#include "data/models/restaurant_order_return.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;
class RestaurantOrderCouponController;
class RestaurantOrderItemController;
class RestaurantOrderItemUpdateController;
class RestaurantPaymentOperationController;
class RestaurantPaymentOutSideSourceOperationController;
class TaskScope;

// A return order (credit note) of an order: the negative update items of its
// lines, the refunds paid out for it and its own invoice number, global id
// and QR. Open while decreases are collected; final once confirmed.
class RestaurantOrderReturnController : public std::enable_shared_from_this<RestaurantOrderReturnController>
{
public:
    RestaurantOrderReturnController(
        RestaurantOrderReturn row, std::weak_ptr<RestaurantOrderController> originalOrder);
    ~RestaurantOrderReturnController();

    const RestaurantOrderReturn &restaurantOrderReturn() const { return _returnOrder; }
    // The order returned (not owned); none once that order is gone.
    std::shared_ptr<RestaurantOrderController> originalOrder() const { return _originalOrder.lock(); }

    // Each at most once.
    QList<std::shared_ptr<RestaurantOrderItemUpdateController>> returnedItems;
    QList<std::shared_ptr<RestaurantPaymentOperationController>> payments;
    QList<std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>> outsideSourcePayments;
    // The order's coupon controllers when the return was made.
    QList<std::shared_ptr<RestaurantOrderCouponController>> coupons;

    bool isConfirmed() const { return _returnOrder.is_confirmed.value_or(false); }
    bool wasPaid() const { return _returnOrder.was_paid.value_or(true); }
    // The stored global id; a missing one is made, stored and saved in the background.
    QString globalUuid();
    // The back-end's string while the second e-invoice stage is active, else
    // the first-stage one; no fall-back from one to the other.
    std::optional<QString> qr() const;

    void addItem(const std::shared_ptr<RestaurantOrderItemUpdateController> &updateItem);

    // Negative amounts: money going back to the customer.
    RestaurantOrderReceiptDetails calculateReceipt() const;
    // Nothing before the return is confirmed; otherwise the cached string, or
    // a new one made from the return's totals, stored and saved.
    QCoro::Task<std::optional<QString>> generateFirstStageQR();
    QCoro::Task<bool> _saveSecondStageQR(QString qr);

private:
    friend class RestaurantOrderController;
    friend class RestaurantOperationProvider;
    friend struct RestaurantOrderTestAccess;

    static QCoro::Task<std::shared_ptr<RestaurantOrderReturnController>> _createNewReturnOrder(
        QList<std::shared_ptr<RestaurantOrderCouponController>> coupons,
        std::shared_ptr<RestaurantOrderController> order, bool wasPaid,
        std::optional<QString> returnReason = std::nullopt);
    static QCoro::Task<bool> _addInitialiseDataToReturnOrder(std::optional<qint64> orderId,
        RestaurantOrderReturn &row, std::optional<QString> returnReason, bool wasPaid);
    static std::shared_ptr<RestaurantOrderReturnController> _loadFromOldOItem(
        const QList<std::shared_ptr<RestaurantOrderItemController>> &lines,
        QList<std::shared_ptr<RestaurantOrderCouponController>> coupons, RestaurantOrderReturn row,
        std::weak_ptr<RestaurantOrderController> order);

    QCoro::Task<bool> _addPayment(QList<PaymentMethod> paymentMethods);
    QCoro::Task<bool> _addPaymentOutSideSource(std::optional<qint64> paymentId, std::optional<double> amount);
    QCoro::Task<bool> _addReturnReason(std::optional<QString> reason);
    QCoro::Task<bool> _confirmReturnOrder();
    QCoro::Task<bool> _deleteReturnOrder();

    QCoro::Task<bool> saveRow();
    QCoro::Task<void> saveInBackground();

    RestaurantOrderReturn _returnOrder;
    std::weak_ptr<RestaurantOrderController> _originalOrder;
    // The order's own background saves; made on first use. A save still
    // running when the order goes completes all the same.
    std::unique_ptr<TaskScope> m_background;
};
