/*
 * The code sets up a station on which the real order service runs while the services around it are
 * replaced by doubles. Each double appends a short text event to one NeighbourCalls object that
 * all of them share, so the events of different services end up in one list in the order they
 * happened. The constructor registers the doubles, then installs the printing context, logs a
 * staff member in and opens a shift. The destructor waits for detached work before it takes the
 * printing context away.
 */
#include "service_fixture.h"

#include "data/models/order_insurance.h"
#include "data/models/withdrawal.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/service_order_context.h"
#include "data/providers/restaurant/printing/printing_context.h"
#include "logic/task_scope.h"
#include "support/wait_for.h"

#include <QTest>

namespace {

// Gives "none" both for a null order and for one without an id, so a double can record either
// without dereferencing an empty value.
QString idText(const std::shared_ptr<RestaurantOrderController> &order)
{
    return order && order->restaurantOrder().id ? QString::number(*order->restaurantOrder().id)
                                                : QStringLiteral("none");
}

class RecordingSync : public RestaurantSyncProvider
{
public:
    explicit RecordingSync(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    { }
    QCoro::Task<std::optional<QString>> sendOneOrderToServer(
        std::shared_ptr<RestaurantOrderController> order) override
    {
        // The event is added before the outcome is decided, so a failed attempt is recorded too.
        m_calls->events.append(QStringLiteral("upload:") + idText(order));
        if (!m_calls->uploadsSucceed) {
            // A returned text means failure and nullopt means success. On failure the order's sent
            // flag stays as it was.
            co_return QStringLiteral("offline");
        }
        co_await order->setSentToServer(true);
        co_return std::nullopt;
    }
    // Records only how many orders were passed. It succeeds even when uploadsSucceed is false and
    // marks none of the orders as sent.
    QCoro::Task<std::optional<QString>> sendCustomerDataOrdersToServer(
        QList<std::shared_ptr<RestaurantOrderController>> orders) override
    {
        m_calls->events.append(QStringLiteral("customer-data:") + QString::number(orders.size()));
        co_return std::nullopt;
    }
    void sendOneWithdrawalToServer(Withdrawal withdrawal) override
    {
        m_calls->events.append(QStringLiteral("withdrawal:") + QString::number(withdrawal.id.value_or(0)));
    }
    void sendAllInsuranceRecords() override { m_calls->events.append(QStringLiteral("deposits-upload")); }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

class RecordingPrinting : public RestaurantPrintingProvider
{
public:
    explicit RecordingPrinting(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    { }
    QCoro::Task<void> printRestaurantOrder(std::shared_ptr<RestaurantOrderController> order,
        std::shared_ptr<RestaurantOrderReturnController> restaurantOrderReturn) override
    {
        // The presence of a return selects the event: order 12 with return 3 gives "credit:12/3",
        // and order 12 alone gives "print:12".
        if (restaurantOrderReturn) {
            m_calls->events.append(QStringLiteral("credit:") + idText(order) + QLatin1Char('/')
                + QString::number(restaurantOrderReturn->restaurantOrderReturn().id.value_or(0)));
        } else {
            m_calls->events.append(QStringLiteral("print:") + idText(order));
        }
        // The co_return makes this body a coroutine, which the Task return type needs although
        // nothing is awaited.
        co_return;
    }
    QCoro::Task<void> printInsuranceReceipt(OrderInsurance insurance) override
    {
        m_calls->events.append(QStringLiteral("deposit:") + QString::number(insurance.id.value_or(0)));
        co_return;
    }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

class RecordingDisplay : public CashierSideForClientScreenProvider
{
public:
    explicit RecordingDisplay(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    { }
    void sendOrdersToClientScreen(std::shared_ptr<RestaurantOrderController> order) override
    {
        m_calls->events.append(QStringLiteral("mirror:") + idText(order));
    }
    void sendOrderAfterPaymentToClientScreen(std::shared_ptr<RestaurantOrderController> order) override
    {
        m_calls->events.append(QStringLiteral("paid-display:") + idText(order));
    }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

// The call carries no order, so the event shows that the displays were updated and when, but not
// for which order.
class RecordingKds : public KdsProviderCashierSide
{
public:
    explicit RecordingKds(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    { }
    QCoro::Task<void> sendOrderItemsToKdsDevices() override
    {
        m_calls->events.append(QStringLiteral("kds"));
        co_return;
    }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

class RecordingNetwork : public LocalSynchronizationProvider
{
public:
    explicit RecordingNetwork(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    { }
    void sendTablesToDevices() override
    {
        // Tables are read only if their service already exists, so recording a publish does not
        // create it as a side effect. Without it the event is "publish:" with nothing after it.
        const auto *registry = ServiceRegistry::current();
        const QString map = registry && registry->isCreated<TablesProvider>()
            ? AppNavigationHandler::getBuildContext().read<TablesProvider>().tablesJsonText()
            : QString();
        m_calls->events.append(QStringLiteral("publish:") + map);
    }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

// Answers with fixed values instead of asking the session and shift services. The membership
// number equals the one of the user the fixture logs in.
class RecordingDrawerContext : public PrintingContext
{
public:
    explicit RecordingDrawerContext(std::shared_ptr<NeighbourCalls> calls)
        : m_calls(std::move(calls))
    { }
    std::optional<QString> branchMembershipNumber() const override { return QStringLiteral("M-100"); }
    std::optional<qint64> openShiftId() const override { return 1; }
    void saveDrawerRecord(const DrawerOpening &opening) override
    {
        m_calls->events.append(QStringLiteral("drawer:") + QString::number(opening.reasonIndex));
    }

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};

} // namespace

// Keeps the order of the events and returns an empty list when none match. The prefix "upload:1"
// also finds "upload:12", so use indexOf to look for one exact event.
QStringList NeighbourCalls::matching(const QString &prefix) const
{
    QStringList found;
    for (const QString &event : events) {
        if (event.startsWith(prefix)) {
            found.append(event);
        }
    }
    return found;
}

// Needs a current ServiceRegistry when the body starts, since the pointer is dereferenced
// unchecked. The doubles are registered before operations() first reads the order service.
ServiceFixture::ServiceFixture(ProgramNeighbours kept)
    : m_calls(std::make_shared<NeighbourCalls>())
{
    ServiceRegistry &registry = *ServiceRegistry::current();
    // The factories capture this copy by value, so they share ownership of the event list and do
    // not depend on the fixture object.
    const auto calls = m_calls;
    // A kept service is simply not registered here, which leaves the registration already in
    // place.
    if (!kept.uploads) {
        registry.add<RestaurantSyncProvider>([calls] { return std::make_unique<RecordingSync>(calls); });
    }
    if (!kept.printing) {
        registry.add<RestaurantPrintingProvider>(
            [calls] { return std::make_unique<RecordingPrinting>(calls); });
    }
    registry.add<CashierSideForClientScreenProvider>(
        [calls] { return std::make_unique<RecordingDisplay>(calls); });
    registry.add<KdsProviderCashierSide>([calls] { return std::make_unique<RecordingKds>(calls); });
    registry.add<LocalSynchronizationProvider>([calls] { return std::make_unique<RecordingNetwork>(calls); });
    // This context is set through a static call and not through the registry, which is why the
    // destructor has to clear it separately.
    PrintingContext::setCurrent(std::make_shared<RecordingDrawerContext>(calls));

    // The order aggregate reads the real session and shift services.
    registry.add<OrderContext>([] { return std::make_unique<ServiceOrderContext>(); });
    // The result is dropped on purpose: the read is there so that the order service exists before
    // the session and shift are set.
    operations();
    Auth session;
    session.token = QStringLiteral("token-1");
    User user;
    user.id = 7;
    user.membership_no = QStringLiteral("M-100");
    user.first_name = QStringLiteral("Sara");
    user.last_name = QStringLiteral("Ali");
    session.user = user;
    registry.read<AuthorizationProvider>().setAuthForTest(session);
    shifts().setActiveShiftForTest(shift());
    // These two are read only now, after the session and the shift are in place, so they exist
    // before the test body begins.
    online();
    alerts();
}

// Waits up to 2 seconds (20 x 100 ms). Clearing the context first would leave work still running
// without one.
ServiceFixture::~ServiceFixture()
{
    settle(20);
    PrintingContext::setCurrent(nullptr);
}

// Like the accessors below, this looks the service up on each call, so the reference must not be
// kept beyond the life of the registry.
RestaurantOperationProvider &ServiceFixture::operations()
{
    return ServiceRegistry::current()->read<RestaurantOperationProvider>();
}

TablesProvider &ServiceFixture::tables()
{
    return ServiceRegistry::current()->read<TablesProvider>();
}

RestaurantOnlineOrdersOperationProvider &ServiceFixture::online()
{
    return ServiceRegistry::current()->read<RestaurantOnlineOrdersOperationProvider>();
}

OnlineOrdersAlertProvider &ServiceFixture::alerts()
{
    return ServiceRegistry::current()->read<OnlineOrdersAlertProvider>();
}

ShiftProvider &ServiceFixture::shifts()
{
    return ServiceRegistry::current()->read<ShiftProvider>();
}

LocalSynchronizationProvider &ServiceFixture::network()
{
    return ServiceRegistry::current()->read<LocalSynchronizationProvider>();
}

// The table alone decides the dining type: with one the order is in-house, without one it is
// takeaway.
ServiceFixture::Order ServiceFixture::createOrder(std::optional<Table> table)
{
    const auto type = table ? OrderDiningType::inHouse : OrderDiningType::takeAway;
    const auto refused = await(operations().createNewOrderAndMakeItActive(type, std::nullopt, false, table));
    // Throws because the Qt Test check macros return without a value and so cannot be used in a
    // function that returns an order.
    if (refused) {
        throw std::runtime_error(("order not created: " + *refused).toStdString());
    }
    return operations().activeOrder();
}

// Returns nullopt when the product was accepted, otherwise the refusal text. A size is looked up
// among those of the given product, and without a size id none is passed.
std::optional<QString> ServiceFixture::add(
    const Order &order, qint64 productId, qint64 quantity, std::optional<qint64> sizeId)
{
    std::optional<ProductSize> chosen;
    if (sizeId) {
        chosen = size(productId, *sizeId);
    }
    return await(operations().addProductToOrder(
        std::nullopt, order, product(productId), chosen, quantity, std::nullopt, std::nullopt));
}

PaymentMethod ServiceFixture::cash(double given)
{
    PaymentMethod method;
    method.id = 1;
    method.type = 1;
    method.en_name = QStringLiteral("Cash");
    method.inputtedAmount = given;
    return method;
}

PaymentMethod ServiceFixture::card()
{
    PaymentMethod method;
    method.id = 2;
    method.type = 2;
    method.en_name = QStringLiteral("Card");
    return method;
}

// The argument sets an upper limit, not a fixed pause. The default 50 allows 5 seconds, and zero
// or a negative value still allows 100 ms.
void ServiceFixture::settle(int ms)
{
    // Every detached piece of work (prints, uploads, saves) has ended.
    TestWait::waitFor(TaskScope::joinAll(), std::chrono::milliseconds(std::max(ms, 1) * 100));
}

void ServiceFixture::waitPast(std::chrono::milliseconds period)
{
    // Work still pending may be about to start a timer, so it has to finish before the clock
    // moves. The second settle then lets whatever the timers started come to its end.
    settle();
    clock().advance(period);
    settle();
}

int ServiceFixture::printedBatches(const RestaurantOrderController &order)
{
    int printed = 0;
    for (const auto &batch : order.kitchenReceipts) {
        printed += batch->isPrinted() ? 1 : 0;
    }
    return printed;
}

// Begins from the same three values on each call, so keys from an earlier call are not carried
// over. A key in extra wins over a default: passing vat_rate 0 replaces the 15.
void ServiceFixture::setSettingsWith(const Json &extra)
{
    Json settings {{"vat_rate", 15}, {"ar_business_name", "مطعم البيت"}, {"tax_no", "300000000000003"}};
    for (const auto &[key, value] : extra.items()) {
        settings[key] = value;
    }
    setSettings(settings);
}
