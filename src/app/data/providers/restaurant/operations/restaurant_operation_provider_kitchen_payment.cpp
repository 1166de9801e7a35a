/*
 * Sends orders to the kitchen, settles their payment, prints receipts and books expenditures.
 * sendOrderToKitchen is the shared step: completePayment and both ways of postponing payment go
 * through it, and it also confirms open returns and cancels an order whose items were all taken
 * back. completePayment stores the payments first, marks the order paid, and lets kitchen, upload
 * and receipt follow. Work the caller needn't wait for, such as drawer kicks and kitchen tickets,
 * is started as named tasks in the provider's TaskScope. With the second e-invoice stage active, a
 * receipt without a stored QR string needs the upload first.
 */
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"

#include "data/models/coupon.h"
#include "data/models/delivery_worker.h"
#include "data/models/expenditure.h"
#include "data/models/near_pay_payment.h"
#include "data/models/order_insurance.h"
#include "data/models/payment_method.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/models/tax_group.h"
#include "data/models/withdrawal.h"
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
#include "data/providers/restaurant/operations/restaurant_operation_helpers.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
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

// ---- Kitchen and payment ---------------------------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::sendOrderToKitchen(
    Order order, bool checkGift, bool clearActiveOrderAfter, bool sendToServerAfter)
{
    if (!order) {
        co_return text("No items to be sent");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // completePayment passes false here, because it has confirmed the gifts itself before storing
    // the payment.
    if (checkGift) {
        const bool giftsConfirmed = co_await _checkGiftOnCheckOut(order);
        if (!self || !giftsConfirmed) {
            co_return text("Apply gift failed");
        }
    }
    if (order->items.isEmpty()) {
        co_return text("No items to be sent");
    }
    // The order is confirmed before its batch is written, and the batch decides whether the rest
    // runs: without one, no tickets, return confirmations or upload follow. completePayment
    // doesn't read this refusal, so a paid order with nothing new for the kitchen still gets its
    // receipt.
    co_await order->_confirmOrder();
    const bool batchWritten = co_await order->_sendItemsToKitchen();
    if (!self || !batchWritten) {
        co_return text("No items to be sent to kitchen");
    }

    const auto settings = restaurant().restaurantSettings();
    // Missing settings count as switched on, so tickets are printed unless the setting is known to
    // be off.
    if (!settings || settings->activate_kitchen_receipt) {
        TaskScope::of(this).start(
            printing().printKitchenReceipt(order), QStringLiteral("kitchen tickets of an order"));
    }
    // The kitchen displays are served whatever the ticket setting says.
    TaskScope::of(this).start(service<KdsProviderCashierSide>().sendOrderItemsToKdsDevices(),
        QStringLiteral("kitchen display send"));

    // Returns confirmed in this run are collected, because their credit notes are printed further
    // down, after the upload step. Returns that were confirmed earlier are passed over and get no
    // second note from here.
    QList<ReturnOrder> confirmedReturns;
    for (const ReturnOrder &returnOrder : std::as_const(order->returns)) {
        if (!returnOrder->isConfirmed()) {
            startDrawerKick(OpenDrawerReasons::orderCancel);
            TaskScope::of(this).start(
                ignoring(returnOrder->_confirmReturnOrder()), QStringLiteral("confirming a return"));
            confirmedReturns.append(returnOrder);
        }
    }
    if (!confirmedReturns.isEmpty()) {
        // A confirmed return is news for the back-end even when an upload
        // since its lines were taken back has marked the order sent.
        co_await order->setSentToServer();
        if (!self) {
            co_return done;
        }
    }

    // Both flags are needed: everythingReturned starts as true and is only disproved by a line, so
    // anyUpdateItems makes sure that at least one line was really changed.
    bool anyUpdateItems = false;
    bool everythingReturned = true;
    for (const Line &line : std::as_const(order->items)) {
        if (!line->allUpdateItems().isEmpty()) {
            anyUpdateItems = true;
        }
        // A line of 3 with 2 returned leaves 1 and keeps the order open; with 3 returned it leaves
        // 0 and doesn't stand in the way of cancelling.
        if (line->quantity() - line->returnedItemsQuantity() >= 1) {
            everythingReturned = false;
        }
    }
    // The isCanceled test keeps an order that cancelOrder has already cancelled from being
    // cancelled a second time when it passes through here.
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
            // No receipt below waits for a string from this upload, so it runs in the background.
            TaskScope::of(this).start(_syncOrdersWithServer(order), QStringLiteral("order upload"));
        }
    }
    // When the caller asked for no upload, printReturnOrderReceipt uploads the order itself if the
    // note still needs a fetched string.
    for (const ReturnOrder &returnOrder : std::as_const(confirmedReturns)) {
        TaskScope::of(this).start(
            ignoring(printReturnOrderReceipt(order, returnOrder)), QStringLiteral("credit note"));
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
    // An empty list of methods is accepted just for gift orders and delivery app orders; other
    // orders need at least one method.
    if (!isGiftOrder && !order->isDeliveryAppOrder() && paymentMethods.isEmpty()) {
        co_return text("Must choose a payment method");
    }
    // Stops a second payment before gifts are confirmed or any row is written.
    if (order->isPaid()) {
        co_return text("Already paid");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // Gifts come before the payment is stored, so a code that can't be confirmed leaves the order
    // unpaid.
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
    // Set once the payments are in, and before any receipt is started, since printOrderReceipt
    // chooses its path by isPaid().
    co_await order->_setPaidForUpload();
    co_await order->setSentToServer();
    // A copy of the list, as the loop suspends for each deposit.
    const auto deposits = order->insurances;
    for (const auto &deposit : deposits) {
        co_await deposit->_setPaidStatus();
    }
    // All three options are off: gifts were confirmed above, while the upload and the removal of
    // the active order follow below.
    co_await sendOrderToKitchen(order, false, false, false);
    if (!self) {
        co_return done;
    }
    // One method of type 1 is enough. A payment split between type 1 and type 4 opens the drawer,
    // one by type 4 alone doesn't.
    const bool anyCash = std::any_of(paymentMethods.cbegin(), paymentMethods.cend(),
        [](const PaymentMethod &method) { return method.type == 1; });
    if (anyCash) {
        startDrawerKick(OpenDrawerReasons::orderNew);
    }
    if (order->restaurantOrder().client_phone_number.value_or(QString()).isEmpty()) {
        _sendPaidOrderToClientScreen(order);
    }
    // Read before the QR is generated, so a change of the setting during that await doesn't alter
    // the choice below.
    const bool printNow = autoPrint();
    co_await order->generateFirstStageQR();
    if (!self) {
        co_return done;
    }
    // A receipt is printed here or in _syncThenPrintReceipt, not in both, because the two test the
    // stage in opposite ways. In the first stage the customer doesn't wait for the upload.
    if (printNow && !EInvoiceQr::isSecondStageActivated()) {
        TaskScope::of(this).start(ignoring(printOrderReceipt(order)), QStringLiteral("customer receipt"));
    }
    TaskScope::of(this).start(_syncThenPrintReceipt(order), QStringLiteral("paid order upload"));
    removeActiveOrder(order, false);
    notifyListeners();
    co_return done;
}

QCoro::Task<void> RestaurantOperationProvider::_syncThenPrintReceipt(Order order)
{
    QPointer<RestaurantOperationProvider> self(this);
    co_await _syncOrdersWithServer(order);
    // The setting is asked again here, since the upload may have taken a while.
    if (self && autoPrint() && EInvoiceQr::isSecondStageActivated()) {
        co_await printOrderReceipt(order);
    }
}

QCoro::Task<void> RestaurantOperationProvider::onReceiveOldPaymentOperationsFromClientScreen(
    QList<NearPayPayment> payments)
{
    // Settles open orders with card payments reported by the client screen. Each payment is
    // matched to an order by reference, must cover the amount due, and then goes through
    // completePayment like a payment at the till.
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
        for (const Order &candidate : std::as_const(m_shiftOrders)) {
            // Paid orders are left out, so a payment reported again after its order was settled
            // finds no match and is skipped.
            if (!candidate->isPaid() && candidate->restaurantOrder().global_uuid == reference) {
                order = candidate;
                break;
            }
        }
        if (!order) {
            continue;
        }
        // A missing amount counts as 0. With 80 due, 80 or 100 passes and 79.5 is skipped. The
        // negated comparison also skips a value that is not a number.
        const double paid = payment.amount.value_or(0);
        if (!(order->calculateReceipt().amountToPay <= paid)) {
            continue;
        }
        std::shared_ptr<PaymentMethod> nearPay;
        for (const auto &method : restaurant().paymentMethods()) {
            if (method && method->type == 4) {
                nearPay = method;
                break;
            }
        }
        // Without a method of type 4 no later payment could be booked either, so the whole loop
        // ends.
        if (!nearPay) {
            co_return;
        }
        // The payment's data goes into a copy, which leaves the shared method from restaurant()
        // unchanged for other payments.
        PaymentMethod method = *nearPay;
        method.nearPayCustomerReferenceNumber = reference;
        method.nearPayTransactionUuid = payment.transaction_uuid;
        method.inputtedAmount = paid;
        method.remainingAmount = 0;
        // Recorded before completePayment suspends, so code that reads the set during that await
        // already finds the reference.
        m_settledCardReferences.insert(*reference);
        setActiveOrder(order, false, false);
        const QList<PaymentMethod> methods {method};
        co_await completePayment(methods, order);
    }
}

RestaurantOperationProvider::Result RestaurantOperationProvider::postponePaymentForTakeoutOrder(Order order)
{
    // An order whose takeout flag is missing counts as not takeout.
    if (!order || !order->restaurantOrder().is_take_out.value_or(false)) {
        co_return text("Only for takeout orders");
    }
    // Postponed and delivery payment exclude each other, so both states are tested before either
    // is set.
    if (order->willBePaidLater()) {
        co_return text("Already was marked as postponed payment");
    }
    if (order->isDeliveryOrder()) {
        co_return text("Already was marked as delivery payment");
    }
    co_await order->_setPaidLaterStatus();
    // The answer of the kitchen step isn't passed on: the postponement stands even when there was
    // nothing to send.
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
    // The driver takes the place of the paid-later status in the other method, behind the same
    // guards. A refusal by the kitchen step doesn't undo the assignment.
    co_await order->_addDeliveryDriver(std::move(driver));
    co_await sendOrderToKitchen(order);
    co_return done;
}

QCoro::Task<void> RestaurantOperationProvider::_syncOrdersWithServer(Order order)
{
    co_await uploads().sendOneOrderToServer(order);
    // Insurance records follow the order and are not awaited, so a caller that waits for this
    // method waits for the order alone. The registry is tested because services may have been torn
    // down during the upload.
    if (!order->insurances.isEmpty() && ServiceRegistry::current()) {
        uploads().sendAllInsuranceRecords();
    }
}

void RestaurantOperationProvider::_sendPaidOrderToClientScreen(const Order &order)
{
    service<CashierSideForClientScreenProvider>().sendOrderAfterPaymentToClientScreen(order);
}

// ---- Receipts, the drawer and expenditures ---------------------------------

RestaurantOperationProvider::Result RestaurantOperationProvider::printOrderReceipt(
    Order order, bool printAllReturnOrders)
{
    if (!order) {
        co_return text("Qr not found");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // An unpaid order is printed without any QR string, so it skips the steps below.
    if (!order->isPaid()) {
        co_await printing().printRestaurantOrder(order);
        co_return done;
    }
    // A stored string is reused, so a reprint needs no upload or request.
    std::optional<QString> qr = order->qr();
    if (!qr && EInvoiceQr::isSecondStageActivated()) {
        // The string is asked for by the order's uuid, so an order not yet sent is uploaded first.
        if (!order->isSentToServer()) {
            co_await _syncOrdersWithServer(order);
            if (!self) {
                co_return done;
            }
        }
        // The callback shares ownership of the result, so it can still write to valid memory if it
        // runs after this coroutine has ended. An empty optional afterwards means that no string
        // arrived.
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
    // A paid order is not printed without a string.
    if (!qr) {
        co_return text("Qr not found");
    }
    co_await printing().printRestaurantOrder(order);
    if (!self) {
        co_return done;
    }
    if (printAllReturnOrders) {
        for (const ReturnOrder &returnOrder : std::as_const(order->returns)) {
            TaskScope::of(this).start(
                ignoring(printReturnOrderReceipt(order, returnOrder)), QStringLiteral("credit note"));
        }
    }
    const auto deposits = order->insurances;
    // Deposits are printed one after another, and unpaid ones are left out.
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

QCoro::Task<void> RestaurantOperationProvider::_senOpenDrawerCommands(OpenDrawerReasons reason)
{
    co_await printing().senOpenDrawerCommands(reason);
}

// Lets callers go on at once, without waiting for the printer that opens the drawer.
void RestaurantOperationProvider::startDrawerKick(OpenDrawerReasons reason)
{
    TaskScope::of(this).start(_senOpenDrawerCommands(reason), QStringLiteral("drawer kick"));
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addExpenditure(
    std::optional<Expenditure> expenditure, std::optional<QString> notes,
    std::optional<PaymentMethod> paymentMethod, QString reason, TaxGroup taxGroup, double amount)
{
    // The withdrawal is filed under the shift's id, so a shift without one is refused like no
    // shift at all.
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
    // Refuses zero, negative amounts and a value that is not a number, which a plain test for
    // amount <= 0 would let through.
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
    // Stored as unsent, because the upload starts only after the row has been saved.
    row.sent_to_server = false;
    QPointer<RestaurantOperationProvider> self(this);
    // Nothing is uploaded or opened for a withdrawal that was not stored.
    if (!co_await row.save() || !self) {
        co_return text("Failed to save withdrawal");
    }
    uploads().sendOneWithdrawalToServer(row);
    // An expenditure without a payment method is treated like type 1: the row keeps an empty
    // payment_id and the drawer opens.
    if (!paymentMethod || paymentMethod->type == 1) {
        startDrawerKick(OpenDrawerReasons::cashExpenditureWithdrawal);
    }
    notifyListeners();
    co_return done;
}
