#pragma once

#include "common_functionality_framework/service_registry.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "support/service_test_fixture.h"
#include "support/test_order_context.h"
#include "support/wait_for.h"

#include <QRandomGenerator>

#include <memory>

// Reaches the steps of the order controllers that only the order service
// calls, for the tests.
struct RestaurantOrderTestAccess
{
    using Order = std::shared_ptr<RestaurantOrderController>;
    using Line = std::shared_ptr<RestaurantOrderItemController>;
    using Options = std::optional<QList<SupplementaryOptionChoice>>;

    static QCoro::Task<Order> createLocalOrder(
        std::optional<SalesChannel> channel = std::nullopt, std::optional<Table> table = std::nullopt)
    {
        return RestaurantOrderController::_createLocalOrder(std::move(channel), std::move(table));
    }
    static QCoro::Task<Order> createFromOnlineOrder(
        OnlineOrder online, std::optional<Table> table = std::nullopt)
    {
        return RestaurantOrderController::_createFromOnlineOrder(std::move(online), std::move(table));
    }
    static QCoro::Task<bool> addItem(const Order &order, std::shared_ptr<Product> product,
        qint64 quantity = 1, std::optional<ProductSize> size = std::nullopt, Options options = std::nullopt,
        std::optional<QString> notes = std::nullopt, std::optional<qint64> weight = std::nullopt,
        std::optional<Gift> gift = std::nullopt, std::optional<RedeemedProduct> redeemed = std::nullopt)
    {
        return order->_addItemToOrder(std::move(gift), std::move(notes), std::move(product), std::move(size),
            quantity, std::move(redeemed), std::move(options), weight);
    }
    static QCoro::Task<bool> increase(const Order &order, qint64 n, Line line)
    {
        return order->_increaseItemQuantity(n, std::move(line));
    }
    static QCoro::Task<bool> decrease(const Order &order, qint64 n, Line line)
    {
        return order->_decreaseItemQuantity(n, std::move(line));
    }
    static QCoro::Task<bool> deleteLine(const Order &order, Line line)
    {
        return order->_deleteItemFromOrder(std::move(line));
    }
    static QCoro::Task<bool> updateLine(const Order &order, Line line, std::optional<ProductSize> size,
        qint64 quantity, QList<SupplementaryOptionChoice> options,
        std::optional<QString> notes = std::nullopt, std::optional<qint64> weight = std::nullopt)
    {
        return order->_updateItemSizeAndSupplementaryOptions(
            std::move(line), std::move(notes), std::move(size), quantity, std::move(options), weight);
    }
    static QCoro::Task<bool> addOnlineItem(const Order &order, OnlineOrderItem item)
    {
        return order->_addItemToOnlineOrder(std::move(item));
    }
    static QCoro::Task<bool> sendToKitchen(const Order &order) { return confirmAndSend(order); }
    static QCoro::Task<bool> sendItemsToKitchen(const Order &order) { return order->_sendItemsToKitchen(); }
    static QCoro::Task<bool> addPayment(const Order &order, QList<PaymentMethod> methods)
    {
        return order->_addPayment(std::move(methods));
    }
    static QCoro::Task<bool> addPaymentOutSideSource(const Order &order, qint64 paymentId, double amount)
    {
        return order->_addPaymentOutSideSource(paymentId, amount);
    }
    static QCoro::Task<bool> setPaid(const Order &order, bool paid = true)
    {
        return order->_setPaidStatus(paid);
    }
    static QCoro::Task<bool> setPaidLater(const Order &order) { return order->_setPaidLaterStatus(); }
    static QCoro::Task<bool> addDeliveryDriver(const Order &order, DeliveryWorker worker)
    {
        return order->_addDeliveryDriver(std::move(worker));
    }
    static QCoro::Task<bool> cancel(const Order &order) { return order->_cancelOrder(); }
    static QCoro::Task<bool> deleteOrder(const Order &order) { return order->_deleteOrder(); }
    static QCoro::Task<bool> saveSecondStageQr(const Order &order, QString qr)
    {
        return order->_saveSecondStageQR(std::move(qr));
    }
    static QCoro::Task<bool> applyGift(const Order &order, Gift gift)
    {
        return order->_applyMoneyGiftToOrder(std::move(gift));
    }
    static QCoro::Task<bool> confirmGift(const Order &order) { return order->_setConfirmGiftStatus(); }
    static QCoro::Task<bool> addNotes(const Order &order, std::optional<QString> notes)
    {
        return order->_addNotes(std::move(notes));
    }
    static QCoro::Task<bool> clearNotes(const Order &order) { return order->_clearNotes(); }
    static QCoro::Task<bool> addPager(const Order &order, qint64 pager)
    {
        return order->_addPagerNumber(pager);
    }
    static QCoro::Task<bool> addCustomer(const Order &order, QString phone, QString name)
    {
        return order->_addPhoneNumberCustomerName(std::move(phone), std::move(name));
    }
    static QCoro::Task<bool> setTakeOut(const Order &order) { return order->_setOrderToTakeOut(); }
    static QString lineKey(const Line &line) { return line->_itemRepresenter(); }
    static QString productKey(
        const Product &product, const std::optional<ProductSize> &size, const Options &options)
    {
        return RestaurantOrderItemController::_itemRepresenterGenerator(product, size, options);
    }
    static QCoro::Task<bool> confirmReturn(
        const std::shared_ptr<RestaurantOrderReturnController> &returnOrder)
    {
        return returnOrder->_confirmReturnOrder();
    }
    static QCoro::Task<bool> addReturnPayment(
        const std::shared_ptr<RestaurantOrderReturnController> &returnOrder, QList<PaymentMethod> methods)
    {
        return returnOrder->_addPayment(std::move(methods));
    }
    static QCoro::Task<bool> deleteReturn(const std::shared_ptr<RestaurantOrderReturnController> &returnOrder)
    {
        return returnOrder->_deleteReturnOrder();
    }

    static QCoro::Task<bool> setDepositPaid(const std::shared_ptr<RestaurantInsuranceController> &deposit)
    {
        return deposit->_setPaidStatus();
    }

private:
    static QCoro::Task<bool> confirmAndSend(Order order)
    {
        co_await order->_confirmOrder();
        co_return co_await order->_sendItemsToKitchen();
    }
};

// A station ready to take orders, in a service test's world (folder,
// preferences, recording sink, clock, fake back-end, services, recording
// shell): a catalogue held in memory, a logged-in staff member (id 7) with
// an open shift, a clock standing at 2026-01-09 00:00:05 UTC and a seeded
// random source.
class OrderFixture
{
public:
    OrderFixture();
    ~OrderFixture();
    OrderFixture(const OrderFixture &) = delete;
    OrderFixture &operator=(const OrderFixture &) = delete;

    ServiceTestFixture &services() { return *m_services; }
    FakeBackend &backend() { return m_services->backend(); }
    RecordingErrorSink &sink() { return m_services->sink(); }
    RestaurantProvider &restaurant();
    TestClock &clock() { return m_services->clock(); }
    const Shift &shift() const { return m_shift; }
    // Who the orders see as logged in and which shift as open (the
    // fixture's staff member and shift), and their numbers.
    TestOrderContext &orderContext() { return m_orderContext; }

    // Replaces the settings document (keys as the back-end sends them).
    void setSettings(const Json &document);

    // Catalogue: 12 sized burger with options 7, 5, 9 (links 101, 102, 103)
    // and a price on channel 5; 20 water, 2 in stock; 30 sold by weight; 40
    // with the tobacco fee; 7 at 100; 8 at 10 without a list price.
    std::shared_ptr<Product> product(qint64 id);
    ProductSize size(qint64 productId, qint64 sizeId);
    SupplementaryOptionChoice option(qint64 linkId, qint64 quantity = 1);
    std::shared_ptr<SalesChannel> channel(qint64 id);
    std::shared_ptr<Table> table(qint64 id);

    std::shared_ptr<RestaurantOrderController> newOrder(
        std::optional<SalesChannel> channel = std::nullopt, std::optional<Table> table = std::nullopt);
    // The order read back from the database with every child row, as after
    // a restart (the connection is closed and opened again first).
    std::shared_ptr<RestaurantOrderController> reload(
        const RestaurantOrderController &order, bool reopenDatabase = true);
    // Runs an SQL statement on the database (to make saves fail in tests).
    void execSql(const QString &sql);

    // The program's next start over the same folder: the services are made
    // again (keeping the catalogue as it stands now), the database is opened
    // again, nothing else is held in memory.
    void restartServices();

    template<typename T> static T await(QCoro::Task<T> task) { return TestWait::waitFor(std::move(task)); }

private:
    TestOrderContext m_orderContext;
    std::unique_ptr<QRandomGenerator> m_random;
    std::unique_ptr<ServiceTestFixture> m_services;
    Shift m_shift;
};
