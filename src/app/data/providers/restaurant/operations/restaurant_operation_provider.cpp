/*
 * Runs the cashier's actions on orders: an action is refused with a text when a precondition
 * fails, otherwise the order object makes its own change and, where the result is on view, the
 * customer display and the listeners are refreshed. Created and loaded orders join the shift list,
 * while the receipt tabs are a second list sharing the same objects, with an index for the active
 * one. The provider can be destroyed while a coroutine is suspended, so code that touches its
 * members after an await first tests a QPointer to itself. Orders are passed to coroutines by
 * value, which keeps them alive across the awaits.
 */
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"

#include "data/models/coupon.h"
#include "data/models/near_pay_payment.h"
#include "data/models/order_insurance.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/sales_channel.h"
#include "data/models/shift.h"
#include "data/models/withdrawal.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/operations/restaurant_operation_helpers.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;
using namespace RestaurantOperationHelpers;

namespace {
// The answer of an operation that succeeded.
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

// Answers null when no tab is open: the index then rests at 0, which is already past the end of
// the empty list. Callers have to expect that null.
RestaurantOperationProvider::Order RestaurantOperationProvider::activeOrder() const
{
    if (m_activeIndex >= 0 && m_activeIndex < m_openOrders.size()) {
        return m_openOrders.at(m_activeIndex);
    }
    return nullptr;
}

// ---- Tabs and order creation -----------------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::createNewOrderAndMakeItActive(
    OrderDiningType diningType, std::optional<SalesChannel> salesChannel, bool removeLastActiveOrder,
    std::optional<Table> table)
{
    // Checked before anything is created, so a refusal leaves no order behind.
    if (diningType == OrderDiningType::inHouse && !table) {
        co_return text("Must Choose a table");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const Order order = co_await RestaurantOrderController::_createLocalOrder(salesChannel, table);
    // The provider is tested first because the lines below write to its lists.
    if (!self || !order) {
        co_return text("Failed to create order");
    }
    m_shiftOrders.append(order);
    if (table) {
        _tablesProvider().addOrderToTable(order, *table);
    }
    // Called without notifying, so that listeners hear once, after the shift list, the table, the
    // tabs and the customer display all agree.
    setActiveOrder(order, removeLastActiveOrder, false);
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

// Makes the order's tab active, opening one at the end if it has none. By default the tab being
// left is not just closed: its order goes through removeActiveOrder, which starts deleting it.
// Pass false for removeLastActiveOrder to keep that tab and its order.
void RestaurantOperationProvider::setActiveOrder(const Order &order, bool removeLastActiveOrder, bool notify)
{
    m_activeOnlineOrder.reset();
    if (!order) {
        return;
    }
    const Order active = activeOrder();
    // Without this return, choosing the tab that is already active would discard its own order in
    // the next step.
    if (active == order) {
        return;
    }
    if (active && removeLastActiveOrder) {
        removeActiveOrder(active, false);
    }
    // Looked up only after the removal above, which shifts the positions. With tabs A, B, C and B
    // active, choosing C first leaves A, C with index 0; C is then found at 1 and the index
    // becomes 1.
    const qsizetype position = m_openOrders.indexOf(order);
    if (position >= 0) {
        m_activeIndex = int(position);
    } else {
        m_openOrders.append(order);
        m_activeIndex = int(m_openOrders.size() - 1);
    }
    if (notify) {
        notifyListeners();
    }
}

// Closes the active tab and starts deleting its order; for an order that is not the active one it
// does nothing beyond dropping the shown online order. The tab goes at once, while the deletion
// finishes later and may still be refused.
void RestaurantOperationProvider::removeActiveOrder(const Order &order, bool notify)
{
    m_activeOnlineOrder.reset();
    const Order active = activeOrder();
    if (!order || active != order) {
        return;
    }
    m_openOrders.removeAt(m_activeIndex);
    // The tab to the left becomes active, or the new first one if the first was closed. From A, B,
    // C with C active the index goes from 2 to 1, which is B; with A active it stays 0, which is
    // now B.
    m_activeIndex = std::max(0, m_activeIndex - 1);
    // Not awaited, because this method is no coroutine. The task holds its own pointer to the
    // order, so the order outlives its removal from the tabs.
    TaskScope::of(this).start(ignoring(_deleteOrder(order)), QStringLiteral("discarding an unused order"));
    deActivateReturnItemsOnOrder(order.get());
    sendOrdersToClientScreen();
    if (notify) {
        notifyListeners();
    }
}

// Asks the order to delete itself and then brings the lists in line. The tab closes whatever the
// answer, but an order that was not deleted stays on its table and in the shift list, since it
// still exists.
QCoro::Task<bool> RestaurantOperationProvider::_deleteOrder(Order order)
{
    QPointer<RestaurantOperationProvider> self(this);
    const bool deleted = co_await order->_deleteOrder();
    if (!self) {
        co_return deleted;
    }
    // Compared before the tab is removed, because afterwards the index would already point at
    // another order. If the order was closed through removeActiveOrder its tab is gone by now and
    // the index is left alone.
    if (activeOrder() == order) {
        m_activeIndex = 0;
    }
    m_openOrders.removeAll(order);
    if (deleted) {
        _tablesProvider().deleteOrderFromTable(order);
        m_shiftOrders.removeAll(order);
    }
    co_return deleted;
}

// Leaves the tabs and their index untouched, so the previous tab is still there once the online
// order is cleared. While one is set, addProductToOrder refuses every product.
void RestaurantOperationProvider::setActiveOnlineOrder(OnlineOrder onlineOrder)
{
    m_activeOnlineOrder = std::move(onlineOrder);
    notifyListeners();
}

void RestaurantOperationProvider::clearActiveNotAcceptedOnlineOrder(bool notify)
{
    m_activeOnlineOrder.reset();
    if (notify) {
        notifyListeners();
    }
}

RestaurantOperationProvider::Result RestaurantOperationProvider::createOrderFormOnlineOrder(
    OnlineOrder onlineOrder, std::optional<Table> table)
{
    // Both checks come before the local order is created, so an online order that fails them
    // leaves nothing to undo.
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
    // A missing paid_at_cashier counts as false, so the order is given true; it gets false only
    // when the flag is present and set.
    co_await order->_setPaidStatus(!onlineOrder.paid_at_cashier.value_or(false));
    // Money already collected online is recorded as a payment from an outside source, under the
    // online order's payment id and for its final amount.
    if (onlineOrder.paid) {
        co_await order->_addPaymentOutSideSource(onlineOrder.payment_id, onlineOrder.final_amount);
    }
    for (const OnlineOrderItem &item : onlineOrder.online_order_items.value_or(QList<OnlineOrderItem>())) {
        co_await order->_addItemToOnlineOrder(item);
    }
    for (const Coupon &coupon : onlineOrder.coupons()) {
        co_await order->applyCouponForOnlineOrder(coupon);
    }
    // Tested only here because the steps above work on the order alone; from this point on the
    // provider's own lists are written.
    if (!self) {
        co_return done;
    }
    // The order joins the shift list and, if given, its table, but no receipt tab is opened for
    // it.
    m_shiftOrders.append(order);
    if (table) {
        _tablesProvider().addOrderToTable(order, *table);
    }
    m_activeOnlineOrder.reset();
    // Sent without the gift check and without clearing the active order, as this order never
    // became the active one. The answer of the kitchen step is the answer of the whole operation,
    // so a failure text can come back although the order already exists in the shift list.
    co_return co_await sendOrderToKitchen(order, false, false, true);
}

// ---- The shift's orders ----------------------------------------------------

QCoro::Task<void> RestaurantOperationProvider::loadOrderInShift()
{
    // Emptied before the read, so that without an open shift the list ends up empty rather than
    // keeping the orders of an earlier one.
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
    m_shiftOrders.append(orders);
    // Started once the list is filled, since the repair also writes the new numbers into the held
    // orders. It is not awaited: its pauses would hold up the caller by about a second for each
    // row after the first.
    TaskScope::of(this).start(_fixOrdersUuid(), QStringLiteral("repairing invoice numbers"));
}

QCoro::Task<QList<RestaurantOperationProvider::Order>> RestaurantOperationProvider::loadOrders(Shift shift)
{
    QList<Order> orders;
    // A shift without an id has no rows to look for, so the answer is an empty list, the same as
    // for a shift without orders.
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
    // The only filter is the missing number, so rows of earlier shifts are repaired too, not just
    // those of the open one.
    query.uuid().isNull();
    const QList<RestaurantOrder> rows = co_await query.toList();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The first row needs no wait. With three rows and the default of 1 s there are two
        // pauses, so the numbers are made from three different seconds.
        if (i > 0) {
            // One second apart, so that no two repaired numbers share a second.
            co_await ClockTimer::pause(NamedPeriods::get(QStringLiteral("invoiceNumberRepairPause"), 1s));
        }
        // Repeated for each row, since the provider can go away during any pause or save; rows not
        // reached keep their null number and are found again by the next run.
        if (!self) {
            co_return;
        }
        auto row = std::make_shared<RestaurantOrder>(rows.at(i));
        // Made from the current moment and not from the order's own time, which is why the spacing
        // of the loop is enough to keep the numbers apart.
        const QString number = OrderIdentifiers::_createOrderUUID(false, TimeProvider::currentUTCMoment());
        row->uuid = number;
        // The held order gets the number too: its next save writes its whole row.
        for (const Order &order : std::as_const(m_shiftOrders)) {
            if (order->_order.id == row->id) {
                order->_order.uuid = number;
            }
        }
        co_await row->save();
    }
}

// Clears the shift list only. Open tabs hold their own pointers, so their orders stay alive and
// usable.
void RestaurantOperationProvider::clearOrders()
{
    m_shiftOrders.clear();
}

// Searches the shift list, not the tabs, and answers null when no order has the id.
RestaurantOperationProvider::Order RestaurantOperationProvider::orderById(qint64 id) const
{
    for (const Order &order : m_shiftOrders) {
        if (order->restaurantOrder().id == id) {
            return order;
        }
    }
    return nullptr;
}

// ---- Lines -----------------------------------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::addProductToOrder(
    std::optional<QString> notes, Order order, std::shared_ptr<Product> product,
    std::optional<ProductSize> size, qint64 quantity, Options options, std::optional<qint64> weightInGrams)
{
    // The tests run from the order to the product to the stock, and the first that fails gives the
    // text. All of them come before the first await, so a refusal changes nothing.
    if (m_activeOnlineOrder) {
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
        // A chosen size decides with its own channels and the product's are then ignored. A
        // missing list counts as available on no channel; an order without a sales channel skips
        // the test altogether.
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
        // Asks for one unit only, because the units already on the line are counted as used. A
        // line without a product has no stock to check.
        if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, 1, line->productSize())) {
            co_return text("Product Quantity is not enough");
        }
    }
    QPointer<RestaurantOperationProvider> self(this);
    // The await stands first, so the provider is tested after the suspension and not before it.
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
    // Zero and negative counts are refused, so a decrease cannot be turned into an increase that
    // skips the stock check.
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
    // The stock is corrected below only after the line is really gone; a refused deletion must not
    // free units that are still on the order.
    if (!co_await order->_deleteItemFromOrder(line) || !self) {
        co_return text("delete item failed");
    }
    if (product && units != 0) {
        // A negative use returns units: deleting a line of 3 books -3. The size goes along so that
        // the units return to where they were taken from.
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
    // A line the kitchen already has is closed to changes of size, options and quantity alike.
    if (line->isSentToKitchen()) {
        co_return text("already sent to kitchen");
    }
    if (const auto product = line->product()) {
        const qint64 current = line->quantity();
        if (quantity > current) {
            const std::optional<qint64> newSizeId = size ? size->id : std::nullopt;
            // Two missing sizes also count as the same, which covers products without sizes.
            const bool sameSize = newSizeId == line->restaurantOrderItem().size_id;
            // With the size unchanged, only the extra units are needed; another size has to supply
            // them all. Raising a line from 2 to 5 asks for 3 in the same size, but for 5 in a
            // different one.
            const qint64 wanted = sameSize ? quantity - current : quantity;
            if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, wanted, size)) {
                co_return text("Product quantity is not enough");
            }
        }
    }
    QPointer<RestaurantOperationProvider> self(this);
    // Missing options are handed on as an empty list, so the order cannot tell "none given" from
    // "none chosen".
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
    // The four refusals are tested in this order, so an online order that is also paid is reported
    // as online.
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
    // The direction follows from the order's present state: one that is not at a table needs a
    // table and moves there, one that is becomes take-out and the table argument is not read.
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

// Changes the order alone. The tables provider is not updated and no listener is notified here, so
// a caller that needs either has to do it, as switchOrderType does for its own move to a table.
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

// ---- Customer data on the order --------------------------------------------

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
    // For a paid order the customer data is also sent to the server on its own. The upload is not
    // awaited, so its failure does not show in the answer; for an unpaid order nothing is sent
    // from here.
    if (order->isPaid()) {
        const QList<Order> paidOrders {order};
        TaskScope::of(this).start(ignoring(uploads().sendCustomerDataOrdersToServer(paidOrders)),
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
    // The list may change while the call below is suspended, so the loop must not go on after it:
    // the return right behind the await keeps the iterator from being used again. A number that
    // matches no order is dropped silently.
    for (const Order &order : std::as_const(m_shiftOrders)) {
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
    // Nothing of the provider is used after this await, so no QPointer is needed; the listeners
    // are not notified either.
    const bool added = co_await order->_addPagerNumber(pagerNumber);
    if (!added) {
        co_return text("Failed to add pager number");
    }
    co_return done;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addNotes(QString notes, Order order)
{
    // The null test inside this condition lets a missing order fall through to the failure text
    // below. Notes are fixed once the order is paid.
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

// Follows the rules of addNotes and answers with the same texts, so the text alone does not tell a
// caller which of the two failed.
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
