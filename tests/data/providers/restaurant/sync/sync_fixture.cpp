/*
 * Runs an order station with short upload delays and drives its sync provider to rest, so tests
 * can check what was sent and stored. Construction sets the periods, then builds the order
 * fixture, then puts in the receipt recorder and the source of held orders; a restart repeats the
 * last step because the services are new. Sweeps fill the upload queues, and waiting for idle
 * moves the test clock until these are empty.
 */
#include "sync_fixture.h"

#include "data/models/order_insurance.h"
#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "support/settle.h"

#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

SyncFixture::SyncFixture()
    : m_periods(std::make_unique<ShortPeriods>())
{
    // The periods are set before the order fixture exists, so its services find the short values
    // from the start.
    m_periods->set(QStringLiteral("ordersUploadQueueDelay"), 10ms);
    m_periods->set(QStringLiteral("uploadQueueDelay"), 10ms);
    m_periods->set(QStringLiteral("sendOrderDataTimeout"), 2s);
    m_periods->set(QStringLiteral("apiCallTimeout"), 2s);
    m_orders = std::make_unique<OrderFixture>();
    makeServices();
}

SyncFixture::~SyncFixture()
{
    // Detached saves end before their services go.
    TestWait::settle(5s);
    // Held orders are released before the fixture they came from, and the periods stay in force
    // until the services are gone.
    held.clear();
    m_orders.reset();
    m_periods.reset();
}

namespace {
// Records the deposit receipts instead of laying them out and printing them.
class DepositReceiptRecorder : public RestaurantPrintingProvider
{
public:
    // The list is shared with the fixture, so the recorded ids survive when a restart replaces the
    // recorder.
    explicit DepositReceiptRecorder(std::shared_ptr<QList<qint64>> printed)
        : m_printed(std::move(printed))
    { }
    QCoro::Task<void> printInsuranceReceipt(OrderInsurance deposit) override
    {
        m_printed->append(deposit.id.value_or(0));
        co_return;
    }

private:
    std::shared_ptr<QList<qint64>> m_printed;
};
} // namespace

void SyncFixture::makeServices()
{
    // The recorder is registered before sync() is first read here, so real printing is already
    // replaced when the sync provider is fetched.
    m_orders->services().registry().add<RestaurantPrintingProvider>(
        [printed = printedDeposits] { return std::make_unique<DepositReceiptRecorder>(printed); });
    // The lambda returns a copy of held as it is at the time of the call, so orders a test adds
    // later are seen too.
    sync().setShiftOrdersSource([this] { return held; });
}

RestaurantSyncProvider &SyncFixture::sync()
{
    return m_orders->services().read<RestaurantSyncProvider>();
}

InsuranceProvider &SyncFixture::insurance()
{
    return m_orders->services().read<InsuranceProvider>();
}

void SyncFixture::restart()
{
    // Uploads and saves must end first, or they would run on into services that are being
    // replaced.
    waitIdle();
    TestWait::settle(5s);
    held.clear();
    m_orders->restartServices();
    makeServices();
}

// The order is not added to held; a test that wants it among the shift's open orders appends it
// itself. A failed step throws, so no test goes on with a half-made order.
SyncFixture::Order SyncFixture::confirmedOrder(bool paid, qint64 productId)
{
    using Access = RestaurantOrderTestAccess;
    const auto order = m_orders->newOrder();
    if (!TestWait::waitFor(Access::addItem(order, m_orders->product(productId), 1))
        || !TestWait::waitFor(Access::sendToKitchen(order))) {
        throw std::runtime_error("the test order could not be confirmed");
    }
    if (paid) {
        if (!TestWait::waitFor(Access::addPayment(order, {cash(100)}))
            || !TestWait::waitFor(Access::setPaid(order))) {
            throw std::runtime_error("the test order could not be paid");
        }
    }
    return order;
}

PaymentMethod SyncFixture::cash(double amount)
{
    PaymentMethod out;
    out.id = 1;
    out.type = 1;
    out.inputtedAmount = amount;
    return out;
}

void SyncFixture::runSweeps()
{
    TestWait::waitFor(RestaurantSyncTestAccess::allSweeps(sync()), 10s);
    // Awaiting the sweeps is not enough, since uploads they queued may still be pending.
    waitIdle();
}

void SyncFixture::waitIdle()
{
    // The queues' pauses between uploads pass on the test clock.
    if (!m_orders->clock().advanceUntil([this] { return sync().isIdle(); }, 10ms, 20s)) {
        throw std::runtime_error("the upload queues did not become idle");
    }
}

bool SyncFixture::storedFlag(const QString &table, const QString &column, qint64 id)
{
    const auto rows = TestWait::waitFor(RestaurantOrder().manager()->execDataTable(
        QStringLiteral("select %1 as v from %2 where id = %3").arg(column, table).arg(id)));
    if (rows.isEmpty()) {
        throw std::runtime_error("no such row");
    }
    return rows.first().value(u"v").toLongLong() == 1;
}
