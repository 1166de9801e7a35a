#pragma once

#include "data/models/coupon.h"
#include "data/models/delivery_worker.h"
#include "data/models/gift.h"
#include "data/models/online_order.h"
#include "data/models/online_order_item.h"
#include "data/models/payment_method.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/redeemed_product.h"
#include "data/models/restaurant_order.h"
#include "data/models/sales_channel.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/restaurant/operations/receipt_arithmetic.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantInsuranceController;
class RestaurantOrderCouponController;
class RestaurantOrderItemController;
class RestaurantOrderKitchenReceiptController;
class RestaurantOrderReturnController;
class RestaurantPaymentOperationController;
class RestaurantPaymentOutSideSourceOperationController;
class TaskScope;

// One order of the shift held in memory: its row and the controllers of its
// lines, kitchen batches, coupons, deposits, returns and payments. Every
// change saves the rows it touches at once, one save per row; the aggregate
// is the one place where the order's flags change. It is always owned
// through a shared pointer (the factories below make it so), which its
// kitchen batches and returns refer back to without owning it.
//
// Changing operations answer true when the change was saved and false when
// it was refused or a save failed; they show no messages.
class RestaurantOrderController : public std::enable_shared_from_this<RestaurantOrderController>
{
public:
    using Line = std::shared_ptr<RestaurantOrderItemController>;

    explicit RestaurantOrderController(RestaurantOrder row);
    ~RestaurantOrderController();

    const RestaurantOrder &restaurantOrder() const { return _order; }

    QList<Line> items; // in the order they were added
    QList<std::shared_ptr<RestaurantOrderKitchenReceiptController>> kitchenReceipts; // oldest first
    QList<std::shared_ptr<RestaurantOrderCouponController>> coupons; // in the order applied
    QList<std::shared_ptr<RestaurantInsuranceController>> insurances;
    QList<std::shared_ptr<RestaurantOrderReturnController>> returns;
    QList<std::shared_ptr<RestaurantPaymentOperationController>> payments;
    QList<std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>> outsideSourcePayments;

    // Rebuilds an order read with its child rows; a child list that was not
    // read gives an empty list. Never fails.
    static std::shared_ptr<RestaurantOrderController> loadFromOldOrder(const RestaurantOrder &row);

    // State, read from the row on every call (a null flag reads as false).
    bool canAddItems() const;
    bool canBeDeleted() const;
    bool isConfirmed() const { return _order.is_confirmed.value_or(false); }
    bool isPaid() const { return _order.is_paid.value_or(false); }
    bool isCanceled() const { return _order.is_canceled.value_or(false); }
    bool isSentToServer() const { return _order.is_sent_to_server.value_or(false); }
    bool isCustomerDataToServer() const { return _order.is_customer_data_to_server.value_or(false); }
    bool isDeliveryOrder() const { return _order.is_delivery_order.value_or(false); }
    bool willBePaidLater() const { return _order.will_be_paid_later.value_or(false); }
    bool isOnlineOrder() const { return _order.online_order_id.has_value(); }
    bool isOnlineOrderAndPaidOnline() const;
    bool isOnlineDeliveryOrder() const { return _order.online_delivery_location.has_value(); }
    bool isDienIn() const { return _order.table_id.has_value(); }
    bool isDienInWithNonIdentifiedTable() const { return _order.table_id == 0; }
    bool isDeliveryAppOrder() const;
    std::shared_ptr<SalesChannel> salesChannel() const;
    std::optional<qint64> salesChannelId() const { return _order.sales_channel_id; }
    std::optional<qint64> onlineOrderId() const { return _order.online_order_id; }
    std::optional<qint64> giftId() const { return _order.gift_id; }
    std::optional<qint64> deliveryDriverId() const { return _order.delivery_driver_id; }
    std::optional<double> tobaccoTaxPercentage() const { return _order.tobacco_tax_percentage; }
    std::optional<double> minimumTobaccoPrice() const { return _order.minimum_tobacco_price; }
    bool isTobaccoTaxPercentageApplied() const;
    bool hasDeliveryFees() const { return _order.delivery_fees.value_or(0) > 0; }
    bool hasMoneyGiftApplied() const { return _order.gift_id.has_value(); }
    bool isGiftUsageWasConfirmed() const;
    bool hasItemsNotSentToKitchen() const;
    // The second-stage string while that stage is active, else the
    // first-stage one; no fall-back from one to the other.
    std::optional<QString> qr() const;
    // The stored global id; a missing one is made, stored and saved in the background.
    QString globalUuid();

    // The order's totals; with ignoreReturnReceiptsQuantity false the lines
    // count without the units returned after payment.
    RestaurantOrderReceiptDetails calculateReceipt(bool ignoreReturnReceiptsQuantity = true) const;
    // Nothing before the first kitchen send; otherwise the cached string, or
    // a new one stored and saved. Later changes never change a cached string.
    QCoro::Task<std::optional<QString>> generateFirstStageQR();

    QCoro::Task<bool> setSentToServer(bool sentToServer = false);
    QCoro::Task<bool> setCustomerDataFlagServer(bool customerFlag = false);
    QCoro::Task<bool> applyCoupon(Coupon coupon);
    QCoro::Task<bool> applyCouponForOnlineOrder(Coupon coupon);
    QCoro::Task<bool> changeTable(Table table);

private:
    friend class RestaurantOrderReturnController;
    friend class RestaurantOrderKitchenReceiptController;
    friend class RestaurantOperationProvider;
    friend class InsuranceProvider;
    friend struct RestaurantOrderTestAccess;

    // Creating: a saved new order, or none without a logged-in staff member
    // or an open shift, or when the row could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantOrderController>> _createLocalOrder(
        std::optional<SalesChannel> salesChannel, std::optional<Table> table);
    static QCoro::Task<std::shared_ptr<RestaurantOrderController>> _createFromOnlineOrder(
        OnlineOrder onlineOrder, std::optional<Table> table);
    static QCoro::Task<bool> _addInitialiseDataToOrder(bool drawOrderNumber,
        std::optional<double> minimumTobaccoPrice, RestaurantOrder &row,
        std::optional<SalesChannel> salesChannel, std::optional<Table> table,
        std::optional<double> tobaccoPercentage, double vatRate);

    // Lines.
    QCoro::Task<bool> _addItemToOrder(std::optional<Gift> gift, std::optional<QString> notes,
        std::shared_ptr<Product> product, std::optional<ProductSize> size, qint64 quantity,
        std::optional<RedeemedProduct> redeemedProduct,
        std::optional<QList<SupplementaryOptionChoice>> options, std::optional<qint64> weightInGrams);
    QCoro::Task<bool> _increaseItemQuantity(qint64 count, Line line);
    QCoro::Task<bool> _decreaseItemQuantity(qint64 count, Line line);
    QCoro::Task<bool> _deleteItemFromOrder(Line line);
    QCoro::Task<bool> _updateItemSizeAndSupplementaryOptions(Line line, std::optional<QString> notes,
        std::optional<ProductSize> size, qint64 quantity, QList<SupplementaryOptionChoice> options,
        std::optional<qint64> weightInGrams);
    QCoro::Task<bool> _addItemToOnlineOrder(OnlineOrderItem onlineItem);
    static bool _isProductQuantityIsEnough(
        const Product &product, qint64 quantity, const std::optional<ProductSize> &size);
    static void _productWasUsed(
        const Product &product, qint64 quantity, const std::optional<ProductSize> &size);

    // Kitchen, payment and state.
    QCoro::Task<bool> _confirmOrder();
    // One batch of the new lines and the pending quantity changes. Each
    // stamp is saved before the batch counts; a stamp that cannot be saved is
    // taken back and reported, and the line waits for the next send. False
    // when nothing was waiting, the batch could not be saved or no stamp was.
    QCoro::Task<bool> _sendItemsToKitchen();
    // Refused when already paid. A payment row that cannot be saved fails the
    // whole payment: the rows this call saved are removed again, so the order
    // is left as it was and can be paid again.
    QCoro::Task<bool> _addPayment(QList<PaymentMethod> paymentMethods);
    QCoro::Task<bool> _addPaymentOutSideSource(std::optional<qint64> paymentId, std::optional<double> amount);
    QCoro::Task<bool> _setPaidStatus(bool isPaid = true);
    // The payment's write: paid, due for upload and, when it has lines,
    // confirmed (as the kitchen step after it would), all in one save. A
    // stop before the later steps then still leaves an order the upload
    // sweep takes, never a paid order that is unconfirmed or marked sent.
    QCoro::Task<bool> _setPaidForUpload();
    QCoro::Task<bool> _setPaidLaterStatus();
    QCoro::Task<bool> _addDeliveryDriver(DeliveryWorker worker);
    QCoro::Task<bool> _cancelOrder();
    // Removes the unsent lines, unsent quantity changes and open returns,
    // then the order itself when nothing of it went to the kitchen; false
    // when the order stays.
    QCoro::Task<bool> _deleteOrder();
    QCoro::Task<bool> _saveSecondStageQR(QString qr);

    // Coupons, gifts and customer data.
    QCoro::Task<bool> _applyMoneyGiftToOrder(Gift gift);
    QCoro::Task<bool> _setConfirmGiftStatus();
    QCoro::Task<bool> _addNotes(std::optional<QString> notes);
    QCoro::Task<bool> _clearNotes();
    QCoro::Task<bool> _addPagerNumber(qint64 pagerNumber);
    QCoro::Task<bool> _addPhoneNumberCustomerName(
        std::optional<QString> phoneNumber, std::optional<QString> customerName);
    QCoro::Task<bool> _setOrderToTakeOut();

    // What the receipt arithmetic reads of the order row and the settings.
    ReceiptArithmetic::Terms receiptTerms() const;
    static ReceiptArithmetic::Fallbacks receiptFallbacks();
    QCoro::Task<bool> saveRow();
    QCoro::Task<void> saveInBackground();
    std::shared_ptr<RestaurantOrderReturnController> unconfirmedReturn() const;
    QCoro::Task<std::shared_ptr<RestaurantOrderCouponController>> addCoupon(Coupon coupon);

    RestaurantOrder _order;
    // The order's own background saves; made on first use. A save still
    // running when the order goes completes all the same.
    std::unique_ptr<TaskScope> m_background;
};
