#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderController;
class RestaurantOrderItemController;

// Which controls one receipt line offers.
struct ReceiptLineControls
{
    bool drawn = true;
    bool canceled = false; // "Canceled" in place of the stepper
    bool editable = false;
    bool canReduce = false;
    bool canEdit = false;
    bool canDelete = false;
    bool plusEnabled = false;
    bool minusEnabled = false;
    bool minusShowsDelete = false;
    bool canSlide = false;
};

// What decides a line's controls.
struct ReceiptLineState
{
    bool orderCanAddItems = false;
    bool orderCanceled = false;
    bool gift = false;
    bool returnMode = false;
    bool returnCode = false; // the restaurant setting "return_code"
    bool sentToKitchen = false;
    qint64 realQuantity = 0;
};

ReceiptLineControls receiptLineControls(const ReceiptLineState &state);

// The line's state as the order service holds it now.
ReceiptLineState receiptLineState(
    const RestaurantOrderController &order, const RestaurantOrderItemController &line);

// The weight label of a weighed line: kilograms from 1000 g, grams below.
QString weightLabelText(std::optional<qint64> grams);

// The tapped tab becomes the active order; the previous one stays open.
void changeActiveOrderFromActiveOrders(const std::shared_ptr<RestaurantOrderController> &order);

// Asks, then switches a takeaway order to dine-in (the table picker chooses
// its table) or a dine-in order to takeaway. Nothing for a canceled,
// confirmed or paid order, nor towards dine-in when dine-in is off.
QCoro::Task<> switchOrderType(std::shared_ptr<RestaurantOrderController> order);

// The dialogs of the order shown: notes (not closed by a tap outside), the
// customer's phone and the pager (both closed by a tap outside, through
// their close question).
void openAddNotesDialog(const std::shared_ptr<RestaurantOrderController> &order);
void openOrderUserPhoneNumber(const std::shared_ptr<RestaurantOrderController> &order);
void openAddPagerNumberDialog(const std::shared_ptr<RestaurantOrderController> &order);

// Stores the customer's phone and name on the order; the success alert only
// once the order service has stored them.
QCoro::Task<> addPhoneNumberOnOrder(
    QString name, std::shared_ptr<RestaurantOrderController> controller, QString phone);

// "Close": asks first when something was never sent to the kitchen, then
// closes the tab (the order service discards what never left the station).
QCoro::Task<> ignoreOrder(std::shared_ptr<RestaurantOrderController> order);

// Line operations; an error text of the order service is shown as a red
// message toast (a failed deletion shows nothing).
QCoro::Task<> increaseOrderItemQuantity(
    std::shared_ptr<RestaurantOrderItemController> item, std::shared_ptr<RestaurantOrderController> order);
QCoro::Task<> decreaseOrderItemQuantity(qint64 change, std::shared_ptr<RestaurantOrderItemController> item,
    std::shared_ptr<RestaurantOrderController> order);
// Opens a line not yet sent to the kitchen in the options dialog, placed
// by the line's position on screen (none when it is not laid out).
QCoro::Task<> onAlterItemSupplementaryOptions(std::shared_ptr<RestaurantOrderController> order,
    std::shared_ptr<RestaurantOrderItemController> item, std::optional<double> position);
QCoro::Task<> deleteOrderItem(
    std::shared_ptr<RestaurantOrderItemController> item, std::shared_ptr<RestaurantOrderController> order);
