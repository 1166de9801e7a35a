#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/online_order.h"
#include "data/models/order_dining_type.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/restaurant/printing/open_drawer_reasons.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Coupon;
class DeliveryWorker;
class Expenditure;
class Gift;
class NearPayPayment;
class PaymentMethod;
class Product;
class ProductSize;
class QuovaGift;
class RedeemedProduct;
class RestaurantOrderController;
class RestaurantOrderItemController;
class RestaurantOrderReturnController;
class SalesChannel;
class Shift;
class TablesProvider;
class TaxGroup;

// The cashier's one entry point for working on orders: it checks each
// operation's preconditions, drives the order aggregate, keeps the shift's
// orders and the open tabs, mirrors the active order to the customer display
// and notifies its listeners. Operations that can fail answer none on
// success or one of their fixed English texts. Interface thread only.
// Defined in restaurant_operation_provider.cpp (tabs and lines) and one
// source file for each of its other sections: _kitchen_payment, _returns and
// _gifts.
class RestaurantOperationProvider : public MainApiController
{
    Q_OBJECT

public:
    using Order = std::shared_ptr<RestaurantOrderController>;
    using Line = std::shared_ptr<RestaurantOrderItemController>;
    using ReturnOrder = std::shared_ptr<RestaurantOrderReturnController>;
    using Options = std::optional<QList<SupplementaryOptionChoice>>;
    using Result = QCoro::Task<std::optional<QString>>;

    // Money collected (or paid back) outside the drawer.
    struct OutsideSourcePayment
    {
        std::optional<qint64> paymentId;
        std::optional<double> price;
    };

    explicit RestaurantOperationProvider(QObject *parent = nullptr);
    ~RestaurantOperationProvider() override;

    // Every order of the open shift known to this station.
    const QList<Order> &shiftOrders() const { return m_shiftOrders; }
    // The receipt tabs, in the order they were opened.
    const QList<Order> &openOrders() const { return m_openOrders; }
    // Position of the active tab; never below 0.
    int activeIndex() const { return m_activeIndex; }
    // A not yet accepted online order shown in place of a tab.
    const std::optional<OnlineOrder> &activeOnlineOrder() const { return m_activeOnlineOrder; }
    // References of card payments settled from the customer display.
    const QSet<QString> &settledCardReferences() const { return m_settledCardReferences; }
    // Forgets the card payments the customer display settled.
    void clearSettledCardReferences() { m_settledCardReferences.clear(); }
    // Test-only: the shift's orders without loading them, the receipt tabs
    // without opening them, and a card payment as settled from the customer
    // display.
    void setShiftOrdersForTest(QList<Order> orders) { m_shiftOrders = std::move(orders); }
    void addShiftOrderForTest(Order order) { m_shiftOrders.append(std::move(order)); }
    void setOpenOrdersForTest(QList<Order> orders, int activeIndex)
    {
        m_openOrders = std::move(orders);
        m_activeIndex = activeIndex;
    }
    void addSettledCardReferenceForTest(const QString &reference)
    {
        m_settledCardReferences.insert(reference);
    }

    Order activeOrder() const;

    // Tabs and order creation.
    Result createNewOrderAndMakeItActive(OrderDiningType diningType, std::optional<SalesChannel> salesChannel,
        bool removeLastActiveOrder = true, std::optional<Table> table = std::nullopt);
    void setActiveOrder(const Order &order, bool removeLastActiveOrder = true, bool notify = true);
    void removeActiveOrder(const Order &order, bool notify = true);
    void setActiveOnlineOrder(OnlineOrder onlineOrder);
    void clearActiveNotAcceptedOnlineOrder(bool notify = true);

    // The shift's orders.
    QCoro::Task<void> loadOrderInShift();
    static QCoro::Task<QList<Order>> loadOrders(Shift shift);
    void clearOrders();
    Order orderById(qint64 id) const;

    // Lines.
    Result addProductToOrder(std::optional<QString> notes, Order order, std::shared_ptr<Product> product,
        std::optional<ProductSize> size, qint64 quantity, Options options,
        std::optional<qint64> weightInGrams);
    Result increaseItemQuantity(Line line, Order order);
    Result decreaseItemQuantity(qint64 count, Line line, Order order);
    // Also gives the line's units back to the catalogue's used quantities.
    Result deleteItemFromOrder(Line line, Order order);
    Result updateItemSizeAndSupplementaryOptions(Line line, std::optional<QString> notes, Order order,
        std::optional<ProductSize> size, qint64 quantity, Options options,
        std::optional<qint64> weightInGrams);
    Result switchOrderType(Order order, std::optional<Table> table);
    // Hands the active order (or none) to the customer display link.
    void sendOrdersToClientScreen();
    // The aggregate's table change; "Failed to change table on order" when refused.
    Result _changeOrderTable(Order order, Table table);

    // Kitchen, payment and cancellation.
    Result sendOrderToKitchen(
        Order order, bool checkGift = true, bool clearActiveOrderAfter = true, bool sendToServerAfter = true);
    Result completePayment(QList<PaymentMethod> paymentMethods, Order order, bool isGiftOrder = false,
        std::optional<QList<OutsideSourcePayment>> paymentsOutsideSource = std::nullopt);
    QCoro::Task<void> onReceiveOldPaymentOperationsFromClientScreen(QList<NearPayPayment> payments);
    // Either cancels the order completely or leaves it as it was and says why.
    Result cancelOrder(Order order, QList<PaymentMethod> refundMethods,
        QList<OutsideSourcePayment> outsideRefunds, std::optional<QString> returnReason = std::nullopt);
    Result addPaymentMethodsOnReturnOrders(QList<PaymentMethod> paymentMethods, ReturnOrder returnOrder,
        std::optional<QList<OutsideSourcePayment>> paymentsOutsideSource = std::nullopt);
    Result addReturnReasonOnReturnOrder(QString reason, ReturnOrder returnOrder);
    Result postponePaymentForTakeoutOrder(Order order);
    Result postponePaymentForTakeoutOrderForDelivery(DeliveryWorker driver, Order order);
    Result printOrderReceipt(Order order, bool printAllReturnOrders = false);
    Result printReturnOrderReceipt(Order order, ReturnOrder returnOrder);

    // Gifts, coupons and customer data.
    QCoro::Task<bool> _checkGiftOnCheckOut(Order order);
    Result addGiftItemToOrder(Order order, QuovaGift gift);
    QCoro::Task<bool> addGiftFromClientScreen(QString code, std::optional<qint64> orderId);
    Result activateCoupon(std::optional<QString> code, Order order, std::optional<Coupon> coupon);
    Result addExpenditure(std::optional<Expenditure> expenditure, std::optional<QString> notes,
        std::optional<PaymentMethod> paymentMethod, QString reason, TaxGroup taxGroup, double amount);
    Result addPhoneNumberAndCustomerNameOnOrder(
        std::optional<QString> customerName, Order order, QString phoneNumber);
    // Keeps the customer name already on the order.
    QCoro::Task<void> onAddPhoneNumberOnOrderFromClientScreen(
        QString orderUuid, std::optional<QString> phoneNumber);
    Result addPagerNumberOnOrder(qint64 pagerNumber, Order order);
    Result addNotes(QString notes, Order order);
    Result clearNotes(Order order);
    Result createOrderFormOnlineOrder(OnlineOrder onlineOrder, std::optional<Table> table);

private:
    QList<Order> m_shiftOrders;
    QList<Order> m_openOrders;
    int m_activeIndex = 0;
    std::optional<OnlineOrder> m_activeOnlineOrder;
    QSet<QString> m_settledCardReferences;

    TablesProvider &_tablesProvider() const;

    QCoro::Task<bool> _deleteOrder(Order order);
    QCoro::Task<void> _fixOrdersUuid();
    QCoro::Task<void> _syncOrdersWithServer(Order order);
    // The upload, then the receipt when it prints only after the upload.
    QCoro::Task<void> _syncThenPrintReceipt(Order order);
    void _sendPaidOrderToClientScreen(const Order &order);
    QCoro::Task<void> _senOpenDrawerCommands(OpenDrawerReasons reason);
    void startDrawerKick(OpenDrawerReasons reason);

    Result _applyGiftItem(std::optional<Gift> gift, QString giftCode, Order order,
        std::shared_ptr<Product> product, std::optional<ProductSize> size,
        std::optional<RedeemedProduct> redeemedProduct);
    Result _addGiftItemToOrder(std::optional<Gift> gift, Order order, std::shared_ptr<Product> product,
        std::optional<ProductSize> size, std::optional<RedeemedProduct> redeemedProduct);
    bool _giftWasUsedOnOrder(const Order &order, const QString &giftCode) const;
    // The back-end knows the code and accepted its use now.
    QCoro::Task<bool> confirmGiftCode(QString code);
};
