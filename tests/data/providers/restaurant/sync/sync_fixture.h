#pragma once

#include "../operations/order_fixture.h"

#include "data/models/payment_method.h"
#include "data/providers/restaurant/insurance/insurance_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "sync_test_access.h"

#include <QList>

#include <memory>

// An order station (the order fixture) whose uploads go to its fake
// back-end: the back-end's routes are "/api/v1/<endpoint>"; the open shift's
// in-memory orders are `held`. Queue pauses are short and named, so tests
// can set them.
class SyncFixture
{
public:
    using Order = std::shared_ptr<RestaurantOrderController>;

    SyncFixture();
    ~SyncFixture();

    OrderFixture &orders() { return *m_orders; }
    FakeBackend &backend() { return m_orders->backend(); }
    RecordingErrorSink &sink() { return m_orders->sink(); }
    RestaurantSyncProvider &sync();
    InsuranceProvider &insurance();
    static QString api(const QString &endpoint) { return QStringLiteral("/api/v1/") + endpoint; }

    // Makes the services again over the same database file, as after a
    // restart of the program (nothing held in memory).
    void restart();

    // A confirmed order of one product, paid in cash when asked.
    Order confirmedOrder(bool paid = true, qint64 productId = 7);
    static PaymentMethod cash(double amount);

    // Every sweep awaited, then the queues until they are idle.
    void runSweeps();
    void waitIdle();

    // A row's stored flag by SQL.
    bool storedFlag(const QString &table, const QString &column, qint64 id);

    QList<Order> held;
    // The deposits whose receipt was sent to the printers.
    std::shared_ptr<QList<qint64>> printedDeposits = std::make_shared<QList<qint64>>();

private:
    void makeServices();

    std::unique_ptr<ShortPeriods> m_periods;
    std::unique_ptr<OrderFixture> m_orders;
};
