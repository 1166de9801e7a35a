/*
 * Uploads orders, customer data, withdrawals, drawer records, deposits and deposit refunds, and
 * marks a record as sent once the back-end has accepted it. Sweeps collect the unsent rows; single
 * uploads join the same path. That path runs through _uploadStep, which holds the records' keys in
 * m_inFlight so that a saved record is not in two uploads at once, and then calls a step that
 * checks the state again, posts and sets the flag. A returned text says why nothing was sent or
 * what failed. The provider can be destroyed during a wait, so self is tested before members are
 * used again.
 */
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"

#include "common_functionality_framework/api_controller_helpers.h"
#include "data/models/insurance.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/sync/upload_documents.h"
#include "data/providers/time/time_provider.h"
#include "logic/copy_of.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/named_periods.h"
#include "logic/task_queue.h"
#include "logic/task_scope.h"

#include <QPointer>

#include <utility>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds sendOrderDataTimeout()
{
    return NamedPeriods::limit(QStringLiteral("sendOrderDataTimeout"), 50s);
}

std::chrono::milliseconds ordersQueueDelay()
{
    return NamedPeriods::get(QStringLiteral("ordersUploadQueueDelay"), 1s);
}

std::chrono::milliseconds uploadQueueDelay()
{
    return NamedPeriods::get(QStringLiteral("uploadQueueDelay"), 2s);
}

// The kind keeps ids of different tables apart in the one in-flight set: order 7 is "order:7" and
// refund 7 is "refund:7".
QString recordKey(const char *kind, qint64 id)
{
    return QStringLiteral("%1:%2").arg(QLatin1String(kind)).arg(id);
}

// Returned as results, not thrown: with the first two, the call itself has posted nothing.
const QString alreadyRunning = QStringLiteral("Upload already running");
const QString sentAlready = QStringLiteral("Sent already");
const QString insuranceFailure = QStringLiteral("Error sending insurance");

// Adapts an upload to places that take a task without a result. The text is dropped, since queued
// and detached uploads have no caller to read it. The task is taken by value so that it lives in
// this frame until it has finished.
QCoro::Task<void> ignoreResult(QCoro::Task<std::optional<QString>> task)
{
    co_await std::move(task);
}

// A queued function has to return a task even when the provider is gone; this is the empty one.
QCoro::Task<void> nothing()
{
    co_return;
}

// Initialiser lists are built here, outside the coroutines: GCC 12 mishandles
// their backing arrays in a coroutine frame.
Json orderIdAttributes(const std::optional<qint64> &id)
{
    // An order without an id is logged with an explicit null instead of a missing entry.
    return Json {{"orderId", id ? Json(*id) : Json()}};
}

Json refundAttributes(qint64 id)
{
    return Json {{"refundId", id}};
}

Json invoiceQuery(const QString &invoiceNumber)
{
    return Json {{"invoice", JsonText::toStd(invoiceNumber)}};
}

QStringList oneKey(const QString &key)
{
    QStringList keys;
    keys.append(key);
    return keys;
}

// Rows of several shifts, made into items and grouped by shift in the order
// the shifts first appear.
template<class Row, class Make> auto groupedByShift(const QList<Row> &rows, Make make)
{
    using Item = decltype(make(rows.first()));
    // The two lists run in parallel: the shift at position i owns the group at position i. Rows of
    // shifts 4, 5, 4 give two groups, the first with both rows of shift 4. Rows without a shift
    // share one group, because two empty optionals compare equal.
    QList<std::optional<qint64>> shifts;
    QList<QList<Item>> groups;
    for (const Row &row : rows) {
        const qsizetype at = shifts.indexOf(row.shiftId);
        if (at < 0) {
            shifts.append(row.shiftId);
            groups.append({make(row)});
        } else {
            groups[at].append(make(row));
        }
    }
    return groups;
}

// A sweep replaces the previous sweep's queue (its waiting tasks are
// cancelled) with one task per item.
template<class Item, class Send>
void replaceQueue(std::unique_ptr<TaskQueue> &slot, std::unique_ptr<TaskQueue> fresh,
    const QList<Item> &items, const Send &send)
{
    if (slot) {
        slot->cancel();
    }
    slot = std::move(fresh);
    for (const Item &item : items) {
        // The item is captured by value because the task runs after the sweep's list is gone. The
        // lambda only calls send and hands on its task; it is not a coroutine itself, so no
        // capture is read after a suspension. The upload coroutines take their arguments by value
        // for the same reason.
        TaskQueue::Work work = [send, item]() -> QCoro::Task<void> { return send(item); };
        slot->add(std::move(work));
    }
}

} // namespace

// Holds records as in flight for one upload; lets them go, and tells the
// uploads waiting for them, when the upload ends however it ends.
class RestaurantSyncProvider::InFlight
{
public:
    // Inserts the keys without testing whether they are free. _uploadStep has to do that just
    // before, with no suspension in between, because the set does not count holders and the first
    // release would free a key for both.
    InFlight(RestaurantSyncProvider *owner, QStringList keys)
        : m_owner(owner)
        , m_keys(std::move(keys))
    {
        for (const QString &key : std::as_const(m_keys)) {
            owner->m_inFlight.insert(key);
        }
    }
    ~InFlight()
    {
        // The frame of a suspended upload can outlive the provider, and then there is no set left
        // to clear.
        if (!m_owner) {
            return;
        }
        // The keys go before the waiters are woken: each waiter tests the set again and would
        // otherwise go back to waiting.
        for (const QString &key : std::as_const(m_keys)) {
            m_owner->m_inFlight.remove(key);
        }
        // Each waiting upload is resumed once, after this one has unwound.
        m_owner->m_inFlightWaiters.wakeAll();
    }
    // A copy would release the keys a second time, possibly while the upload is still running.
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

private:
    QPointer<RestaurantSyncProvider> m_owner;
    QStringList m_keys;
};

RestaurantSyncProvider::RestaurantSyncProvider(QObject *parent)
    : MainApiController(parent)
    // The order operations hold the open shift's orders.
    , m_shiftOrdersSource([] {
        // Looked up on each call and not at construction, so this provider can be built before the
        // order operations. Without them no order counts as held in memory.
        const auto *operations = findService<RestaurantOperationProvider>();
        return operations ? operations->shiftOrders() : QList<OrderPtr>();
    })
{ }

RestaurantSyncProvider::~RestaurantSyncProvider() = default;

void RestaurantSyncProvider::setShiftOrdersSource(ShiftOrdersSource source)
{
    m_shiftOrdersSource = std::move(source);
}

// An empty source means that no orders are in memory; _liveOrder then hands back what it was
// given.
QList<RestaurantSyncProvider::OrderPtr> RestaurantSyncProvider::_shiftOrders() const
{
    if (!m_shiftOrdersSource) {
        return {};
    }
    return m_shiftOrdersSource();
}

// Swaps an order for the object with the same id in the shift's list, so that flags are read from
// and set on the object in use and not on a separate copy from the database. A null order, one
// without an id and one not in the list come back unchanged.
RestaurantSyncProvider::OrderPtr RestaurantSyncProvider::_liveOrder(const OrderPtr &order) const
{
    if (!order || !order->restaurantOrder().id) {
        return order;
    }
    const auto id = order->restaurantOrder().id;
    for (const auto &held : _shiftOrders()) {
        if (held && held->restaurantOrder().id == id) {
            return held;
        }
    }
    return order;
}

// Compares objects, not ids. _sendOrderNow passes the result of _liveOrder, so false there means
// that the order is only a copy whose flags may be out of date.
bool RestaurantSyncProvider::_isHeldInMemory(const OrderPtr &order) const
{
    for (const auto &held : _shiftOrders()) {
        if (held == order) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<TaskQueue> RestaurantSyncProvider::_createQueue(
    int parallel, std::optional<std::chrono::milliseconds> delay)
{
    return std::make_unique<TaskQueue>(parallel, delay.value_or(uploadQueueDelay()));
}

// The queues account for tasks that wait their turn, m_inFlight for uploads started outside a
// queue. A queue pointer is null until a sweep has created one.
bool RestaurantSyncProvider::isIdle() const
{
    for (const auto *queue :
        {&m_ordersQueue, &m_withdrawalsQueue, &m_drawerRecordsQueue, &m_depositsQueue, &m_refundsQueue}) {
        if (*queue && !(*queue)->isIdle()) {
            return false;
        }
    }
    return m_inFlight.isEmpty();
}

// Deposit 42 gives "returnPot/42"; without an id the path ends at the slash. _postInsuranceRefund
// calls this only once the id is known.
QString RestaurantSyncProvider::_refundInsuranceApiLink(std::optional<qint64> serverInsuranceId)
{
    return QStringLiteral("returnPot/")
        + (serverInsuranceId ? QString::number(*serverInsuranceId) : QString());
}

// Tries the shift already loaded with the row, then the cache, then the database. A cached shift
// is returned without reading its row again. A shift that was not found is not cached, so the next
// call looks for it once more.
QCoro::Task<std::optional<Shift>> RestaurantSyncProvider::_shiftOf(
    std::optional<qint64> shiftId, std::shared_ptr<Shift> loaded)
{
    // Copies: the row's loaded shift and the cache stay as they are.
    if (loaded) {
        co_return copyOf(*loaded);
    }
    if (!shiftId) {
        co_return std::nullopt;
    }
    if (const auto cached = m_shifts.constFind(*shiftId); cached != m_shifts.constEnd()) {
        co_return copyOf(*cached);
    }
    QPointer<RestaurantSyncProvider> self(this);
    std::optional<Shift> read = co_await Shift().getById(shiftId);
    // Only the cache needs the provider; the shift just read is returned even if the provider is
    // gone.
    if (self && read) {
        m_shifts.insert(*shiftId, *read);
    }
    co_return read;
}

// ---- sweeps ----

void RestaurantSyncProvider::syncAllDataToServer()
{
    // The sweeps are started without waiting for one another, so a refund can come up before its
    // deposit has been uploaded. _postInsuranceRefund deals with that by keeping the refund back.
    TaskScope::of(this).start(_sendAllOrdersToServer(), QStringLiteral("the order upload sweep"));
    TaskScope::of(this).start(_sendAllWithdrawalsToServer(), QStringLiteral("the withdrawal upload sweep"));
    TaskScope::of(this).start(_sendAllDrawerRecord(), QStringLiteral("the drawer record upload sweep"));
    TaskScope::of(this).start(_sendAllInsuranceRecords(), QStringLiteral("the deposit upload sweep"));
    TaskScope::of(this).start(_sendAllInsuranceRefunds(), QStringLiteral("the deposit refund upload sweep"));
}

void RestaurantSyncProvider::sendAllInsuranceRecords()
{
    TaskScope::of(this).start(_sendAllInsuranceRecords(), QStringLiteral("the deposit upload sweep"));
}

void RestaurantSyncProvider::sendAllInsuranceRefunds()
{
    TaskScope::of(this).start(_sendAllInsuranceRefunds(), QStringLiteral("the deposit refund upload sweep"));
}

// Customer data of uploaded orders goes out directly, while unsent orders pass one at a time
// through m_ordersQueue. The queue also marks the newest sweep: one that finds a different queue
// in place after its database read stops adding orders.
QCoro::Task<void> RestaurantSyncProvider::_sendAllOrdersToServer()
{
    QPointer<RestaurantSyncProvider> self(this);

    // Customer data of orders already uploaded, one request per shift.
    const QList<RestaurantOrder> customerRows = co_await RestaurantOrder::customerDataToUpload();
    if (!self) {
        co_return;
    }
    const auto groups = groupedByShift(customerRows, [this](const RestaurantOrder &row) {
        // Where the order is held in memory, its current customer data is sent and not the values
        // of the row just read.
        return _liveOrder(RestaurantOrderController::loadFromOldOrder(row));
    });
    for (const auto &group : groups) {
        // The true marks the call as part of a sweep, which makes _sendCustomerData leave out
        // orders whose own upload is running.
        TaskScope::of(this).start(
            ignoreResult(_sendCustomerData(group, true)), QStringLiteral("a customer data upload"));
    }

    if (m_ordersQueue) {
        m_ordersQueue->cancel();
    }
    m_ordersQueue = _createQueue(1, ordersQueueDelay());
    // This pointer does not own the queue. It may be used only while m_ordersQueue still holds the
    // same one, which is why that is tested after the next wait, before more orders are added.
    TaskQueue *queue = m_ordersQueue.get();
    auto enqueue = [self, queue](const OrderPtr &order) {
        TaskQueue::Work work = [self, order]() -> QCoro::Task<void> {
            // self is tested when the task starts, which can be long after it was queued.
            return self ? ignoreResult(self->_sendOrdersToServer(order, true)) : nothing();
        };
        queue->add(std::move(work));
    };

    // The orders held in memory first, then those found only in the database.
    QList<qint64> queuedIds;
    for (const auto &order : _shiftOrders()) {
        if (order && order->isConfirmed() && !order->isSentToServer()) {
            enqueue(order);
            // The ids go to the database read below so that an order queued from memory is not
            // queued again from its row. An order without an id has no row to exclude.
            if (order->restaurantOrder().id) {
                queuedIds.append(*order->restaurantOrder().id);
            }
        }
    }
    const QList<RestaurantOrder> stored = co_await RestaurantOrder::confirmedNotSent(queuedIds);
    if (!self || m_ordersQueue.get() != queue) {
        // A newer sweep has taken over.
        co_return;
    }
    for (const RestaurantOrder &row : stored) {
        enqueue(RestaurantOrderController::loadFromOldOrder(row));
    }
}

QCoro::Task<void> RestaurantSyncProvider::_sendAllWithdrawalsToServer()
{
    QPointer<RestaurantSyncProvider> self(this);
    // Every shift's unsent withdrawals, so that none recorded before the
    // active shift is left behind.
    auto query = Withdrawal().select();
    query.sent_to_server().equals(false);
    const QList<Withdrawal> rows = co_await query.toList(false, true);
    // With nothing to send the earlier queue is left alone, and the tasks still waiting in it go
    // on.
    if (!self || rows.isEmpty()) {
        co_return;
    }
    replaceQueue(m_withdrawalsQueue, _createQueue(), rows, [self](const Withdrawal &row) {
        return self ? ignoreResult(self->_sendWithdrawalsToServer(row)) : nothing();
    });
}

QCoro::Task<void> RestaurantSyncProvider::_sendAllDrawerRecord()
{
    QPointer<RestaurantSyncProvider> self(this);
    const QList<DrawerRecord> rows = co_await DrawerRecord::toUpload();
    if (!self) {
        co_return;
    }
    const auto groups = groupedByShift(rows, [](const DrawerRecord &row) { return row; });
    // Reached even with no groups: the earlier queue is then cancelled and replaced by an empty
    // one. One task sends all records of a shift in a single request.
    replaceQueue(m_drawerRecordsQueue, _createQueue(), groups, [self](const QList<DrawerRecord> &group) {
        return self ? ignoreResult(self->_sendDrawerRecordsToServer(group)) : nothing();
    });
}

QCoro::Task<void> RestaurantSyncProvider::_sendAllInsuranceRecords()
{
    QPointer<RestaurantSyncProvider> self(this);
    const QList<OrderInsurance> rows = co_await OrderInsurance::toUpload();
    if (!self || rows.isEmpty()) {
        co_return;
    }
    replaceQueue(m_depositsQueue, _createQueue(), rows, [self](const OrderInsurance &row) {
        return self ? ignoreResult(self->_sendInsuranceToServer(row)) : nothing();
    });
}

QCoro::Task<void> RestaurantSyncProvider::_sendAllInsuranceRefunds()
{
    QPointer<RestaurantSyncProvider> self(this);
    const QList<OrderInsuranceRefund> rows = co_await OrderInsuranceRefund::toUpload();
    if (!self || rows.isEmpty()) {
        co_return;
    }
    replaceQueue(m_refundsQueue, _createQueue(), rows, [self](const OrderInsuranceRefund &row) {
        return self ? ignoreResult(self->_sendInsuranceRefundToServer(row)) : nothing();
    });
}

// ---- the upload step ----

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_uploadStep(
    QStringList keys, WhenInFlight rule, UploadWork work)
{
    // Runs the work while all its keys are held. Under the skip rule one busy key ends the call;
    // otherwise it waits until none is busy. If order:2 is uploading, a call for order:1 and
    // order:2 takes neither until both are free, so two calls cannot block each other by holding
    // one key each. An empty list of keys passes straight through.
    QPointer<RestaurantSyncProvider> self(this);
    // The reference to keys stays valid across the waits because the parameter lives in the
    // coroutine frame.
    auto anyInFlight = [this, &keys] {
        for (const QString &key : std::as_const(keys)) {
            if (m_inFlight.contains(key)) {
                return true;
            }
        }
        return false;
    };
    if (rule == WhenInFlight::skip && anyInFlight()) {
        co_return alreadyRunning;
    }
    // A loop and not a single test: all waiters are woken together, and another one may have taken
    // a key first. Nothing suspends between the last test and the taking of the keys.
    while (anyInFlight()) {
        co_await m_inFlightWaiters.wait();
        if (!self) {
            co_return std::nullopt;
        }
    }
    // Lives in this frame until the work has been awaited, so the keys are released after success,
    // failure or an exception alike. Handing the task on without awaiting it would release them
    // too early.
    InFlight inFlight(this, keys);
    co_return co_await work();
}

// Reads the row again, because an upload may have finished since the sweep collected it. A missing
// row and a sent one both give nullopt, which the callers report as sentAlready; an unset flag
// counts as unsent. The member pointer lets one body serve tables whose flags have different
// names.
template<class Row>
QCoro::Task<std::optional<Row>> RestaurantSyncProvider::_unsentRow(
    qint64 id, std::optional<bool> Row::*sentFlag)
{
    std::optional<Row> fresh = co_await Row().getById(id);
    if (!fresh || ((*fresh).*sentFlag).value_or(false)) {
        co_return std::nullopt;
    }
    co_return fresh;
}

// ---- single uploads ----

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::sendOneOrderToServer(OrderPtr order)
{
    // A direct call waits for a running upload of the same order instead of giving up. The flags
    // are tested again afterwards, so it can end with sentAlready without posting anything.
    co_return co_await _sendOrdersToServer(std::move(order), false);
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendOrdersToServer(
    OrderPtr order, bool fromQueue)
{
    if (!order) {
        co_return QStringLiteral("No order");
    }
    const std::optional<qint64> id = order->restaurantOrder().id;
    QStringList keys;
    // An order without an id has no key: it waits for no other upload, and no other upload waits
    // for it.
    if (id) {
        keys.append(recordKey("order", *id));
    }
    UploadWork work = [this, order, id]() { return _sendOrderNow(order, id); };
    ;
    co_return co_await _uploadStep(
        keys, fromQueue ? WhenInFlight::skip : WhenInFlight::wait, std::move(work));
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::sendCustomerDataOrdersToServer(
    QList<OrderPtr> orders)
{
    co_return co_await _sendCustomerData(std::move(orders), false);
}

// Sends all the orders in one request under the shift of the first one, so the caller has to pass
// orders of a single shift. The sweep ensures this by grouping them.
QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendCustomerData(
    QList<OrderPtr> orders, bool fromSweep)
{
    // Nulls go first because everything below dereferences the orders without a test.
    orders.removeAll(nullptr);
    if (fromSweep) {
        // An order whose upload is running carries its customer data itself.
        QList<OrderPtr> free;
        for (const auto &order : std::as_const(orders)) {
            const auto id = order->restaurantOrder().id;
            if (!id || !m_inFlight.contains(recordKey("order", *id))) {
                free.append(order);
            }
        }
        orders = free;
    }
    if (orders.isEmpty()) {
        co_return QStringLiteral("No orders");
    }
    QStringList keys;
    for (const auto &order : std::as_const(orders)) {
        if (const auto id = order->restaurantOrder().id) {
            keys.append(recordKey("order", *id));
        }
    }
    // Taken together once none of them is in flight.
    UploadWork work = [this, orders]() { return _sendCustomerDataNow(orders); };
    ;
    co_return co_await _uploadStep(keys, WhenInFlight::wait, std::move(work));
}

void RestaurantSyncProvider::sendOneWithdrawalToServer(Withdrawal withdrawal)
{
    // Nobody waits for the outcome. After a failure sent_to_server is left as it was, so an unsent
    // row is found again by the next withdrawal sweep.
    TaskScope::of(this).start(
        ignoreResult(_sendWithdrawalsToServer(std::move(withdrawal))), QStringLiteral("a withdrawal upload"));
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendWithdrawalsToServer(Withdrawal withdrawal)
{
    // The id is needed both for the key and for reading the row again before it is posted.
    if (!withdrawal.id) {
        co_return QStringLiteral("Withdrawal not saved");
    }
    const QString key = recordKey("withdrawal", *withdrawal.id);
    UploadWork work = [this, withdrawal]() { return _postWithdrawal(withdrawal); };
    co_return co_await _uploadStep(oneKey(key), WhenInFlight::skip, std::move(work));
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendDrawerRecordsToServer(
    QList<DrawerRecord> records)
{
    QList<qint64> ids;
    QStringList keys;
    for (const DrawerRecord &record : std::as_const(records)) {
        // Busy records are left out one by one, as a single busy key would make _uploadStep skip
        // the whole group. Of records 3, 4 and 5 with 4 in flight, 3 and 5 are still sent.
        if (record.id && !m_inFlight.contains(recordKey("drawer", *record.id))) {
            ids.append(*record.id);
            keys.append(recordKey("drawer", *record.id));
        }
    }
    if (ids.isEmpty()) {
        co_return QStringLiteral("No Orders to send");
    }
    // Only the ids are handed on, because _postDrawerRecords reads the rows afresh.
    UploadWork work = [this, ids]() { return _postDrawerRecords(ids); };
    ;
    co_return co_await _uploadStep(keys, WhenInFlight::skip, std::move(work));
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendInsuranceToServer(OrderInsurance deposit)
{
    if (!deposit.id) {
        co_return insuranceFailure;
    }
    const QString key = recordKey("deposit", *deposit.id);
    UploadWork work = [this, deposit]() { return _postInsurance(deposit); };
    co_return co_await _uploadStep(oneKey(key), WhenInFlight::skip, std::move(work));
}

// Accepts an answer only if exactly one listed deposit has an id and this very number. A failed
// request, no match and several matches all give nullopt, on which the refund is kept back.
QCoro::Task<std::optional<qint64>> RestaurantSyncProvider::_findServerInsuranceId(QString invoiceNumber)
{
    const ApiResponse response
        = co_await callApiEndPoint(insurancesEndPoint, HttpMethod::GET, invoiceQuery(invoiceNumber));
    if (!response.success) {
        co_return std::nullopt;
    }
    const Json reply = response.bodyResponseAsObject.value_or(Json());
    // The list may come bare or under "data". Both branches name parts of reply, so this reference
    // makes no copy and depends on reply staying alive.
    const Json &listed = reply.is_object() && reply.contains("data") ? reply["data"] : reply;
    std::optional<qint64> found;
    int matches = 0;
    for (const Json &item : ApiControllerHelpers::dataAsList(listed)) {
        if (!item.is_object()) {
            continue;
        }
        // An entry that cannot be read is passed over, so that it does not end the search for the
        // others.
        try {
            const Insurance deposit = Insurance::fromJson(item);
            // The number is compared here as well, so the result does not depend on how strictly
            // the back-end filters.
            if (deposit.id && deposit.invoice_number == invoiceNumber) {
                found = deposit.id;
                ++matches;
            }
        } catch (const std::exception &) {
            continue;
        }
    }
    // Two deposits under one number: neither is taken on a guess.
    co_return matches == 1 ? found : std::nullopt;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendInsuranceRefundToServer(
    OrderInsuranceRefund refund)
{
    if (!refund.id) {
        co_return insuranceFailure;
    }
    const QString key = recordKey("refund", *refund.id);
    UploadWork work = [this, refund]() { return _postInsuranceRefund(refund); };
    co_return co_await _uploadStep(oneKey(key), WhenInFlight::skip, std::move(work));
}

// ---- what each upload sends, once its records are held ----

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendOrderNow(
    OrderPtr order, std::optional<qint64> id)
{
    // The steps build on each other: find the object in use, stop if it is already sent, confirm
    // gift codes, build and post the document, build it again to compare, and only then set the
    // flags.
    QPointer<RestaurantSyncProvider> self(this);
    const OrderPtr held = _liveOrder(order);
    if (id && !_isHeldInMemory(held)) {
        // A copy read earlier: an upload since then may have sent it.
        const std::optional<RestaurantOrder> stored = co_await RestaurantOrder().getById(id);
        if (!self) {
            co_return std::nullopt;
        }
        if (!stored) {
            co_return QStringLiteral("Order not found");
        }
        // Both flags have to be set. An order that was sent but whose customer data is still due
        // goes on and is posted in full.
        if (stored->is_sent_to_server.value_or(false) && stored->is_customer_data_to_server.value_or(false)) {
            co_return sentAlready;
        }
    }
    if (held->isSentToServer() && held->isCustomerDataToServer()) {
        co_return sentAlready;
    }

    // A cancellation is recorded offline; the use of the order's gift codes,
    // which only the back-end can confirm, is confirmed here before the
    // order goes up, and again by the next sweep while the order stays due.
    bool giftsConfirmed = true;
    if (held->isCanceled() && !held->isSentToServer()) {
        RestaurantOperationProvider *operations = findService<RestaurantOperationProvider>();
        if (operations) {
            giftsConfirmed = co_await operations->_checkGiftOnCheckOut(held);
        } else {
            // Without the order operations the codes cannot be confirmed. The order is uploaded
            // all the same, and the gap is logged when it is marked.
            giftsConfirmed = false;
        }
        if (!self) {
            co_return std::nullopt;
        }
    }

    // A reference into the order; held keeps that object alive across the waits that follow.
    const RestaurantOrder &row = held->restaurantOrder();
    const std::optional<Shift> shift = co_await _shiftOf(row.shiftId, row.loadedShift);
    if (!self) {
        co_return std::nullopt;
    }
    const UploadDocuments::OrderDocuments sent = co_await UploadDocuments::orderDocuments(held, shift);
    if (!self) {
        co_return std::nullopt;
    }
    // An unknown shift does not stop the upload; the document is then built with a null shift.
    Json body = UploadDocuments::ordersBody(
        TimeProvider::currentUTCMoment(), shift ? &*shift : nullptr, sent.order, sent.returnedOrders);
    // Unlike the other requests here, this one passes a time limit of its own.
    const ApiResponse response = co_await callApiEndPoint(
        sendOrderDataEndPoint, HttpMethod::POST, std::move(body), sendOrderDataTimeout());
    if (!self) {
        co_return std::nullopt;
    }
    // No flag has been touched yet, so an unsent order stays due after a failure.
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }

    // Marked sent only when what was sent is still the order: a change made
    // while the reply was on its way goes out with the next sweep.
    const OrderPtr live = _liveOrder(held);
    // The order is looked up again because the shift's list may hold another object for it by now.
    // The same shift goes in both times, so a shift change cannot pass for a change of the order.
    const UploadDocuments::OrderDocuments now = co_await UploadDocuments::orderDocuments(live, shift);
    if (!self) {
        co_return std::nullopt;
    }
    // The parts are compared and not the whole body, which is also built from the current moment
    // and so would not be the same twice.
    if (now.order != sent.order || now.returnedOrders != sent.returnedOrders) {
        ErrorTracking::log(ErrorLevel::Info,
            QStringLiteral("Order changed while it was uploaded; sent again later"), orderIdAttributes(id));
        // The request itself went through, so the caller gets the same answer as after a full
        // success, although the flags stay as they were.
        co_return std::nullopt;
    }
    // Logged only here, where the order is about to be marked. After the earlier returns an unsent
    // order runs through the gift step again on its next upload.
    if (!giftsConfirmed) {
        // Sent without it: the step is not tried again for this order.
        ErrorTracking::log(ErrorLevel::Error,
            QStringLiteral("A cancelled order was uploaded without the use of its gift codes confirmed"),
            orderIdAttributes(id));
    }
    // The order carries its customer data with it, so both flags are set; otherwise a sweep would
    // send that data once more. Only live is used from here on, which needs no test of self.
    co_await live->setSentToServer(true);
    co_await live->setCustomerDataFlagServer(true);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_sendCustomerDataNow(QList<OrderPtr> orders)
{
    QPointer<RestaurantSyncProvider> self(this);
    // The list must not be empty, which _sendCustomerData has made sure of. The reference stays
    // valid because orders holds the object.
    const RestaurantOrder &first = orders.first()->restaurantOrder();
    const std::optional<Shift> shift = co_await _shiftOf(first.shiftId, first.loadedShift);
    if (!self) {
        co_return std::nullopt;
    }
    // The values as they were posted, kept at the same positions as the orders.
    struct Sent
    {
        std::optional<QString> phone;
        std::optional<QString> name;
    };
    QList<Sent> sent;
    // There is no wait between taking these values and building the body, so they are exactly what
    // the request is built from.
    for (const auto &order : std::as_const(orders)) {
        sent.append({order->restaurantOrder().client_phone_number, order->restaurantOrder().client_name});
    }
    Json body = UploadDocuments::customerDataBody(orders, shift ? shift->membership_number : std::nullopt);
    const ApiResponse response
        = co_await callApiEndPoint(storeOrderPhoneEndPoint, HttpMethod::POST, std::move(body));
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const OrderPtr live = _liveOrder(orders.at(i));
        const RestaurantOrder &now = live->restaurantOrder();
        // Each order is judged by itself. If the second of three got a new phone number during the
        // request, the first and third are marked and the second stays due with its new number.
        if (now.client_phone_number == sent.at(i).phone && now.client_name == sent.at(i).name) {
            co_await live->setCustomerDataFlagServer(true);
            if (!self) {
                co_return std::nullopt;
            }
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_postDrawerRecords(QList<qint64> ids)
{
    QPointer<RestaurantSyncProvider> self(this);
    // Only those still unsent now: an earlier sweep's task may have sent some.
    auto query = DrawerRecord().select();
    query.id().inValues(ids).and_().is_sent_to_server().equals(false);
    QList<DrawerRecord> fresh = co_await query.toList(false, true);
    if (!self) {
        co_return std::nullopt;
    }
    if (fresh.isEmpty()) {
        co_return QStringLiteral("No Orders to send");
    }
    // The first record's shift stands for all of them, which holds because _sendAllDrawerRecord
    // groups the records by shift.
    const std::optional<Shift> shift = co_await _shiftOf(fresh.first().shiftId, fresh.first().loadedShift);
    if (!self) {
        co_return std::nullopt;
    }
    Json body = UploadDocuments::_createDrawerData(fresh, shift ? &*shift : nullptr);
    const ApiResponse response
        = co_await callApiEndPoint(sendDrawerDataEndPoint, HttpMethod::POST, std::move(body));
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    // Marked and saved one at a time: if the provider goes away partway, the records not yet saved
    // remain unsent and are collected again.
    for (DrawerRecord &record : fresh) {
        record.is_sent_to_server = true;
        co_await record.save();
        if (!self) {
            co_return std::nullopt;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_postWithdrawal(Withdrawal withdrawal)
{
    QPointer<RestaurantSyncProvider> self(this);
    // The body is built from this fresh row; the withdrawal passed in contributes only its id and
    // its loaded shift.
    std::optional<Withdrawal> fresh
        = co_await _unsentRow<Withdrawal>(*withdrawal.id, &Withdrawal::sent_to_server);
    if (!self) {
        co_return std::nullopt;
    }
    if (!fresh) {
        co_return sentAlready;
    }
    const std::optional<Shift> shift = co_await _shiftOf(fresh->shiftId, withdrawal.loadedShift);
    if (!self) {
        co_return std::nullopt;
    }
    Json body = UploadDocuments::expenseBody(*fresh, shift ? &*shift : nullptr);
    const ApiResponse response
        = co_await callApiEndPoint(expensesEndPoint, HttpMethod::POST, std::move(body));
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        co_return handlingErrorFromApiResponse(response);
    }
    // Set only after the reply. If the program stops between the request and this save, the row is
    // still unsent and goes out again instead of being lost.
    fresh->sent_to_server = true;
    co_await fresh->save();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_postInsurance(OrderInsurance deposit)
{
    QPointer<RestaurantSyncProvider> self(this);
    // Here the fresh row only answers whether the deposit is still unsent and later takes the
    // flag; the body is built from the deposit passed in.
    std::optional<OrderInsurance> fresh
        = co_await _unsentRow<OrderInsurance>(*deposit.id, &OrderInsurance::is_sent_to_server);
    if (!self) {
        co_return std::nullopt;
    }
    if (!fresh) {
        co_return sentAlready;
    }
    const std::optional<Shift> shift = co_await _shiftOf(deposit.shiftId, deposit.loadedShift);
    if (!self) {
        co_return std::nullopt;
    }
    // Taken from the loaded order if there is one, otherwise from the database. If neither yields
    // an order it stays empty, and the deposit is sent without it.
    std::optional<QString> orderUuid;
    if (deposit.loadedRestaurantOrder) {
        orderUuid = deposit.loadedRestaurantOrder->uuid;
    } else if (deposit.restaurantOrderId) {
        const auto order = co_await deposit.getRestaurantOrder();
        if (!self) {
            co_return std::nullopt;
        }
        if (order) {
            orderUuid = order->uuid;
        }
    }
    Json body = UploadDocuments::_createInsuranceItem(deposit, shift ? &*shift : nullptr, orderUuid);
    const ApiResponse response
        = co_await callApiEndPoint(insurancesEndPoint, HttpMethod::POST, std::move(body));
    if (!self) {
        co_return std::nullopt;
    }
    // Deposits and refunds report one fixed text, whereas the other uploads pass on the error
    // taken from the response.
    if (!response.success) {
        co_return insuranceFailure;
    }
    fresh->is_sent_to_server = true;
    co_await fresh->save();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RestaurantSyncProvider::_postInsuranceRefund(OrderInsuranceRefund refund)
{
    QPointer<RestaurantSyncProvider> self(this);
    std::optional<OrderInsuranceRefund> fresh
        = co_await _unsentRow<OrderInsuranceRefund>(*refund.id, &OrderInsuranceRefund::is_sent_to_server);
    if (!self) {
        co_return std::nullopt;
    }
    if (!fresh) {
        co_return sentAlready;
    }
    // The refund belongs to a back-end deposit: it waits until that
    // deposit's id is known instead of going to a route without one.
    if (!fresh->server_insurance_id) {
        std::optional<qint64> serverId;
        // The refund's insurance_uuid is what gets compared with the invoice_number of the
        // back-end's deposits. Without one there is nothing to search by.
        if (fresh->insurance_uuid && !fresh->insurance_uuid->isEmpty()) {
            serverId = co_await _findServerInsuranceId(*fresh->insurance_uuid);
            if (!self) {
                co_return std::nullopt;
            }
        }
        // Nothing has been posted or saved at this point, so the refund stays unsent.
        if (!serverId) {
            ErrorTracking::log(ErrorLevel::Warning,
                QStringLiteral("Deposit refund kept back: its deposit is not known to the back-end yet"),
                refundAttributes(*refund.id));
            co_return insuranceFailure;
        }
        // Saved before the refund is posted, so that after a failed request the next attempt need
        // not search for the deposit again.
        fresh->server_insurance_id = serverId;
        co_await fresh->save();
        if (!self) {
            co_return std::nullopt;
        }
        // The body below is built from refund and not from fresh, so the id found has to be set
        // there too.
        refund.server_insurance_id = serverId;
    }
    const std::optional<Shift> shift = co_await _shiftOf(fresh->shiftId, refund.loadedShift);
    if (!self) {
        co_return std::nullopt;
    }
    Json body = UploadDocuments::_createInsuranceRefundItem(refund, shift ? &*shift : nullptr);
    const ApiResponse response = co_await callApiEndPoint(
        _refundInsuranceApiLink(fresh->server_insurance_id), HttpMethod::POST, std::move(body));
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        co_return insuranceFailure;
    }
    // A save of its own, apart from the one that may have stored the deposit's id: that id is
    // worth keeping even if the request fails, the flag is not.
    fresh->is_sent_to_server = true;
    co_await fresh->save();
    co_return std::nullopt;
}
