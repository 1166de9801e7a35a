/*
 * Holds one order with its lines, coupons, deposits, payments, returns and kitchen batches, and
 * carries out the changes to them. An order is made for the station, taken from an online order or
 * rebuilt from a loaded row. Changes go to the database first where a child row is involved, and
 * the lists in memory follow on success. Lines the kitchen has not seen are edited or deleted
 * directly; reductions of sent lines go through a return. Stock is adjusted beside each quantity
 * change, and receipts are calculated afresh from the current lists.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/order_insurance.h"
#include "data/models/restaurant_order_coupon.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/tobacco_price_mode.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_kitchen_receipt_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"
#include "data/providers/restaurant/operations/e_invoice_qr.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/app_clock.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/task_scope.h"

#include <vector>

namespace {

// Looks the catalogue service up on each use, so no reference to it is stored in an order.
RestaurantProvider &restaurant()
{
    return AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
}

} // namespace

RestaurantOrderController::RestaurantOrderController(RestaurantOrder row)
    : _order(std::move(row))
{ }

RestaurantOrderController::~RestaurantOrderController() = default;

// ---- getters ----

bool RestaurantOrderController::canAddItems() const
{
    return !isPaid() && !isCanceled() && !isOnlineOrder();
}

// One line sent to the kitchen is enough to keep the order. _deleteOrder asks this only after it
// has removed the unsent lines.
bool RestaurantOrderController::canBeDeleted() const
{
    if (isPaid() || isOnlineOrder()) {
        return false;
    }
    for (const auto &line : items) {
        if (line->isSentToKitchen()) {
            return false;
        }
    }
    return true;
}

// Paid although no payment row exists here, which is how an order settled online differs from one
// paid at the station.
bool RestaurantOrderController::isOnlineOrderAndPaidOnline() const
{
    return isOnlineOrder() && isPaid() && payments.isEmpty();
}

// Null when the order names no channel and also when the catalogue does not list the one it names,
// so callers have to test the result.
std::shared_ptr<SalesChannel> RestaurantOrderController::salesChannel() const
{
    if (!_order.sales_channel_id) {
        return nullptr;
    }
    for (const auto &channel : restaurant().salesChannels()) {
        if (channel && channel->id == _order.sales_channel_id) {
            return channel;
        }
    }
    return nullptr;
}

bool RestaurantOrderController::isDeliveryAppOrder() const
{
    // The model reads a missing "is_delivery_app" as true.
    const auto channel = salesChannel();
    return channel && channel->is_delivery_app;
}

bool RestaurantOrderController::isTobaccoTaxPercentageApplied() const
{
    return _order.tobacco_tax_percentage && *_order.tobacco_tax_percentage > 0;
}

bool RestaurantOrderController::isGiftUsageWasConfirmed() const
{
    return _order.gift_id && _order.gift_code_usage_was_confirmed.value_or(false);
}

// Counts two kinds of waiting work: a line never sent, and a sent line whose later change the
// kitchen has not received.
bool RestaurantOrderController::hasItemsNotSentToKitchen() const
{
    for (const auto &line : items) {
        if (!line->isSentToKitchen() || line->hasUpdateItemsNotSentToKitchen()) {
            return true;
        }
    }
    return false;
}

std::optional<QString> RestaurantOrderController::qr() const
{
    return isSecondStageActivated() ? _order.qr_second_stage : _order.qr_first_stage;
}

QString RestaurantOrderController::globalUuid()
{
    if (_order.global_uuid) {
        return *_order.global_uuid;
    }
    const QString made = OrderIdentifiers::_createGlobalUUID();
    // Set before the save starts, so a second call made while the row is being written returns the
    // same id and starts no second save.
    _order.global_uuid = made;
    if (!m_background) {
        m_background = std::make_unique<TaskScope>();
    }
    m_background->start(saveInBackground(), QStringLiteral("saving an order's global id"));
    return made;
}

// ---- receipt ----

ReceiptArithmetic::Terms RestaurantOrderController::receiptTerms() const
{
    // These are the rates stored when the order was made, not the current settings, so a later
    // change of the VAT rate leaves this order's receipt as it was. The values are matched by
    // position and must follow the order of the fields in Terms.
    return ReceiptArithmetic::Terms {_order.vat_percentage, _order.delivery_fees,
        _order.minimum_tobacco_price, _order.tobacco_tax_percentage, _order.gift_amount};
}

// Unlike the terms, these come from the current settings. They stay empty while no settings are
// loaded.
ReceiptArithmetic::Fallbacks RestaurantOrderController::receiptFallbacks()
{
    const auto &settings = restaurant().restaurantSettings();
    if (!settings) {
        return {};
    }
    return ReceiptArithmetic::Fallbacks {settings->minimum_tobacco_price, settings->tobacco_price};
}

// Turns the controllers into plain values and leaves the sums to ReceiptArithmetic; nothing on the
// order is changed, so it may be called as often as needed.
RestaurantOrderReceiptDetails RestaurantOrderController::calculateReceipt(
    bool ignoreReturnReceiptsQuantity) const
{
    std::vector<ReceiptArithmetic::Line> lines;
    lines.reserve(size_t(items.size()));
    for (const auto &line : items) {
        // A line of 5 with 2 returned counts as 3, or as 5 when returns are to be ignored.
        const qint64 q = ignoreReturnReceiptsQuantity ? line->quantity()
                                                      : line->quantity() - line->returnedItemsQuantity();
        const auto &row = line->restaurantOrderItem();
        lines.push_back({double(q), line->calculateDetails(), row.has_tobacco_tax_enabled.value_or(false),
            row.product_id});
    }
    std::vector<ReceiptArithmetic::Coupon> couponValues;
    couponValues.reserve(size_t(coupons.size()));
    for (const auto &coupon : coupons) {
        couponValues.push_back({coupon->value(), !coupon->isPercentageCoupon(), coupon->productIdList()});
    }
    // Deposits are added whether paid or not, and passed apart from the lines.
    double deposits = 0;
    for (const auto &insurance : insurances) {
        deposits += insurance->amount();
    }
    const RestaurantProvider &catalogue = restaurant();
    // The callback tells whether a product is still in the catalogue. It borrows the catalogue by
    // reference and must not be kept beyond this call.
    return ReceiptArithmetic::orderTotals(receiptTerms(), lines, couponValues, deposits, receiptFallbacks(),
        [&catalogue](qint64 id) { return catalogue.productById(id) != nullptr; });
}

QCoro::Task<std::optional<QString>> RestaurantOrderController::generateFirstStageQR()
{
    // Keeps the order alive until the coroutine ends. Without it, the last owner letting go during
    // a save would leave the code after the wait working on a destroyed object. The order has to
    // be owned by a shared_ptr for this to work.
    const auto keep = weak_from_this().lock();
    if (!isConfirmed()) {
        co_return std::nullopt;
    }
    if (_order.qr_first_stage) {
        // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which
        // would empty the cached string.
        co_return std::optional<QString>(_order.qr_first_stage);
    }
    // Calculated once and then stored; later calls return the stored text and do not look at the
    // lines again.
    const QString text = createOrderQrCodeStringOld(calculateReceipt(), _order);
    _order.qr_first_stage = text;
    co_await saveRow();
    co_return text;
}

QCoro::Task<bool> RestaurantOrderController::_saveSecondStageQR(QString qr)
{
    _order.qr_second_stage = std::move(qr);
    co_return co_await saveRow();
}

// ---- creating and loading ----

QCoro::Task<void> RestaurantOrderController::saveInBackground()
{
    co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::saveRow()
{
    // Held here so that the many setters whose last step is this save need no reference of their
    // own.
    const auto keep = weak_from_this().lock();
    co_return (co_await _order.save()).has_value();
}

// Fills in what local and online orders have in common. It writes to the caller's row by
// reference, so the caller must await it while that row exists; both creators do.
QCoro::Task<bool> RestaurantOrderController::_addInitialiseDataToOrder(bool drawOrderNumber,
    std::optional<double> minimumTobaccoPrice, RestaurantOrder &row, std::optional<SalesChannel> salesChannel,
    std::optional<Table> table, std::optional<double> tobaccoPercentage, double vatRate)
{
    const auto user = OrderContext::current().loggedInUser();
    const auto shift = OrderContext::current().openShift();
    if (!user || !shift) {
        co_return false;
    }
    // One moment serves both the creation time and the station's order id, so the two cannot fall
    // on different sides of a day change.
    const QDateTime now = AppClock::nowUtc();
    // Works on a copy and hands it over at the end, so a caller never sees a row that is half
    // filled while the numbers are drawn.
    RestaurantOrder filled = row;
    filled.create_at = now;
    filled.global_uuid = OrderIdentifiers::_createGlobalUUID();
    filled.uuid = co_await OrderIdentifiers::_createStationUniqueOrderUUID(false, now);
    // Online orders pass false and take over the number they arrive with, so they use up none of
    // the station's own.
    if (drawOrderNumber) {
        filled.order_number = co_await OrderIdentifiers::_createOrderNumber();
    }
    // Without a table the order is a take-out. changeTable and _setOrderToTakeOut keep the same
    // pairing later.
    filled.is_take_out = !table.has_value();
    if (table) {
        filled.table_division_id = table->department_id;
        filled.table_id = table->id;
    }
    filled.shiftId = shift->id;
    filled.shift_uuid = shift->uuid;
    filled.shift_server_id = shift->server_id;
    filled.membership_number = shift->membership_number;
    filled.user_id = user->id;
    filled.vat_percentage = vatRate;
    filled.minimum_tobacco_price = minimumTobaccoPrice;
    filled.tobacco_tax_percentage = tobaccoPercentage;
    filled.sales_channel_id = salesChannel ? salesChannel->id : std::nullopt;
    row = std::move(filled);
    co_return true;
}

QCoro::Task<std::shared_ptr<RestaurantOrderController>> RestaurantOrderController::_createLocalOrder(
    std::optional<SalesChannel> salesChannel, std::optional<Table> table)
{
    RestaurantOrder row;
    const auto settings = restaurant().restaurantSettings();
    // Without loaded settings an order can still be made, with 15 percent VAT and, below, a
    // minimum tobacco price of 25.
    const double vat = settings ? settings->vat_rate : 15.0;
    std::optional<double> tobaccoPercentage;
    // The percentage is stored only if tobacco is switched on and priced by percentage; a missing
    // price then counts as 100. In other cases it stays empty and isTobaccoTaxPercentageApplied
    // answers false.
    if (settings && settings->tobacco && settings->tobaccoPriceMode() == TobaccoPriceMode::percentage) {
        tobaccoPercentage = settings->tobacco_price.value_or(100);
    }
    const double minimumTobacco = settings ? settings->minimum_tobacco_price : 25.0;
    if (!co_await _addInitialiseDataToOrder(
            true, minimumTobacco, row, std::move(salesChannel), std::move(table), tobaccoPercentage, vat)) {
        co_return std::shared_ptr<RestaurantOrderController>();
    }
    // Saved before the controller is made, because lines and payments added later refer to the
    // order's id.
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderController>();
    }
    co_return std::make_shared<RestaurantOrderController>(std::move(row));
}

// Takes the tax rate and tobacco values from the online order and not from the station's settings,
// so the receipt follows the terms the customer ordered under. No sales channel is set.
QCoro::Task<std::shared_ptr<RestaurantOrderController>> RestaurantOrderController::_createFromOnlineOrder(
    OnlineOrder onlineOrder, std::optional<Table> table)
{
    RestaurantOrder row;
    const double vat = onlineOrder.taxPercentage();
    if (!co_await _addInitialiseDataToOrder(false, onlineOrder.minimum_tobacco_price, row, std::nullopt,
            std::move(table), onlineOrder.tobacco_tax_percentage, vat)) {
        co_return std::shared_ptr<RestaurantOrderController>();
    }
    row.online_order_id = onlineOrder.id;
    row.order_number = onlineOrder.order_number;
    row.online_coupon_amount = onlineOrder.discount_amount;
    row.notes = onlineOrder.notes;
    row.client_phone_number = onlineOrder.phone_no;
    row.client_name = onlineOrder.full_name;
    if (const auto location = onlineOrder.deliveryLocation()) {
        // Stored as a JSON array with the latitude first, for example [24.5,46.5]; a reader has to
        // keep that order.
        row.online_delivery_location
            = JsonText::dumpText(Json::array({location->latitude(), location->longitude()}));
    }
    row.delivery_fees = onlineOrder.delivery_fees;
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderController>();
    }
    co_return std::make_shared<RestaurantOrderController>(std::move(row));
}

// Builds the order in two stages. Lines, coupons, deposits and payments need only their rows and
// come first; kitchen batches and returns are given the finished order and so must wait until it
// exists. Null entries are skipped throughout.
std::shared_ptr<RestaurantOrderController> RestaurantOrderController::loadFromOldOrder(
    const RestaurantOrder &row)
{
    QList<Line> lines;
    if (row.loadedRestaurantOrderItems) {
        for (const auto &item : *row.loadedRestaurantOrderItems) {
            if (item) {
                lines.append(RestaurantOrderItemController::_loadFromOldOItem(*item));
            }
        }
    }
    QList<std::shared_ptr<RestaurantOrderCouponController>> couponControllers;
    if (row.loadedRestaurantOrderCoupons) {
        for (const auto &coupon : *row.loadedRestaurantOrderCoupons) {
            if (coupon) {
                couponControllers.append(RestaurantOrderCouponController::_loadFromOldOItem(*coupon));
            }
        }
    }
    QList<std::shared_ptr<RestaurantInsuranceController>> deposits;
    if (row.loadedOrderInsurances) {
        for (const auto &insurance : *row.loadedOrderInsurances) {
            if (insurance) {
                deposits.append(RestaurantInsuranceController::loadFromOldOItem(*insurance));
            }
        }
    }
    QList<std::shared_ptr<RestaurantPaymentOperationController>> paymentControllers;
    if (row.loadedRestaurantOrderPayments) {
        for (const auto &payment : *row.loadedRestaurantOrderPayments) {
            if (payment) {
                paymentControllers.append(RestaurantPaymentOperationController::loadFromOldOItem(*payment));
            }
        }
    }
    QList<std::shared_ptr<RestaurantPaymentOutSideSourceOperationController>> outsideControllers;
    if (row.loadedRestaurantOrderPaymentOutSideSources) {
        for (const auto &payment : *row.loadedRestaurantOrderPaymentOutSideSources) {
            if (payment) {
                outsideControllers.append(
                    RestaurantPaymentOutSideSourceOperationController::loadFromOldOItem(*payment));
            }
        }
    }

    // The controller keeps the order's own values; its children live in the
    // controllers made above.
    RestaurantOrder own = row;
    own.loadedRestaurantOrderItems.reset();
    own.loadedRestaurantOrderPayments.reset();
    own.loadedRestaurantOrderPaymentOutSideSources.reset();
    own.loadedRestaurantOrderCoupons.reset();
    own.loadedRestaurantOrderReturns.reset();
    own.loadedRestaurantOrderKitchenOperations.reset();
    own.loadedOrderInsurances.reset();
    auto order = std::make_shared<RestaurantOrderController>(std::move(own));
    order->items = lines;
    order->coupons = couponControllers;
    order->insurances = deposits;
    order->payments = paymentControllers;
    order->outsideSourcePayments = outsideControllers;

    if (row.loadedRestaurantOrderKitchenOperations) {
        for (const auto &batch : *row.loadedRestaurantOrderKitchenOperations) {
            if (batch) {
                order->kitchenReceipts.append(
                    RestaurantOrderKitchenReceiptController::_loadFromOldOItem(*batch, order));
            }
        }
    }
    if (row.loadedRestaurantOrderReturns) {
        for (const auto &returnRow : *row.loadedRestaurantOrderReturns) {
            if (returnRow) {
                // A return gets the same line and coupon controllers the order holds, so both work
                // on shared objects and not on separate copies.
                order->returns.append(RestaurantOrderReturnController::_loadFromOldOItem(
                    lines, couponControllers, *returnRow, order));
            }
        }
    }
    return order;
}

// ---- lines ----

bool RestaurantOrderController::_isProductQuantityIsEnough(
    const Product &product, qint64 quantity, const std::optional<ProductSize> &size)
{
    // A product whose stock is not counted is always enough.
    if (!product.isQuantityProduct()) {
        return true;
    }
    // With a size given, only that size's stock matters: if 2 are left of the size and 10 of the
    // product, a request for 3 is refused.
    const qint64 left = size ? size->quantity() : product.quantity();
    return left >= quantity;
}

// A negative quantity puts stock back, which is how reductions and deletions use it. A missing
// size is passed as a null pointer.
void RestaurantOrderController::_productWasUsed(
    const Product &product, qint64 quantity, const std::optional<ProductSize> &size)
{
    restaurant().productQuantityUsed(product, quantity, size ? &*size : nullptr);
}

// Adds to a matching line when there is one and otherwise makes a new line. Gifts, redeemed
// products and products sold by weight skip the search and get a line of their own. False means
// that the order is closed to items, the product is missing, its stock is too low or the new line
// could not be saved.
QCoro::Task<bool> RestaurantOrderController::_addItemToOrder(std::optional<Gift> gift,
    std::optional<QString> notes, std::shared_ptr<Product> product, std::optional<ProductSize> size,
    qint64 quantity, std::optional<RedeemedProduct> redeemedProduct,
    std::optional<QList<SupplementaryOptionChoice>> options, std::optional<qint64> weightInGrams)
{
    const auto keep = weak_from_this().lock();
    if (!canAddItems() || !product) {
        co_return false;
    }
    const bool isGiftLine = gift.has_value() || redeemedProduct.has_value();
    if (!_isProductQuantityIsEnough(*product, quantity, size)) {
        co_return false;
    }
    if (!isGiftLine && !product->isWeightProduct()) {
        // The key is built from product, size and options, so the same product with other options
        // does not match and stays a separate line.
        const QString wanted
            = RestaurantOrderItemController::_itemRepresenterGenerator(*product, size, options);
        Line target;
        for (const auto &line : items) {
            if (!line->isGiftItem() && line->_itemRepresenter() == wanted) {
                target = line;
                break;
            }
        }
        if (target) {
            target->setNotes(notes);
            // Adding 3 to a matching line of 2 makes it 5. _increaseItemQuantity has already
            // counted the stock, so this path returns without counting it again; if the increase
            // is refused, a new line is tried below.
            if (co_await _increaseItemQuantity(quantity, target)) {
                co_return true;
            }
        }
    }
    auto line = co_await RestaurantOrderItemController::_createNewItemForOrder(
        gift, notes, _order, product, size, quantity, redeemedProduct, options, weightInGrams);
    if (!line) {
        co_return false;
    }
    // Stock is taken only after the line has been saved, so a failed save leaves the count alone.
    _productWasUsed(*product, quantity, size);
    items.append(line);
    co_return true;
}

QCoro::Task<bool> RestaurantOrderController::_increaseItemQuantity(qint64 count, Line line)
{
    const auto keep = weak_from_this().lock();
    if (count <= 0 || isOnlineOrder() || !canAddItems() || !line) {
        co_return false;
    }
    const bool increased = co_await line->_increaseQuantity(count);
    if (increased) {
        // The product can be missing here, in which case the quantity still changes and no stock
        // is counted.
        if (const auto product = line->product()) {
            _productWasUsed(*product, count, line->productSize());
        }
        co_await setSentToServer();
    }
    co_return increased;
}

// Finds the return that is still open for further items, or null. _decreaseItemQuantity uses it to
// gather several reductions in one return.
std::shared_ptr<RestaurantOrderReturnController> RestaurantOrderController::unconfirmedReturn() const
{
    for (const auto &returnOrder : returns) {
        if (!returnOrder->isConfirmed()) {
            return returnOrder;
        }
    }
    return nullptr;
}

// Unsent lines shrink or disappear at once. Lines the kitchen already has keep a record of the
// reduction, which is filed under a return.
QCoro::Task<bool> RestaurantOrderController::_decreaseItemQuantity(qint64 count, Line line)
{
    const auto keep = weak_from_this().lock();
    if (count <= 0 || isOnlineOrder() || !line) {
        co_return false;
    }
    // What has been returned cannot be taken off again. With 5 ordered and 2 returned, a count of
    // 3 leaves 0 and is allowed, while 4 gives -1 and is refused.
    const qint64 left = line->quantity() - line->returnedItemsQuantity() - count;
    if (left < 0) {
        co_return false;
    }
    bool done = false;
    if (!line->isSentToKitchen()) {
        // Read before the change, because the line may be deleted below and the stock still has to
        // go back to the right product and size.
        const auto product = line->product();
        const auto size = line->productSize();
        // Not as one ?: expression: GCC 12 can mix up the results of two co_awaits in it.
        if (left > 0) {
            done = co_await line->_decreaseQuantity(count);
        } else {
            done = co_await _deleteItemFromOrder(line);
        }
        if (done && product) {
            _productWasUsed(*product, -count, size);
        }
    } else {
        // An open return is reused and a new one is made only if there is none, so reductions
        // collect in the same return until it is confirmed.
        auto returnOrder = unconfirmedReturn();
        if (!returnOrder) {
            returnOrder
                = co_await RestaurantOrderReturnController::_createNewReturnOrder(coupons, keep, isPaid());
            if (!returnOrder) {
                co_return false;
            }
            returns.append(returnOrder);
        }
        // The callback holds the return weakly and so does not extend its life; if the return has
        // gone by the time it runs, the update is not added.
        const std::weak_ptr<RestaurantOrderReturnController> target = returnOrder;
        // A named callback: the callee keeps a reference to it while it runs.
        const std::function<void(const RestaurantOrderItemController::UpdateItem &)> addToReturn
            = [target](const RestaurantOrderItemController::UpdateItem &update) {
                  if (const auto owner = target.lock()) {
                      owner->addItem(update);
                  }
              };
        const std::optional<qint64> returnId = returnOrder->restaurantOrderReturn().id;
        done = co_await line->_decreaseQuantityWithUpdateItem(count, returnId, addToReturn, isPaid());
    }
    if (done) {
        co_await setSentToServer();
    }
    co_return done;
}

// Leaves the stock alone; the caller that knows the removed count puts it back, as
// _decreaseItemQuantity does. Sent lines are refused because the kitchen has them.
QCoro::Task<bool> RestaurantOrderController::_deleteItemFromOrder(Line line)
{
    const auto keep = weak_from_this().lock();
    if (!line || line->isSentToKitchen()) {
        co_return false;
    }
    if (!co_await line->_deleteItem()) {
        co_return false;
    }
    items.removeAll(line);
    co_return true;
}

QCoro::Task<bool> RestaurantOrderController::_updateItemSizeAndSupplementaryOptions(Line line,
    std::optional<QString> notes, std::optional<ProductSize> size, qint64 quantity,
    QList<SupplementaryOptionChoice> options, std::optional<qint64> weightInGrams)
{
    const auto keep = weak_from_this().lock();
    if (!canAddItems() || !line) {
        co_return false;
    }
    // The old size and quantity are read first, since the update overwrites them and the stock to
    // give back depends on both.
    const auto oldSize = line->productSize();
    const qint64 oldQuantity = line->quantity();
    const bool updated = co_await line->updateSizeAndSupplementaryOptions(
        notes, _order, size, quantity, std::move(options), weightInGrams);
    if (updated && !line->isWeightItem()) {
        if (const auto product = line->product()) {
            // Gives back the old amount before taking the new one. Changing 2 large into 3 small
            // returns 2 to the large size and takes 3 from the small.
            _productWasUsed(*product, -oldQuantity, oldSize);
            _productWasUsed(*product, quantity, size);
        }
        // After the edit the line may equal another one. If it now matches an unsent line of 2 and
        // holds 1 itself, that line grows to 3 and the edited line is deleted.
        const QString key = line->_itemRepresenter();
        Line absorber;
        for (const auto &other : items) {
            if (other != line && !other->isGiftItem() && !other->isSentToKitchen()
                && other->_itemRepresenter() == key) {
                absorber = other;
                break;
            }
        }
        // Calls the line's own _increaseQuantity and not the order's, because the stock was
        // settled above and would be counted twice. The edited line is deleted only after the
        // other has taken its quantity, so a failed increase loses nothing.
        if (absorber && co_await absorber->_increaseQuantity(line->quantity())) {
            if (co_await line->_deleteItem()) {
                items.removeAll(line);
            }
        }
    }
    co_return updated;
}

QCoro::Task<bool> RestaurantOrderController::_addItemToOnlineOrder(OnlineOrderItem onlineItem)
{
    const auto keep = weak_from_this().lock();
    if (!isOnlineOrder()) {
        co_return false;
    }
    // Read before the item is moved into the call below; afterwards its contents cannot be relied
    // on.
    const qint64 quantity = onlineItem.quantity;
    auto line
        = co_await RestaurantOrderItemController::_createItemToOnlineOrder(std::move(onlineItem), _order);
    if (line) {
        items.append(line);
        if (const auto product = line->product()) {
            _productWasUsed(*product, quantity, line->productSize());
        }
    }
    co_return true;
}

// ---- kitchen, payment and state ----

QCoro::Task<bool> RestaurantOrderController::_confirmOrder()
{
    _order.is_confirmed = true;
    co_return co_await saveRow();
}

// Sends what is waiting as one batch and answers false if there is nothing to send. The batch row
// is created first because its id is stamped on the lines, and the batch joins kitchenReceipts
// only once it is known to hold something.
QCoro::Task<bool> RestaurantOrderController::_sendItemsToKitchen()
{
    const auto keep = weak_from_this().lock();
    const QDateTime now = AppClock::nowUtc();
    // A copy, so that lines added or removed while a save is awaited do not disturb the loops.
    const QList<Line> lines = items;
    bool waiting = false;
    for (const auto &line : lines) {
        if (!line->isSentToKitchen() || line->hasUpdateItemsNotSentToKitchen()) {
            waiting = true;
            break;
        }
    }
    if (!waiting) {
        co_return false;
    }
    auto batch = co_await RestaurantOrderKitchenReceiptController::createNewKitchenCollection(keep, now);
    if (!batch) {
        co_return false;
    }
    const auto batchId = batch->restaurantOrderKitchenOperation().id;
    for (const auto &line : lines) {
        // Lines and batch share the same time, so a batch has one sending moment however long the
        // saves take.
        co_await line->_sendItemToKitchen(batchId, now);
    }
    if (batch->items().isEmpty() && batch->updateItems().isEmpty()) {
        // Nothing stuck to the batch (every stamp failed, or only changes
        // brought back to 0 were waiting): no empty ticket goes out.
        co_await batch->deleteRow();
        co_return false;
    }
    kitchenReceipts.append(batch);
    co_return true;
}

// All payments are stored or none. If cash is saved and the card payment then fails, the cash row
// is deleted again and the order's list is unchanged.
QCoro::Task<bool> RestaurantOrderController::_addPayment(QList<PaymentMethod> paymentMethods)
{
    const auto keep = weak_from_this().lock();
    if (isPaid()) {
        co_return false;
    }
    QList<std::shared_ptr<RestaurantPaymentOperationController>> saved;
    for (const auto &method : paymentMethods) {
        auto payment = co_await RestaurantPaymentOperationController::createNewPaymentItem(
            std::nullopt, std::nullopt, method, _order.id, std::nullopt);
        if (!payment) {
            ErrorTracking::log(ErrorLevel::Error, QStringLiteral("Payment of an order not saved"),
                {{"orderId", _order.id ? Json(*_order.id) : Json()},
                    {"paymentMethodId", method.id ? Json(*method.id) : Json()}});
            for (const auto &done : saved) {
                co_await done->deleteRow();
            }
            co_return false;
        }
        saved.append(payment);
    }
    // Appended together at the end, so a payment that may still be taken back never shows on the
    // order.
    payments.append(saved);
    co_return true;
}

QCoro::Task<bool> RestaurantOrderController::_addPaymentOutSideSource(
    std::optional<qint64> paymentId, std::optional<double> amount)
{
    const auto keep = weak_from_this().lock();
    auto payment = co_await RestaurantPaymentOutSideSourceOperationController::createNewPaymentItem(
        paymentId, amount, _order.id, std::nullopt);
    if (!payment) {
        co_return false;
    }
    // Kept in a list apart from payments, so isOnlineOrderAndPaidOnline does not take it into
    // account.
    outsideSourcePayments.append(payment);
    co_return true;
}

QCoro::Task<bool> RestaurantOrderController::_setPaidStatus(bool isPaid)
{
    // The paid flag and the completion time change together: setting the order back to unpaid also
    // clears the time.
    _order.is_paid = isPaid;
    if (isPaid) {
        _order.completed_at = AppClock::nowUtc();
    } else {
        _order.completed_at.reset();
    }
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_setPaidForUpload()
{
    _order.is_paid = true;
    _order.completed_at = AppClock::nowUtc();
    // Reset in the same save that marks the order paid, so the stored row cannot be paid and still
    // count as sent from before.
    _order.is_sent_to_server = false;
    // An order without lines keeps its confirmed flag as it was.
    if (!items.isEmpty()) {
        _order.is_confirmed = true;
    }
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_setPaidLaterStatus()
{
    _order.will_be_paid_later = true;
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_addDeliveryDriver(DeliveryWorker worker)
{
    // A driver is assigned once; an order that is already a delivery is refused and keeps the
    // driver it has.
    if (isDeliveryOrder()) {
        co_return false;
    }
    _order.is_delivery_order = true;
    _order.delivery_driver_id = worker.id;
    _order.delivery_driver_name = worker.name;
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_cancelOrder()
{
    // Kept as an optional so that a flag that was never set is restored as unset and not as false.
    const std::optional<bool> before = _order.is_canceled;
    _order.is_canceled = true;
    const bool saved = co_await saveRow();
    if (!saved) {
        // The order stays as it is stored: a cancellation that was not
        // written is not shown either.
        _order.is_canceled = before;
    }
    co_return saved;
}

QCoro::Task<bool> RestaurantOrderController::setSentToServer(bool sentToServer)
{
    _order.is_sent_to_server = sentToServer;
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::setCustomerDataFlagServer(bool customerFlag)
{
    _order.is_customer_data_to_server = customerFlag;
    co_return co_await saveRow();
}

// First clears away what the kitchen has not seen, then deletes the order itself if nothing
// prevents it. False does not mean that nothing changed: with one unsent and one sent line, the
// unsent line is removed and the sent one keeps the order.
QCoro::Task<bool> RestaurantOrderController::_deleteOrder()
{
    const auto keep = weak_from_this().lock();
    const QList<Line> lines = items;
    QList<Line> removed;
    for (const auto &line : lines) {
        if (line->isSentToKitchen()) {
            // A sent line stays, but changes to it that the kitchen has not received are dropped.
            co_await line->_deleteUpdateItemsNotSentToKitchen();
            continue;
        }
        const auto product = line->product();
        const auto size = line->productSize();
        // Product, size and quantity are noted before the deletion, and stock goes back only for
        // lines that were really deleted.
        const qint64 quantity = line->quantity();
        if (co_await line->_deleteItem()) {
            removed.append(line);
            if (product) {
                _productWasUsed(*product, -quantity, size);
            }
        }
    }
    for (const auto &line : removed) {
        items.removeAll(line);
    }
    const auto openReturns = returns;
    QList<std::shared_ptr<RestaurantOrderReturnController>> deletedReturns;
    for (const auto &returnOrder : openReturns) {
        // Confirmed returns stay; only open ones are deleted, and those that fail to delete remain
        // in the list.
        if (!returnOrder->isConfirmed() && co_await returnOrder->_deleteReturnOrder()) {
            deletedReturns.append(returnOrder);
        }
    }
    for (const auto &returnOrder : deletedReturns) {
        returns.removeAll(returnOrder);
    }
    // Asked after the clean-up, so unsent lines that have just been removed no longer matter.
    if (!canBeDeleted()) {
        co_return false;
    }
    const BoolResult result = co_await _order.delete_();
    co_return result.success;
}

// ---- coupons, gifts and customer data ----

QCoro::Task<std::shared_ptr<RestaurantOrderCouponController>> RestaurantOrderController::addCoupon(
    Coupon coupon)
{
    // Passed to the coupon as its order, and also keeps the order alive until the coupon has been
    // saved and appended.
    const auto keep = weak_from_this().lock();
    auto made = co_await RestaurantOrderCouponController::createNewCoupon(std::move(coupon), keep);
    if (made) {
        coupons.append(made);
    }
    co_return made;
}

// For orders rung up at the station. canAddItems refuses online orders, which is why they have
// applyCouponForOnlineOrder.
QCoro::Task<bool> RestaurantOrderController::applyCoupon(Coupon coupon)
{
    if (!canAddItems()) {
        co_return false;
    }
    co_return (co_await addCoupon(std::move(coupon))) != nullptr;
}

QCoro::Task<bool> RestaurantOrderController::applyCouponForOnlineOrder(Coupon coupon)
{
    if (!isOnlineOrder()) {
        co_return false;
    }
    co_return (co_await addCoupon(std::move(coupon))) != nullptr;
}

QCoro::Task<bool> RestaurantOrderController::_applyMoneyGiftToOrder(Gift gift)
{
    if (!canAddItems()) {
        co_return false;
    }
    _order.gift_id = gift.id;
    _order.gift_code = gift.gift_code;
    // The amount is copied into the order, where receiptTerms picks it up, so the receipt does not
    // need the gift again. A gift without a card or price counts as 0.
    _order.gift_amount = gift.gift_card ? gift.gift_card->price.value_or(0) : 0.0;
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_setConfirmGiftStatus()
{
    // Without a gift there is nothing to confirm, and isGiftUsageWasConfirmed would ignore the
    // flag anyway.
    if (!_order.gift_id) {
        co_return false;
    }
    _order.gift_code_usage_was_confirmed = true;
    co_return co_await saveRow();
}

// Replaces the notes as a whole; an empty optional removes them, which _clearNotes relies on.
QCoro::Task<bool> RestaurantOrderController::_addNotes(std::optional<QString> notes)
{
    if (isPaid() || isCanceled()) {
        co_return false;
    }
    _order.notes = std::move(notes);
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_clearNotes()
{
    co_return co_await _addNotes(std::nullopt);
}

QCoro::Task<bool> RestaurantOrderController::_addPagerNumber(qint64 pagerNumber)
{
    if (isPaid() || isCanceled()) {
        co_return false;
    }
    _order.pager_number = pagerNumber;
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_addPhoneNumberCustomerName(
    std::optional<QString> phoneNumber, std::optional<QString> customerName)
{
    // Only cancellation blocks this, so a customer's name and phone can still be added after
    // payment.
    if (isCanceled()) {
        co_return false;
    }
    _order.client_phone_number = std::move(phoneNumber);
    _order.client_name = std::move(customerName);
    // Writes the whole row, so phone, name and flag are stored in one save.
    co_return co_await setCustomerDataFlagServer();
}

// Sets the table and its division together and ends a take-out, so the row never names a table
// while marked as take-out.
QCoro::Task<bool> RestaurantOrderController::changeTable(Table table)
{
    _order.is_take_out = false;
    _order.table_id = table.id;
    _order.table_division_id = table.department_id;
    co_return co_await saveRow();
}

QCoro::Task<bool> RestaurantOrderController::_setOrderToTakeOut()
{
    // Possible only before the order is confirmed or paid, and not for online orders.
    if (isOnlineOrder() || isConfirmed() || isPaid()) {
        co_return false;
    }
    _order.is_take_out = true;
    // Both table fields are cleared with the switch; a leftover id would still tie the take-out
    // order to a table.
    _order.table_id.reset();
    _order.table_division_id.reset();
    co_return co_await saveRow();
}
