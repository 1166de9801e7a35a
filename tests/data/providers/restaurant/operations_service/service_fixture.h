#pragma once

#include "../operations/order_fixture.h"

#include "data/models/payment_method.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/kds/kds_provider_cashier_side.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/local_synchronization_provider.h"

#include <QStringList>

#include <memory>

// What the neighbours of the order service were asked to do, in order:
// "upload:<order id>", "print:<order id>", "credit:<order id>/<return id>",
// "deposit:<id>", "mirror:<order id or none>", "paid-display:<order id>",
// "kds", "publish:<tables json>", "drawer:<reason index>",
// "customer-data:<count>", "withdrawal:<id>".
struct NeighbourCalls
{
    QStringList events;
    // An upload marks the order uploaded (as the back-end's acceptance does).
    bool uploadsSucceed = true;

    QStringList matching(const QString &prefix) const;
    qsizetype indexOf(const QString &event) const { return events.indexOf(event); }
};

// Neighbours of the order service that a test keeps as the program
// registers them instead of their recording doubles.
struct ProgramNeighbours
{
    // The upload service, sending to the fake back-end.
    bool uploads = false;
    // The printing service (printers as the test configures them).
    bool printing = false;
};

// A station with the order service and every neighbour replaced by a
// recording double (unless kept), a fake back-end, the real session and
// shift services (staff member 7 logged in, the fixture's shift open) and a
// clock (the order fixture's).
class ServiceFixture : public OrderFixture
{
public:
    explicit ServiceFixture(ProgramNeighbours kept = {});
    ~ServiceFixture();

    RestaurantOperationProvider &operations();
    TablesProvider &tables();
    RestaurantOnlineOrdersOperationProvider &online();
    OnlineOrdersAlertProvider &alerts();
    ShiftProvider &shifts();
    LocalSynchronizationProvider &network();

    NeighbourCalls &calls() { return *m_calls; }

    using Order = RestaurantOperationProvider::Order;
    // A new active takeaway order through the service (or dine-in on a table).
    Order createOrder(std::optional<Table> table = std::nullopt);
    std::optional<QString> add(const Order &order, qint64 productId, qint64 quantity = 1,
        std::optional<qint64> sizeId = std::nullopt);
    static PaymentMethod cash(double given = 100);
    static PaymentMethod card();
    // Awaits the detached work (prints, uploads, saves) until it has ended;
    // fails the test after ms x 100.
    static void settle(int ms = 50);
    // For a check that something did not happen within a timer's period:
    // settles, moves the test clock past the period (the timers of named
    // periods run on it) and settles again.
    void waitPast(std::chrono::milliseconds period);
    // The kitchen batches of the order marked printed.
    static int printedBatches(const RestaurantOrderController &order);

    // Replaces the settings with the test ones plus these keys.
    void setSettingsWith(const Json &extra);

private:
    std::shared_ptr<NeighbourCalls> m_calls;
};
