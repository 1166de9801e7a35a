/*
 * Selects the orders the list shows, words their cells and carries out its actions. Local orders
 * need localOrdersNewestFirst before filterLocalOrders, since the filter dereferences its pointers
 * unchecked and the first step drops the null ones. Online orders need only filterOnlineOrders,
 * which skips nulls and finds each one's local order itself. The filters work purely on their
 * arguments, with table numbers and channels coming from a catalogue built beforehand, while the
 * functions that load, open, print or build that catalogue read their providers from the current
 * context.
 */
#include "views/screens/home/orders_dialog/orders_dialog_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/delivery_worker.h"
#include "data/models/online_order.h"
#include "data/models/sales_channel.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/orders_dialog_texts.h"
#include "logic/task_scope.h"
#include "views/screens/home/receipt/receipt_logic.h"

#include <QLocale>

namespace {
BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// An absent text never matches, not even an empty part. The filters therefore test for an empty
// search first; otherwise orders without any of the texts would vanish from an unsearched list.
bool contains(const std::optional<QString> &text, const QString &part)
{
    return text && text->contains(part, Qt::CaseSensitive);
}
} // namespace

void loadOnlineOrdersOnDialogOpen()
{
    RestaurantOnlineOrdersOperationProvider &online
        = context().read<RestaurantOnlineOrdersOperationProvider>();
    // The service is passed as a parameter, not captured: a coroutine's parameters live in its
    // frame, while captures would die with this temporary lambda at the first suspension.
    TaskScope::of(&online).start(
        [](RestaurantOnlineOrdersOperationProvider *service) -> QCoro::Task<> {
            co_await service->getCashierReceivedOnlineOrders(false, true);
        }(&online),
        QStringLiteral("loading the online orders for their list"));
}

void onOnlineOrderFromList(const OnlineOrder &onlineOrder)
{
    RestaurantOperationProvider &operations = context().read<RestaurantOperationProvider>();
    const auto local = onlineOrder.localOrder();
    // A sent status wins even when a local order exists, so the local tab is opened only for an
    // order that has moved past that status.
    if (onlineOrder.isOrderStatusSent() || !local) {
        operations.setActiveOnlineOrder(onlineOrder);
    } else {
        changeActiveOrderFromActiveOrders(local);
    }
}

// Both parameters are taken by value so that the coroutine's frame owns them; references could
// dangle once the caller goes on while printing is suspended.
QCoro::Task<> printDeliveryReportLogic(
    DeliveryWorker worker, QList<std::shared_ptr<RestaurantOrderController>> orders)
{
    const std::optional<Shift> shift = context().read<ShiftProvider>().activeShift();
    // Without an open shift nothing is printed and the task simply finishes, with no message to
    // the caller.
    if (!shift) {
        co_return;
    }
    co_await context().read<RestaurantPrintingProvider>().printDeliveryReport(
        std::move(worker), std::move(orders), shift);
}

OrdersDialogCatalogue ordersDialogCatalogue()
{
    OrdersDialogCatalogue catalogue;
    const RestaurantProvider &restaurant = context().read<RestaurantProvider>();
    for (const auto &table : restaurant.tables()) {
        // The first table with an id and a number wins. Tables 5/12 and 5/14 (id/number) leave
        // "12" for id 5; a table without a number stays out, so lookups treat it as unknown.
        if (table && table->id && table->disk_no && !catalogue.tableNumbers.contains(*table->id)) {
            catalogue.tableNumbers.insert(*table->id, QString::number(*table->disk_no));
        }
    }
    for (const auto &channel : restaurant.salesChannels()) {
        if (channel && channel->id && !catalogue.channels.contains(*channel->id)) {
            catalogue.channels.insert(*channel->id, channel);
        }
    }
    return catalogue;
}

QList<std::shared_ptr<RestaurantOrderController>> localOrdersNewestFirst(
    const QList<std::shared_ptr<RestaurantOrderController>> &shiftOrders)
{
    QList<std::shared_ptr<RestaurantOrderController>> out;
    out.reserve(shiftOrders.size());
    // Newest first comes from walking backwards, with no dates compared, so the input must run
    // from oldest to newest. A, null, B (made from an online order), C gives C, A.
    for (auto it = shiftOrders.crbegin(); it != shiftOrders.crend(); ++it) {
        if (*it && !(*it)->onlineOrderId()) {
            out.append(*it);
        }
    }
    return out;
}

QList<std::shared_ptr<RestaurantOrderController>> filterLocalOrders(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const OrdersDialogCatalogue &catalogue,
    std::optional<qint64> driverId, const QString &search, OrdersDialogFilter filter)
{
    QList<std::shared_ptr<RestaurantOrderController>> out;
    for (const auto &order : orders) {
        const RestaurantOrder &row = order->restaurantOrder();
        // With no driver chosen the test is skipped, so orders pass whether or not they have a
        // driver.
        if (driverId && row.delivery_driver_id != driverId) {
            continue;
        }
        if (!search.isEmpty()) {
            bool found = contains(row.uuid, search) || contains(row.order_number, search)
                || contains(row.client_name, search) || contains(row.client_phone_number, search);
            if (!found && row.table_id) {
                // The search looks at the printed number, not the id: "12" finds table id 5
                // numbered 12. The catalogue holds the number without the "#" added for display,
                // so "#12" does not match here.
                const auto table = catalogue.tableNumbers.constFind(*row.table_id);
                found = table != catalogue.tableNumbers.constEnd() && table->contains(search);
            }
            if (!found && row.sales_channel_id) {
                const auto channel = catalogue.channels.value(*row.sales_channel_id);
                // Both names are searched whatever language is displayed, so a channel can be
                // found by the name the cell is not showing.
                found = channel && (contains(channel->ar_name, search) || contains(channel->en_name, search));
            }
            if (!found) {
                continue;
            }
        }
        // A missing flag counts as false, so an order without either is unpaid and not cancelled.
        const bool paid = row.is_paid.value_or(false);
        const bool canceled = row.is_canceled.value_or(false);
        switch (filter) {
        case OrdersDialogFilter::all: break;
        case OrdersDialogFilter::paid:
            // A paid order that was cancelled leaves this chip and is found under cancelled. The
            // continue goes on to the next order, whereas break leaves the switch and reaches the
            // append.
            if (!paid || canceled) {
                continue;
            }
            break;
        case OrdersDialogFilter::notPaid:
            if (paid) {
                continue;
            }
            break;
        case OrdersDialogFilter::cancelled:
            if (!canceled) {
                continue;
            }
            break;
        }
        out.append(order);
    }
    return out;
}

QList<OrdersDialogRow> filterOnlineOrders(const QList<std::shared_ptr<OnlineOrder>> &orders,
    const QList<std::shared_ptr<RestaurantOrderController>> &shiftOrders, const QString &search,
    OrdersDialogFilter filter)
{
    // The first shift order made from each online order.
    QHash<qint64, std::shared_ptr<RestaurantOrderController>> locals;
    // Indexing the shift orders once spares a walk through them for each online order.
    for (const auto &order : shiftOrders) {
        if (order && order->onlineOrderId() && !locals.contains(*order->onlineOrderId())) {
            locals.insert(*order->onlineOrderId(), order);
        }
    }
    QList<OrdersDialogRow> out;
    for (const auto &online : orders) {
        if (!online) {
            continue;
        }
        // An online order without an id, or with one not in the index, gets a null local order and
        // still forms a row.
        const auto local = online->id ? locals.value(*online->id) : nullptr;
        const bool canceled = online->isOrderStatusCanceled();
        const bool localPaid = local && local->isPaid();
        bool shown = true;
        // Cancelled is decided first, so paid, notPaid and cancelled never share an order. Payment
        // on either side is enough: online unpaid with its local order paid goes under paid.
        switch (filter) {
        case OrdersDialogFilter::all: break;
        case OrdersDialogFilter::paid: shown = !canceled && (online->paid || localPaid); break;
        case OrdersDialogFilter::notPaid: shown = !canceled && !online->paid && !localPaid; break;
        case OrdersDialogFilter::cancelled: shown = canceled; break;
        }
        if (!shown) {
            continue;
        }
        if (!search.isEmpty() && !contains(online->uuid, search) && !contains(online->order_number, search)) {
            continue;
        }
        out.append({local, online});
    }
    return out;
}

QString ordersDialogTimeText(const QDateTime &createdAt, const QDateTime &now)
{
    const QDateTime local = createdAt.toLocalTime();
    // The fixed English locale keeps the digits and layout the same whatever the application's
    // language.
    const QLocale english(QLocale::English);
    QString text = english.toString(local, QStringLiteral("HH:mm "));
    // Both times are made local before comparing, so the day turns at local midnight: created 4
    // March 23:50 and seen 5 March 00:10 gives "23:50 04/03".
    if (local.date().day() != now.toLocalTime().date().day()) {
        text += english.toString(local, QStringLiteral("dd/MM"));
    }
    return text;
}

QString ordersDialogTableText(std::optional<qint64> tableId, const OrdersDialogCatalogue &catalogue)
{
    if (tableId) {
        const auto number = catalogue.tableNumbers.constFind(*tableId);
        // The number is looked up before the test for 0, so a table 0 that has a number shows it.
        if (number != catalogue.tableNumbers.constEnd()) {
            return QStringLiteral("#") + *number;
        }
        if (*tableId == 0) {
            return tx(Texts::OrdersDialog::nonIdentified);
        }
    }
    return QStringLiteral("-");
}

QString ordersDialogTypeText(const OrdersDialogRow &row, const OrdersDialogCatalogue &catalogue, bool arabic)
{
    // The local order decides whenever there is one, even if the row also carries its online
    // order.
    if (row.local) {
        const RestaurantOrder &order = row.local->restaurantOrder();
        if (order.sales_channel_id) {
            // An id missing from the catalogue yields null and falls through to takeaway or
            // dine-in; a known channel without a name in the chosen language gives an empty text.
            if (const auto channel = catalogue.channels.value(*order.sales_channel_id)) {
                return (arabic ? channel->ar_name : channel->en_name).value_or(QString());
            }
        }
        return tx(
            order.is_take_out.value_or(false) ? Texts::OrdersDialog::takeaway : Texts::OrdersDialog::dineIn);
    }
    if (row.online) {
        // The location is tested before the type, so a takeout order with a delivery location
        // reads as delivery.
        if (row.online->deliveryLocation()) {
            return tx(Texts::OrdersDialog::delivery);
        }
        return tx(row.online->type() == OnlineOrderType::takeout ? Texts::OrdersDialog::takeaway
                                                                 : Texts::OrdersDialog::dineIn);
    }
    return QString();
}
