#pragma once

#include "views/screens/home/orders_dialog/orders_dialog.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DeliveryWorker;
class OnlineOrder;
class RestaurantOrderController;
class SalesChannel;

// One row of the orders list: a local order, or an online order with the
// local order made from it when there is one.
struct OrdersDialogRow
{
    std::shared_ptr<RestaurantOrderController> local;
    std::shared_ptr<OnlineOrder> online;
};

// What the list's cells look up: table numbers by table id, channels by id.
struct OrdersDialogCatalogue
{
    QHash<qint64, QString> tableNumbers;
    QHash<qint64, std::shared_ptr<SalesChannel>> channels;
};

// Asks for the received online orders as a dialog opening does (the service
// skips the call within its guard period); the answer is not used.
void loadOnlineOrdersOnDialogOpen();
// A new online order, or one without a local order here, is shown as the
// order not accepted yet; otherwise its local order becomes the active tab.
void onOnlineOrderFromList(const OnlineOrder &onlineOrder);
// Prints the driver's report for the orders when a shift is open.
QCoro::Task<> printDeliveryReportLogic(
    DeliveryWorker worker, QList<std::shared_ptr<RestaurantOrderController>> orders);

// The table numbers and channels of the restaurant data.
OrdersDialogCatalogue ordersDialogCatalogue();
// The shift's orders newest first, without those made from online orders.
QList<std::shared_ptr<RestaurantOrderController>> localOrdersNewestFirst(
    const QList<std::shared_ptr<RestaurantOrderController>> &shiftOrders);
// The local orders the driver, the search (a case-sensitive part of the
// invoice or order number, customer name or phone, table number or channel
// name) and the chip let through, in order.
QList<std::shared_ptr<RestaurantOrderController>> filterLocalOrders(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const OrdersDialogCatalogue &catalogue,
    std::optional<qint64> driverId, const QString &search, OrdersDialogFilter filter);
// The online orders the chip and the search (uuid or order number) let
// through, each with its local order among the shift's orders.
QList<OrdersDialogRow> filterOnlineOrders(const QList<std::shared_ptr<OnlineOrder>> &orders,
    const QList<std::shared_ptr<RestaurantOrderController>> &shiftOrders, const QString &search,
    OrdersDialogFilter filter);

// "HH:mm " and, on another day of the month than now, "dd/MM"; local time.
QString ordersDialogTimeText(const QDateTime &createdAt, const QDateTime &now);
// "#<number>", "Non identified" for table 0 without a number, else "-".
QString ordersDialogTableText(std::optional<qint64> tableId, const OrdersDialogCatalogue &catalogue);
// The channel's name, "Takeaway" / "Dine-In", or for an online order
// without a local one "Delivery" / "Takeaway" / "Dine-In".
QString ordersDialogTypeText(const OrdersDialogRow &row, const OrdersDialogCatalogue &catalogue, bool arabic);
