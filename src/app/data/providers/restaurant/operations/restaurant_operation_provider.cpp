#include "data/providers/restaurant/operations/restaurant_operation_provider.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/gift_card_type.h"
#include "data/models/order_insurance.h"
#include "data/models/restaurant_order.h"
#include "data/models/withdrawal.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

RestaurantProvider &restaurant()
{
    return service<RestaurantProvider>();
}

RestaurantPrintingProvider &printing()
{
    return service<RestaurantPrintingProvider>();
}

RestaurantSyncProvider &uploads()
{
    return service<RestaurantSyncProvider>();
}

bool autoPrint()
{
    return restaurant().autoPrintCustomerReceipt.value_or(true);
}

template<class T> QCoro::Task<void> ignoring(QCoro::Task<T> task)
{
    co_await std::move(task);
}

std::optional<ProductSize> sizeOf(const std::shared_ptr<Product> &product, std::optional<qint64> sizeId)
{
    if (!product || !product->product_size || !sizeId) {
        return std::nullopt;
    }
    for (const ProductSize &size : *product->product_size) {
        if (size.id == sizeId) {
            return size;
        }
    }
    return std::nullopt;
}

std::optional<QString> text(const char *value)
{
    return QString::fromLatin1(value);
}

const std::optional<QString> done = std::nullopt;

} // namespace

RestaurantOperationProvider::RestaurantOperationProvider(QObject *parent)
    : MainApiController(parent)
{ }

RestaurantOperationProvider::~RestaurantOperationProvider() = default;

TablesProvider &RestaurantOperationProvider::_tablesProvider() const
{
    return service<TablesProvider>();
}

RestaurantOperationProvider::Order RestaurantOperationProvider::activeOrder() const
{
    if (activeIndex >= 0 && activeIndex < openOrders.size()) {
        return openOrders.at(activeIndex);
    }
    return nullptr;
}

// ---- Tabs and order creation ------------------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::createNewOrderAndMakeItActive(
    OrderDiningType diningType, std::optional<SalesChannel> salesChannel, bool removeLastActiveOrder,
    std::optional<Table> table)
{
    if (diningType == OrderDiningType::inHouse && !table) {
        co_return text("Must Choose a table");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const Order order = co_await RestaurantOrderController::_createLocalOrder(salesChannel, table);
    if (!self || !order) {
        co_return text("Failed to create order");
    }
    shiftOrders.append(order);
    if (table) {
        _tablesProvider().addOrderToTable(order, *table);
    }
    setActiveOrder(order, removeLastActiveOrder, false);
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

void RestaurantOperationProvider::setActiveOrder(const Order &order, bool removeLastActiveOrder, bool notify)
{
    activeOnlineOrder.reset();
    if (!order) {
        return;
    }
    const Order active = activeOrder();
    if (active == order) {
        return;
    }
    if (active && removeLastActiveOrder) {
        removeActiveOrder(active, false);
    }
    const qsizetype position = openOrders.indexOf(order);
    if (position >= 0) {
        activeIndex = int(position);
    } else {
        openOrders.append(order);
        activeIndex = int(openOrders.size() - 1);
    }
    if (notify) {
        notifyListeners();
    }
}

void RestaurantOperationProvider::removeActiveOrder(const Order &order, bool notify)
{
    activeOnlineOrder.reset();
    const Order active = activeOrder();
    if (!order || active != order) {
        return;
    }
    openOrders.removeAt(activeIndex);
    activeIndex = std::max(0, activeIndex - 1);
    startDetached(ignoring(_deleteOrder(order)), QStringLiteral("discarding an unused order"));
    deActivateReturnItemsOnOrder(order.get());
    sendOrdersToClientScreen();
    if (notify) {
        notifyListeners();
    }
}

QCoro::Task<bool> RestaurantOperationProvider::_deleteOrder(Order order)
{
    QPointer<RestaurantOperationProvider> self(this);
    const bool deleted = co_await order->_deleteOrder();
    if (!self) {
        co_return deleted;
    }
    if (activeOrder() == order) {
        activeIndex = 0;
    }
    openOrders.removeAll(order);
    if (deleted) {
        _tablesProvider().deleteOrderFromTable(order);
        shiftOrders.removeAll(order);
    }
    co_return deleted;
}

void RestaurantOperationProvider::setActiveOnlineOrder(OnlineOrder onlineOrder)
{
    activeOnlineOrder = std::move(onlineOrder);
    notifyListeners();
}

void RestaurantOperationProvider::clearActiveNotAcceptedOnlineOrder(bool notify)
{
    activeOnlineOrder.reset();
    if (notify) {
        notifyListeners();
    }
}

// ---- The shift's orders -----------------------------------------------------

QCoro::Task<void> RestaurantOperationProvider::loadOrderInShift()
{
    clearOrders();
    const std::optional<Shift> shift = OrderContext::current().openShift();
    if (!shift) {
        co_return;
    }
    QPointer<RestaurantOperationProvider> self(this);
    const QList<Order> orders = co_await loadOrders(*shift);
    if (!self) {
        co_return;
    }
    shiftOrders.append(orders);
    startDetached(_fixOrdersUuid(), QStringLiteral("repairing invoice numbers"));
}

QCoro::Task<QList<RestaurantOperationProvider::Order>> RestaurantOperationProvider::loadOrders(Shift shift)
{
    QList<Order> orders;
    if (!shift.id) {
        co_return orders;
    }
    // The query object outlives the read it runs.
    auto query = RestaurantOrder().select();
    query.shiftId().equals(*shift.id);
    const QList<RestaurantOrder> rows = co_await query.toList(true);
    for (const RestaurantOrder &row : rows) {
        orders.append(RestaurantOrderController::loadFromOldOrder(row));
    }
    co_return orders;
}

QCoro::Task<void> RestaurantOperationProvider::_fixOrdersUuid()
{
    QPointer<RestaurantOperationProvider> self(this);
    auto query = RestaurantOrder().select();
    query.uuid().isNull();
    const QList<RestaurantOrder> rows = co_await query.toList();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // One second apart, so that no two repaired numbers share a second.
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(NamedPeriods::get(QStringLiteral("invoiceNumberRepairPause"), 1s));
            co_await pause;
        }
        if (!self) {
            co_return;
        }
        auto row = std::make_shared<RestaurantOrder>(rows.at(i));
        const QString number = OrderIdentifiers::_createOrderUUID(false, TimeProvider::currentUTCMoment());
        row->uuid = number;
        // The held order gets the number too: its next save writes its whole row.
        for (const Order &order : std::as_const(shiftOrders)) {
            if (order->_order.id == row->id) {
                order->_order.uuid = number;
            }
        }
        co_await row->save();
    }
}

void RestaurantOperationProvider::clearOrders()
{
    shiftOrders.clear();
}

RestaurantOperationProvider::Order RestaurantOperationProvider::orderById(qint64 id) const
{
    for (const Order &order : shiftOrders) {
        if (order->restaurantOrder().id == id) {
            return order;
        }
    }
    return nullptr;
}

// ---- Lines ------------------------------------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::addProductToOrder(
    std::optional<QString> notes, Order order, std::shared_ptr<Product> product,
    std::optional<ProductSize> size, qint64 quantity, Options options, std::optional<qint64> weightInGrams)
{
    if (activeOnlineOrder) {
        co_return text("Online order can't add items");
    }
    if (!order || !order->canAddItems()) {
        co_return text("Can't add items to this order");
    }
    if (!product) {
        co_return text("Failed to add item to order");
    }
    if (product->hasSizes() && !size) {
        co_return text("Must choose a size");
    }
    if (const std::optional<qint64> channel = order->salesChannelId()) {
        const auto ids = size ? size->salesChannelIds() : product->salesChannelIds();
        if (!ids || !ids->count(std::optional<qint64>(*channel))) {
            co_return text("Product is not available for this sales channel");
        }
    }
    if (product->isWeightProduct() && !weightInGrams) {
        co_return text("Must Enter product weight");
    }
    if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, quantity, size)) {
        co_return text("Product quantity is not enough");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const bool added = co_await order->_addItemToOrder(std::nullopt, std::move(notes), product,
        std::move(size), quantity, std::nullopt, std::move(options), weightInGrams);
    if (!added || !self) {
        co_return text("Failed to add item to order");
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::increaseItemQuantity(Line line, Order order)
{
    if (!line || !order) {
        co_return text("Increase quantity failed");
    }
    if (const auto product = line->product()) {
        if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, 1, line->productSize())) {
            co_return text("Product Quantity is not enough");
        }
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (!co_await order->_increaseItemQuantity(1, line) || !self) {
        co_return text("Increase quantity failed");
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::decreaseItemQuantity(
    qint64 count, Line line, Order order)
{
    if (count < 1) {
        co_return text("Invalid change quantity");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (!line || !order) {
        co_return text("decrease quantity failed");
    }
    const bool decreased = co_await order->_decreaseItemQuantity(count, line);
    if (!decreased || !self) {
        co_return text("decrease quantity failed");
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::deleteItemFromOrder(Line line, Order order)
{
    if (!line || !order) {
        co_return text("delete item failed");
    }
    // What the line holds of the stock, taken before the line goes.
    const std::shared_ptr<Product> product = line->product();
    const std::optional<ProductSize> size = line->productSize();
    const qint64 units = line->quantity();
    QPointer<RestaurantOperationProvider> self(this);
    if (!co_await order->_deleteItemFromOrder(line) || !self) {
        co_return text("delete item failed");
    }
    if (product && units != 0) {
        RestaurantOrderController::_productWasUsed(*product, -units, size);
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::updateItemSizeAndSupplementaryOptions(
    Line line, std::optional<QString> notes, Order order, std::optional<ProductSize> size, qint64 quantity,
    Options options, std::optional<qint64> weightInGrams)
{
    if (!order || !order->canAddItems()) {
        co_return text("Can't add items to this order");
    }
    if (!line) {
        co_return text("Failed to add item to order");
    }
    if (line->isSentToKitchen()) {
        co_return text("already sent to kitchen");
    }
    if (const auto product = line->product()) {
        const qint64 current = line->quantity();
        if (quantity > current) {
            const std::optional<qint64> newSizeId = size ? size->id : std::nullopt;
            const bool sameSize = newSizeId == line->restaurantOrderItem().size_id;
            const qint64 wanted = sameSize ? quantity - current : quantity;
            if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, wanted, size)) {
                co_return text("Product quantity is not enough");
            }
        }
    }
    QPointer<RestaurantOperationProvider> self(this);
    const bool updated = co_await order->_updateItemSizeAndSupplementaryOptions(line, std::move(notes),
        std::move(size), quantity, options.value_or(QList<SupplementaryOptionChoice>()), weightInGrams);
    if (!updated || !self) {
        co_return text("Failed to add item to order");
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::switchOrderType(
    Order order, std::optional<Table> table)
{
    if (!order) {
        co_return text("Must Choose a table");
    }
    if (order->isOnlineOrder()) {
        co_return text("Order is online and can't be switched");
    }
    if (order->isConfirmed()) {
        co_return text("Order is confirmed and can't be switched");
    }
    if (order->isCanceled()) {
        co_return text("Order is canceled and can't be switched");
    }
    if (order->isPaid()) {
        co_return text("Order is paid and can't be switched");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (!order->isDienIn()) {
        if (!table) {
            co_return text("Must Choose a table");
        }
        co_await order->changeTable(*table);
        if (!self) {
            co_return done;
        }
        _tablesProvider().addOrderToTable(order, *table);
    } else {
        _tablesProvider().deleteOrderFromTable(order);
        co_await order->_setOrderToTakeOut();
        if (!self) {
            co_return done;
        }
    }
    notifyListeners();
    co_return done;
}

void RestaurantOperationProvider::sendOrdersToClientScreen()
{
    service<CashierSideForClientScreenProvider>().sendOrdersToClientScreen(activeOrder());
}

RestaurantOperationProvider::Result RestaurantOperationProvider::_changeOrderTable(Order order, Table table)
{
    if (!order) {
        co_return text("Failed to change table on order");
    }
    const bool changed = co_await order->changeTable(std::move(table));
    if (!changed) {
        co_return text("Failed to change table on order");
    }
    co_return done;
}

// ---- Kitchen, payment and cancellation -------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::sendOrderToKitchen(
    Order order, bool checkGift, bool clearActiveOrderAfter, bool sendToServerAfter)
{
    if (!order) {
        co_return text("No items to be sent");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (checkGift) {
        const bool giftsConfirmed = co_await _checkGiftOnCheckOut(order);
        if (!self || !giftsConfirmed) {
            co_return text("Apply gift failed");
        }
    }
    if (order->items.isEmpty()) {
        co_return text("No items to be sent");
    }
    co_await order->_confirmOrder();
    const bool batchWritten = co_await order->_sendItemsToKitchen();
    if (!self || !batchWritten) {
        co_return text("No items to be sent to kitchen");
    }

    const auto settings = restaurant().restaurantSettings;
    if (!settings || settings->activate_kitchen_receipt) {
        startDetached(printing().printKitchenReceipt(order), QStringLiteral("kitchen tickets of an order"));
    }
    startDetached(service<KdsProviderCashierSide>().sendOrderItemsToKdsDevices(),
        QStringLiteral("kitchen display send"));

    QList<ReturnOrder> confirmedReturns;
    for (const ReturnOrder &returnOrder : std::as_const(order->returns)) {
        if (!returnOrder->isConfirmed()) {
            startDrawerKick(OpenDrawerReasons::orderCancel);
            startDetached(
                ignoring(returnOrder->_confirmReturnOrder()), QStringLiteral("confirming a return"));
            confirmedReturns.append(returnOrder);
        }
    }

    bool anyUpdateItems = false;
    bool everythingReturned = true;
    for (const Line &line : std::as_const(order->items)) {
        if (!line->allUpdateItems().isEmpty()) {
            anyUpdateItems = true;
        }
        if (line->quantity() - line->returnedItemsQuantity() >= 1) {
            everythingReturned = false;
        }
    }
    if (anyUpdateItems && !order->isCanceled() && everythingReturned) {
        co_await order->_cancelOrder();
        if (!self) {
            co_return done;
        }
        _tablesProvider().deleteOrderFromTable(order);
    }

    if (clearActiveOrderAfter) {
        removeActiveOrder(order, false);
    }
    if (sendToServerAfter) {
        if (!confirmedReturns.isEmpty() && EInvoiceQr::isSecondStageActivated()) {
            // The credit notes need the back-end's string, so the upload comes first.
            co_await _syncOrdersWithServer(order);
            if (!self) {
                co_return done;
            }
        } else {
            startDetached(_syncOrdersWithServer(order), QStringLiteral("order upload"));
        }
    }
    for (const ReturnOrder &returnOrder : std::as_const(confirmedReturns)) {
        startDetached(ignoring(printReturnOrderReceipt(order, returnOrder)), QStringLiteral("credit note"));
    }
    deActivateReturnItemsOnOrder(order.get());
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::completePayment(
    QList<PaymentMethod> paymentMethods, Order order, bool isGiftOrder,
    std::optional<QList<OutsideSourcePayment>> paymentsOutsideSource)
{
    if (!order) {
        co_return text("Must choose a payment method");
    }
    if (!isGiftOrder && !order->isDeliveryAppOrder() && paymentMethods.isEmpty()) {
        co_return text("Must choose a payment method");
    }
    if (order->isPaid()) {
        co_return text("Already paid");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const bool giftsConfirmed = co_await _checkGiftOnCheckOut(order);
    if (!self || !giftsConfirmed) {
        co_return text("Apply gift failed");
    }
    // A payment that could not be stored leaves the order unpaid, so it can
    // be paid again; it is never marked paid without its payments.
    if (!co_await order->_addPayment(paymentMethods) || !self) {
        co_return text("Failed to add payment");
    }
    for (const OutsideSourcePayment &payment :
        paymentsOutsideSource.value_or(QList<OutsideSourcePayment>())) {
        co_await order->_addPaymentOutSideSource(payment.paymentId, payment.price);
    }
    co_await order->_setPaidForUpload();
    co_await order->setSentToServer();
    const auto deposits = order->insurances;
    for (const auto &deposit : deposits) {
        co_await deposit->_setPaidStatus();
    }
    co_await sendOrderToKitchen(order, false, false, false);
    if (!self) {
        co_return done;
    }
    const bool anyCash = std::any_of(paymentMethods.cbegin(), paymentMethods.cend(),
        [](const PaymentMethod &method) { return method.type == 1; });
    if (anyCash) {
        startDrawerKick(OpenDrawerReasons::orderNew);
    }
    if (order->restaurantOrder().client_phone_number.value_or(QString()).isEmpty()) {
        _sendPaidOrderToClientScreen(order);
    }
    const bool printNow = autoPrint();
    co_await order->generateFirstStageQR();
    if (!self) {
        co_return done;
    }
    if (printNow && !EInvoiceQr::isSecondStageActivated()) {
        startDetached(ignoring(printOrderReceipt(order)), QStringLiteral("customer receipt"));
    }
    startDetached(_syncThenPrintReceipt(order), QStringLiteral("paid order upload"));
    removeActiveOrder(order, false);
    notifyListeners();
    co_return done;
}

QCoro::Task<void> RestaurantOperationProvider::_syncThenPrintReceipt(Order order)
{
    QPointer<RestaurantOperationProvider> self(this);
    co_await _syncOrdersWithServer(order);
    if (self && autoPrint() && EInvoiceQr::isSecondStageActivated()) {
        co_await printOrderReceipt(order);
    }
}

QCoro::Task<void> RestaurantOperationProvider::onReceiveOldPaymentOperationsFromClientScreen(
    QList<NearPayPayment> payments)
{
    QPointer<RestaurantOperationProvider> self(this);
    for (const NearPayPayment &payment : payments) {
        if (!self) {
            co_return;
        }
        const std::optional<QString> reference = payment.customer_reference_number;
        if (!reference) {
            continue;
        }
        Order order;
        for (const Order &candidate : std::as_const(shiftOrders)) {
            if (!candidate->isPaid() && candidate->restaurantOrder().global_uuid == reference) {
                order = candidate;
                break;
            }
        }
        if (!order) {
            continue;
        }
        const double paid = payment.amount.value_or(0);
        if (!(order->calculateReceipt().amountToPay <= paid)) {
            continue;
        }
        std::shared_ptr<PaymentMethod> nearPay;
        for (const auto &method : restaurant().paymentMethods) {
            if (method && method->type == 4) {
                nearPay = method;
                break;
            }
        }
        if (!nearPay) {
            co_return;
        }
        PaymentMethod method = *nearPay;
        method.nearPayCustomerReferenceNumber = reference;
        method.nearPayTransactionUuid = payment.transaction_uuid;
        method.inputtedAmount = paid;
        method.remainingAmount = 0;
        settledCardReferences.insert(*reference);
        setActiveOrder(order, false, false);
        const QList<PaymentMethod> methods {method};
        co_await completePayment(methods, order);
    }
}

RestaurantOperationProvider::Result RestaurantOperationProvider::cancelOrder(Order order,
    QList<PaymentMethod> refundMethods, QList<OutsideSourcePayment> outsideRefunds,
    std::optional<QString> returnReason)
{
    if (!order) {
        co_return text("Order has no items");
    }
    if (order->isCanceled()) {
        co_return text("already Canceled");
    }
    if (order->items.isEmpty()) {
        co_return text("Order has no items");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // Everything that can refuse comes before the first change, so that a
    // refused cancellation leaves the order as it was. Nothing here needs the
    // back-end: the use of the order's gift codes is confirmed by its upload.
    const bool wasPaid = order->isPaid();
    const ReturnOrder returnOrder = co_await RestaurantOrderReturnController::_createNewReturnOrder(
        order->coupons, order, wasPaid, returnReason);
    if (!self || !returnOrder) {
        co_return text("Failed to create Return order");
    }
    if (!co_await order->_cancelOrder()) {
        co_await returnOrder->_deleteReturnOrder();
        co_return text("Failed to cancel order");
    }
    if (!self) {
        co_return done;
    }
    _tablesProvider().deleteOrderFromTable(order);
    order->returns.append(returnOrder);
    co_await addPaymentMethodsOnReturnOrders(refundMethods, returnOrder, outsideRefunds);
    co_await returnOrder->_confirmReturnOrder();

    const std::weak_ptr<RestaurantOrderReturnController> target = returnOrder;
    // A named callback: the callee keeps a reference to it while it runs.
    const std::function<void(const RestaurantOrderItemController::UpdateItem &)> addToReturn
        = [target](const RestaurantOrderItemController::UpdateItem &update) {
              if (const auto owner = target.lock()) {
                  owner->addItem(update);
              }
          };
    const auto lines = order->items;
    for (const Line &line : lines) {
        const qint64 remaining = line->quantity() - line->returnedItemsQuantity();
        if (remaining > 0) {
            co_await line->_decreaseQuantityWithUpdateItem(
                remaining, returnOrder->restaurantOrderReturn().id, addToReturn, wasPaid);
        }
    }
    co_await order->setSentToServer();
    if (!self) {
        co_return done;
    }
    startDrawerKick(OpenDrawerReasons::orderCancel);
    // Offline too, the kitchen gets the cancelled ticket and the tab closes.
    co_await sendOrderToKitchen(order, false, true, false);
    co_await returnOrder->generateFirstStageQR();
    if (!self) {
        co_return done;
    }
    if (EInvoiceQr::isSecondStageActivated()) {
        co_await _syncOrdersWithServer(order);
        if (!self) {
            co_return done;
        }
    } else {
        startDetached(_syncOrdersWithServer(order), QStringLiteral("cancelled order upload"));
    }
    if (order->isPaid()) {
        startDetached(ignoring(printReturnOrderReceipt(order, returnOrder)), QStringLiteral("credit note"));
    }
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addPaymentMethodsOnReturnOrders(
    QList<PaymentMethod> paymentMethods, ReturnOrder returnOrder,
    std::optional<QList<OutsideSourcePayment>> paymentsOutsideSource)
{
    if (!returnOrder) {
        co_return done;
    }
    co_await returnOrder->_addPayment(paymentMethods);
    for (const OutsideSourcePayment &payment :
        paymentsOutsideSource.value_or(QList<OutsideSourcePayment>())) {
        co_await returnOrder->_addPaymentOutSideSource(payment.paymentId, payment.price);
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addReturnReasonOnReturnOrder(
    QString reason, ReturnOrder returnOrder)
{
    if (returnOrder) {
        co_await returnOrder->_addReturnReason(std::move(reason));
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::postponePaymentForTakeoutOrder(Order order)
{
    if (!order || !order->restaurantOrder().is_take_out.value_or(false)) {
        co_return text("Only for takeout orders");
    }
    if (order->willBePaidLater()) {
        co_return text("Already was marked as postponed payment");
    }
    if (order->isDeliveryOrder()) {
        co_return text("Already was marked as delivery payment");
    }
    co_await order->_setPaidLaterStatus();
    co_await sendOrderToKitchen(order);
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::postponePaymentForTakeoutOrderForDelivery(
    DeliveryWorker driver, Order order)
{
    if (!order || !order->restaurantOrder().is_take_out.value_or(false)) {
        co_return text("Only for takeout orders");
    }
    if (order->willBePaidLater()) {
        co_return text("Already was marked as postponed payment");
    }
    if (order->isDeliveryOrder()) {
        co_return text("Already was marked as delivery payment");
    }
    co_await order->_addDeliveryDriver(std::move(driver));
    co_await sendOrderToKitchen(order);
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::printOrderReceipt(
    Order order, bool printAllReturnOrders)
{
    if (!order) {
        co_return text("Qr not found");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (!order->isPaid()) {
        co_await printing().printRestaurantOrder(order);
        co_return done;
    }
    std::optional<QString> qr = order->qr();
    if (!qr && EInvoiceQr::isSecondStageActivated()) {
        if (!order->isSentToServer()) {
            co_await _syncOrdersWithServer(order);
            if (!self) {
                co_return done;
            }
        }
        auto fetched = std::make_shared<std::optional<QString>>();
        const std::function<void(const QString &)> onString
            = [fetched](const QString &value) { *fetched = value; };
        co_await restaurant().getQrCodeForOrder(onString, order->restaurantOrder().uuid.value_or(QString()));
        if (*fetched) {
            qr = *fetched;
            co_await order->_saveSecondStageQR(**fetched);
        }
    } else if (!qr) {
        qr = co_await order->generateFirstStageQR();
    }
    if (!self) {
        co_return done;
    }
    if (!qr) {
        co_return text("Qr not found");
    }
    co_await printing().printRestaurantOrder(order);
    if (!self) {
        co_return done;
    }
    if (printAllReturnOrders) {
        for (const ReturnOrder &returnOrder : std::as_const(order->returns)) {
            startDetached(
                ignoring(printReturnOrderReceipt(order, returnOrder)), QStringLiteral("credit note"));
        }
    }
    const auto deposits = order->insurances;
    for (const auto &deposit : deposits) {
        if (deposit->isPaid()) {
            co_await printing().printInsuranceReceipt(deposit->orderInsurance());
            if (!self) {
                co_return done;
            }
        }
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::printReturnOrderReceipt(
    Order order, ReturnOrder returnOrder)
{
    if (!order || !returnOrder) {
        co_return text("Qr not found");
    }
    QPointer<RestaurantOperationProvider> self(this);
    std::optional<QString> qr = returnOrder->qr();
    if (!qr && EInvoiceQr::isSecondStageActivated()) {
        if (!order->isSentToServer()) {
            co_await _syncOrdersWithServer(order);
            if (!self) {
                co_return done;
            }
        }
        auto fetched = std::make_shared<std::optional<QString>>();
        const std::function<void(const QString &)> onString
            = [fetched](const QString &value) { *fetched = value; };
        co_await restaurant().getQrCodeForOrder(
            onString, returnOrder->restaurantOrderReturn().uuid.value_or(QString()));
        if (*fetched) {
            qr = *fetched;
            co_await returnOrder->_saveSecondStageQR(**fetched);
        }
    } else if (!qr) {
        qr = co_await returnOrder->generateFirstStageQR();
    }
    if (!self) {
        co_return done;
    }
    if (!qr) {
        co_return text("Qr not found");
    }
    co_await printing().printRestaurantOrder(order, returnOrder);
    co_return done;
}

QCoro::Task<void> RestaurantOperationProvider::_syncOrdersWithServer(Order order)
{
    co_await uploads().sendOneOrderToServer(order);
    if (!order->insurances.isEmpty() && ServiceRegistry::current()) {
        uploads().sendAllInsuranceRecords();
    }
}

void RestaurantOperationProvider::_sendPaidOrderToClientScreen(const Order &order)
{
    service<CashierSideForClientScreenProvider>().sendOrderAfterPaymentToClientScreen(order);
}

QCoro::Task<void> RestaurantOperationProvider::_senOpenDrawerCommands(OpenDrawerReasons reason)
{
    co_await printing().senOpenDrawerCommands(reason);
}

void RestaurantOperationProvider::startDrawerKick(OpenDrawerReasons reason)
{
    startDetached(_senOpenDrawerCommands(reason), QStringLiteral("drawer kick"));
}

// ---- Gifts, coupons and customer data ---------------------------------------

QCoro::Task<bool> RestaurantOperationProvider::confirmGiftCode(QString code)
{
    const std::optional<QuovaGift> found = co_await restaurant().checkGift(code);
    if (!found) {
        co_return false;
    }
    const std::optional<QString> error = co_await restaurant().confirmGiftUsage(code);
    co_return !error.has_value();
}

QCoro::Task<bool> RestaurantOperationProvider::_checkGiftOnCheckOut(Order order)
{
    if (!order) {
        co_return false;
    }
    QHash<QString, bool> confirmedCodes;
    const auto lines = order->items;
    for (const Line &line : lines) {
        const RestaurantOrderItem &row = line->restaurantOrderItem();
        if (!row.gift_id || !row.gift_code) {
            continue;
        }
        const QString code = *row.gift_code;
        const bool confirmed
            = confirmedCodes.value(code, false) || row.gift_code_usage_was_confirmed.value_or(false);
        confirmedCodes.insert(code, confirmed);
        if (confirmed) {
            continue;
        }
        if (!co_await confirmGiftCode(code)) {
            co_return false;
        }
        confirmedCodes.insert(code, true);
        co_await line->_setConfirmGiftStatus();
    }
    if (order->hasMoneyGiftApplied() && !order->isGiftUsageWasConfirmed()) {
        const QString code = order->restaurantOrder().gift_code.value_or(QString());
        if (!co_await confirmGiftCode(code)) {
            co_return false;
        }
        co_await order->_setConfirmGiftStatus();
    }
    co_return true;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addGiftItemToOrder(
    Order order, QuovaGift gift)
{
    if (!gift.redeemedProduct && !gift.gift) {
        co_return text("Invalid Gift");
    }
    if (!order || !order->canAddItems()) {
        co_return text("Can't add items to this order");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (gift.gift) {
        const Gift card = *gift.gift;
        const bool productsCard = card.gift_card && card.gift_card->type() == GiftCardType::products;
        if (!productsCard) {
            if (order->giftId()) {
                co_return text("Only one gift card can be applied From this type.");
            }
            for (const Order &other : std::as_const(shiftOrders)) {
                if (other->giftId() && other->giftId() == card.id) {
                    co_return text("This gift card was used before");
                }
            }
            if (!co_await order->_applyMoneyGiftToOrder(card) || !self) {
                co_return text("Failed to apply gift");
            }
            sendOrdersToClientScreen();
            notifyListeners();
            co_return done;
        }
        const QList<GiftProduct> entries = card.gift_card->products.value_or(QList<GiftProduct>());
        for (const GiftProduct &entry : entries) {
            if (!self) {
                co_return done;
            }
            const auto product = entry.id ? restaurant().productById(*entry.id) : nullptr;
            co_await _applyGiftItem(card, card.gift_code.value_or(QString()), order, product,
                sizeOf(product, entry.product_size_id), std::nullopt);
        }
        co_return done;
    }
    const RedeemedProduct redeemed = *gift.redeemedProduct;
    const auto product = redeemed.product_id ? restaurant().productById(*redeemed.product_id) : nullptr;
    co_return co_await _applyGiftItem(std::nullopt, redeemed.code.value_or(QString()), order, product,
        sizeOf(product, redeemed.product_size_id), redeemed);
}

bool RestaurantOperationProvider::_giftWasUsedOnOrder(const Order &order, const QString &giftCode) const
{
    auto carries = [&giftCode](const Order &candidate) {
        for (const Line &line : std::as_const(candidate->items)) {
            const RestaurantOrderItem &row = line->restaurantOrderItem();
            if (row.gift_id && row.gift_code == giftCode) {
                return true;
            }
        }
        return false;
    };
    if (order && carries(order)) {
        return true;
    }
    return std::any_of(shiftOrders.cbegin(), shiftOrders.cend(), carries);
}

RestaurantOperationProvider::Result RestaurantOperationProvider::_applyGiftItem(std::optional<Gift> gift,
    QString giftCode, Order order, std::shared_ptr<Product> product, std::optional<ProductSize> size,
    std::optional<RedeemedProduct> redeemedProduct)
{
    if (!product) {
        co_return text("Error finding the product");
    }
    if (product->hasSizes() && !size) {
        co_return text("Failed to find product size locally");
    }
    if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, 1, size)) {
        co_return text("Product quantity is not enough");
    }
    if (_giftWasUsedOnOrder(order, giftCode)) {
        co_return text("Gift can't be used");
    }
    co_return co_await _addGiftItemToOrder(
        std::move(gift), std::move(order), std::move(product), std::move(size), std::move(redeemedProduct));
}

RestaurantOperationProvider::Result RestaurantOperationProvider::_addGiftItemToOrder(std::optional<Gift> gift,
    Order order, std::shared_ptr<Product> product, std::optional<ProductSize> size,
    std::optional<RedeemedProduct> redeemedProduct)
{
    if (!redeemedProduct && !gift) {
        co_return text("Must choose a gift");
    }
    if (!order || !order->canAddItems()) {
        co_return text("Can't add items to this order");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const bool added = co_await order->_addItemToOrder(std::move(gift), std::nullopt, std::move(product),
        std::move(size), 1, std::move(redeemedProduct), std::nullopt, std::nullopt);
    if (!added || !self) {
        co_return text("Failed to add item to order");
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

QCoro::Task<bool> RestaurantOperationProvider::addGiftFromClientScreen(
    QString code, std::optional<qint64> orderId)
{
    auto *time = findService<TimeProvider>();
    if (time && !time->isConnectedToServer) {
        co_return false;
    }
    QPointer<RestaurantOperationProvider> self(this);
    const std::optional<QuovaGift> gift = co_await restaurant().checkGift(code);
    if (!self || !gift) {
        co_return false;
    }
    if (!orderId) {
        co_await createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt);
        const Order active = self ? activeOrder() : nullptr;
        if (!active) {
            co_return false;
        }
        co_return !(co_await addGiftItemToOrder(active, *gift)).has_value();
    }
    const Order order = orderById(*orderId);
    if (!order) {
        co_return false;
    }
    setActiveOrder(order, false, true);
    co_return !(co_await addGiftItemToOrder(order, *gift)).has_value();
}

RestaurantOperationProvider::Result RestaurantOperationProvider::activateCoupon(
    std::optional<QString> code, Order order, std::optional<Coupon> coupon)
{
    if (!code && !coupon) {
        co_return text("Choose a Coupon");
    }
    if (!order || !order->canAddItems()) {
        co_return text("Can't apply coupon to this order");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (code) {
        coupon = co_await restaurant().checkCoupon(*code);
        if (!self) {
            co_return done;
        }
        if (!coupon) {
            co_return text("Coupon Not Found");
        }
    }
    if (!coupon->isValid()) {
        co_return text("Coupon is not valid");
    }
    if (!order->coupons.isEmpty()) {
        co_return text("No multiple coupons allowed");
    }
    if (!co_await order->applyCoupon(*coupon) || !self) {
        co_return text("Failed to apply coupon");
    }
    notifyListeners();
    sendOrdersToClientScreen();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addExpenditure(
    std::optional<Expenditure> expenditure, std::optional<QString> notes,
    std::optional<PaymentMethod> paymentMethod, QString reason, TaxGroup taxGroup, double amount)
{
    const std::optional<Shift> shift = OrderContext::current().openShift();
    if (!shift || !shift->id) {
        co_return text("No active shift");
    }
    if (!expenditure) {
        co_return text("Please complete the fields");
    }
    if (reason.isEmpty()) {
        co_return text("Must enter reason for withdrawal");
    }
    if (!(amount > 0)) {
        co_return text("Must enter a valid amount");
    }
    Withdrawal row;
    row.shiftId = shift->id;
    row.expenditure_id = expenditure->id;
    row.amount = amount;
    row.vat_rate = taxGroup.rate;
    row.payment_id = paymentMethod ? paymentMethod->id : std::nullopt;
    row.reason = reason;
    row.notes = notes;
    row.sent_to_server = false;
    QPointer<RestaurantOperationProvider> self(this);
    // Nothing is uploaded or opened for a withdrawal that was not stored.
    if (!co_await row.save() || !self) {
        co_return text("Failed to save withdrawal");
    }
    uploads().sendOneWithdrawalToServer(row);
    if (!paymentMethod || paymentMethod->type == 1) {
        startDrawerKick(OpenDrawerReasons::cashExpenditureWithdrawal);
    }
    notifyListeners();
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addPhoneNumberAndCustomerNameOnOrder(
    std::optional<QString> customerName, Order order, QString phoneNumber)
{
    QPointer<RestaurantOperationProvider> self(this);
    if (!order) {
        co_return text("Failed to add phone number and name");
    }
    const bool added = co_await order->_addPhoneNumberCustomerName(phoneNumber, customerName);
    if (!added || !self) {
        co_return text("Failed to add phone number and name");
    }
    if (order->isPaid()) {
        const QList<Order> paidOrders {order};
        startDetached(ignoring(uploads().sendCustomerDataOrdersToServer(paidOrders)),
            QStringLiteral("customer data upload"));
    }
    notifyListeners();
    co_return done;
}

QCoro::Task<void> RestaurantOperationProvider::onAddPhoneNumberOnOrderFromClientScreen(
    QString orderUuid, std::optional<QString> phoneNumber)
{
    if (!phoneNumber) {
        co_return;
    }
    for (const Order &order : std::as_const(shiftOrders)) {
        if (order->restaurantOrder().uuid == orderUuid) {
            // The display sends only the number: the name already taken stays.
            const std::optional<QString> name = order->restaurantOrder().client_name;
            co_await addPhoneNumberAndCustomerNameOnOrder(name, order, *phoneNumber);
            co_return;
        }
    }
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addPagerNumberOnOrder(
    qint64 pagerNumber, Order order)
{
    if (!order) {
        co_return text("Failed to add pager number");
    }
    const bool added = co_await order->_addPagerNumber(pagerNumber);
    if (!added) {
        co_return text("Failed to add pager number");
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addNotes(QString notes, Order order)
{
    if (order && order->isPaid()) {
        co_return text("Order is paid");
    }
    if (!order) {
        co_return text("Failed to add notes");
    }
    const bool added = co_await order->_addNotes(std::move(notes));
    if (!added) {
        co_return text("Failed to add notes");
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::clearNotes(Order order)
{
    if (order && order->isPaid()) {
        co_return text("Order is paid");
    }
    if (!order) {
        co_return text("Failed to add notes");
    }
    const bool cleared = co_await order->_clearNotes();
    if (!cleared) {
        co_return text("Failed to add notes");
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::createOrderFormOnlineOrder(
    OnlineOrder onlineOrder, std::optional<Table> table)
{
    if (!onlineOrder.isValidOrder()) {
        co_return text("Online order is invalid");
    }
    if (!onlineOrder.isValidQuantities()) {
        co_return text("Online order contains a product with not enough quantity");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const Order order = co_await RestaurantOrderController::_createFromOnlineOrder(onlineOrder, table);
    if (!self || !order) {
        co_return text("Failed to create order");
    }
    co_await order->_setPaidStatus(!onlineOrder.paid_at_cashier.value_or(false));
    if (onlineOrder.paid) {
        co_await order->_addPaymentOutSideSource(onlineOrder.payment_id, onlineOrder.final_amount);
    }
    for (const OnlineOrderItem &item : onlineOrder.online_order_items.value_or(QList<OnlineOrderItem>())) {
        co_await order->_addItemToOnlineOrder(item);
    }
    for (const Coupon &coupon : onlineOrder.coupons()) {
        co_await order->applyCouponForOnlineOrder(coupon);
    }
    if (!self) {
        co_return done;
    }
    shiftOrders.append(order);
    if (table) {
        _tablesProvider().addOrderToTable(order, *table);
    }
    activeOnlineOrder.reset();
    co_return co_await sendOrderToKitchen(order, false, false, true);
}
