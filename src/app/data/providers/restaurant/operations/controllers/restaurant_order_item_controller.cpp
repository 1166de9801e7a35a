/*
 * Builds, changes and prices one order line and writes its changes to the database. A line comes
 * from a stored row, from a product chosen in the catalogue or from an online order item, and is
 * then held with its options and its signed update items. Whether the row has a kitchen stamp
 * decides the path of a change: an unsent row can be edited directly, while a sent one gains
 * additions or decreases that wait for their own stamp. The quantity methods combine the row with
 * those lists in different ways. The coroutines hold a shared pointer to the line, or local
 * copies, because the caller's objects may change or go away while a save is pending.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/tobacco_price_mode.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/receipt_arithmetic.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"

#include <algorithm>

namespace {

RestaurantProvider &restaurant()
{
    return AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
}

// A missing id becomes JSON null, so an error report still shows the field.
Json jsonId(const std::optional<qint64> &id)
{
    return id ? Json(*id) : Json();
}

} // namespace

RestaurantOrderItemController::RestaurantOrderItemController(RestaurantOrderItem row)
    : _item(std::move(row))
{ }

RestaurantOrderItemController::~RestaurantOrderItemController() = default;

// Decreases hold negative quantities, so adding them subtracts. A row of 3 with an addition of 2,
// an unpaid decrease of -1 and a paid one of -1 gives 3 + 2 - 1 = 4; the paid one is counted by
// returnedItemsQuantity() instead. A row without a quantity counts as 1.
qint64 RestaurantOrderItemController::quantity() const
{
    qint64 total = _item.quantity.value_or(1);
    for (const auto &addition : additions) {
        total += addition->quantity();
    }
    for (const auto &decrease : decreases) {
        if (!decrease->wasOrderPaid()) {
            total += decrease->quantity();
        }
    }
    return total;
}

qint64 RestaurantOrderItemController::returnedItemsQuantity() const
{
    qint64 returned = 0;
    for (const auto &decrease : decreases) {
        if (decrease->wasOrderPaid()) {
            returned += decrease->quantity();
        }
    }
    // The sum of paid decreases is zero or negative, so the sign is turned here: -1 and -2 give 3.
    return returned < 0 ? -returned : returned;
}

qint64 RestaurantOrderItemController::quantityWithoutReturns() const
{
    qint64 total = _item.quantity.value_or(1);
    for (const auto &addition : additions) {
        total += addition->quantity();
    }
    return total;
}

// Keeps the sign, unlike returnedItemsQuantity(): an unpaid -1 and a paid -1 give -2, which can be
// added to quantityWithoutReturns() to get what is left.
qint64 RestaurantOrderItemController::quantityOfAllReturns() const
{
    qint64 total = 0;
    for (const auto &decrease : decreases) {
        total += decrease->quantity();
    }
    return total;
}

std::shared_ptr<Product> RestaurantOrderItemController::product() const
{
    return _item.product_id ? _findProduct(*_item.product_id) : nullptr;
}

// Looks the size up in the product's current catalogue entry and returns a copy. The answer is
// none when the product is no longer found, has no size list, or no longer lists the row's size.
std::optional<ProductSize> RestaurantOrderItemController::productSize() const
{
    const auto found = product();
    if (!found || !found->product_size) {
        return std::nullopt;
    }
    for (const auto &size : *found->product_size) {
        if (size.id == _item.size_id) {
            return size;
        }
    }
    return std::nullopt;
}

QList<RestaurantOrderItemController::UpdateItem> RestaurantOrderItemController::allUpdateItems() const
{
    // The sum is a new list, so callers can walk it across a co_await while additions and
    // decreases themselves change.
    return additions + decreases;
}

RestaurantOrderItemController::UpdateItem RestaurantOrderItemController::_updateItemNotSentToKitchen() const
{
    for (const auto &list : {&additions, &decreases}) {
        for (const auto &update : *list) {
            if (!update->isSentToKitchen()) {
                return update;
            }
        }
    }
    return nullptr;
}

bool RestaurantOrderItemController::hasUpdateItemsNotSentToKitchen() const
{
    return _updateItemNotSentToKitchen() != nullptr;
}

double RestaurantOrderItemController::taxPercentageAppliedOnThisItem() const
{
    // A stored 15 gives 0.15; a row without a tax value gives 0.
    return _item.tax_value.value_or(0) / 100;
}

RestaurantItemReceiptDetails RestaurantOrderItemController::calculateDetails() const
{
    // The row's quantity is not passed in, so the result stays that of a single unit; only the
    // options bring their own quantities.
    auto unit = ReceiptArithmetic::lineUnit(
        _item.price, _item.original_price, _item.weight_in_grams, _item.tax_value, _item.tobacco_tax_value);
    for (const auto &option : supplementaryOptions) {
        const auto &row = option->restaurantOrderItemSupplementaryOption();
        ReceiptArithmetic::addOption(unit, row.price, row.tax_value, row.quantity);
    }
    return unit;
}

std::shared_ptr<RestaurantOrderItemController> RestaurantOrderItemController::_loadFromOldOItem(
    const RestaurantOrderItem &row)
{
    // The children are read from the row passed in, not from the line's copy, which lets the copy
    // drop them at the end.
    auto line = std::make_shared<RestaurantOrderItemController>(row);
    if (row.loadedRestaurantOrderItemSupplementaryOptions) {
        for (const auto &option : *row.loadedRestaurantOrderItemSupplementaryOptions) {
            if (option) {
                line->supplementaryOptions.append(
                    RestaurantOrderSupplementaryOptionController::loadFromOldSupplementaryOption(*option));
            }
        }
    }
    if (row.loadedRestaurantOrderItemReturns) {
        for (const auto &update : *row.loadedRestaurantOrderItemReturns) {
            if (!update) {
                continue;
            }
            auto controller = RestaurantOrderItemUpdateController::_loadFromOldOUpdateItem(*update, line);
            (controller->quantity() >= 0 ? line->additions : line->decreases).append(controller);
        }
    }
    // Loaded children are wrapped above; the line keeps only its own values.
    line->_item.loadedRestaurantOrderItemSupplementaryOptions.reset();
    line->_item.loadedRestaurantOrderItemReturns.reset();
    return line;
}

QString RestaurantOrderItemController::_representerBuilder(
    std::optional<qint64> productId, std::optional<qint64> sizeId, OptionPairs options)
{
    // Sorting by option id makes the key independent of the order in which options were picked: 7
    // then 5 gives the same key as 5 then 7. Pairs with equal ids keep the order they came in.
    std::stable_sort(
        options.begin(), options.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // A missing product is written as null and a missing size leaves the brackets empty, so
    // product 12 without size or options gives "12():[]".
    QString key = productId ? QString::number(*productId) : QStringLiteral("null");
    key += QLatin1Char('(');
    if (sizeId) {
        key += QString::number(*sizeId);
    }
    key += QLatin1String("):[");
    for (const auto &[id, quantity] : options) {
        key += QString::number(id) + QLatin1String(", ") + QString::number(quantity);
    }
    key += QLatin1Char(']');
    return key;
}

// Builds the key of an existing line. It must go through the same builder as
// _itemRepresenterGenerator(), which makes the key of a choice not yet on the order, or equal
// lines would not be recognised.
QString RestaurantOrderItemController::_itemRepresenter() const
{
    OptionPairs options;
    options.reserve(supplementaryOptions.size());
    for (const auto &option : supplementaryOptions) {
        options.append({option->supplementaryOptionId(), option->quantity()});
    }
    return _representerBuilder(_item.product_id, _item.size_id, std::move(options));
}

QString RestaurantOrderItemController::_itemRepresenterGenerator(const Product &product,
    const std::optional<ProductSize> &size, const std::optional<QList<SupplementaryOptionChoice>> &options)
{
    OptionPairs pairs;
    if (options) {
        for (const auto &choice : *options) {
            // A choice whose option has no id takes part in the key as id 0.
            pairs.append({choice.option.supplementary_option_id.value_or(0), choice.quantity});
        }
    }
    return _representerBuilder(product.id, size ? size->id : std::nullopt, std::move(pairs));
}

std::shared_ptr<Product> RestaurantOrderItemController::_findProduct(qint64 productId)
{
    return restaurant().productById(productId);
}

// The order's own rate wins over the restaurant's settings, and 15 applies only when there are
// neither. The test is for presence, so a rate of 0 stored on the order is used as 0. The result
// is a percentage, not a fraction.
double RestaurantOrderItemController::vatPercentageFor(const RestaurantOrder &order)
{
    if (order.vat_percentage) {
        return *order.vat_percentage;
    }
    const auto &settings = restaurant().restaurantSettings();
    return settings ? settings->vat_rate : 15.0;
}

QCoro::Task<bool> RestaurantOrderItemController::saveRow()
{
    // Holds the line alive until the save has finished, even if its owner drops it meanwhile.
    // Locking the weak pointer gives null, where shared_from_this() would throw, for a line no
    // shared pointer owns.
    const auto keep = weak_from_this().lock();
    co_return (co_await _item.save()).has_value();
}

QCoro::Task<std::shared_ptr<RestaurantOrderItemController>>
RestaurantOrderItemController::_createNewItemForOrder(std::optional<Gift> gift, std::optional<QString> notes,
    const RestaurantOrder &order, std::shared_ptr<Product> product, std::optional<ProductSize> size,
    qint64 quantity, std::optional<RedeemedProduct> redeemedProduct,
    std::optional<QList<SupplementaryOptionChoice>> options, std::optional<qint64> weightInGrams)
{
    if (!product) {
        co_return std::shared_ptr<RestaurantOrderItemController>();
    }
    // What is needed from the order is read before the first co_await, since the order is only a
    // reference and may be gone once the coroutine resumes.
    const std::optional<qint64> orderId = order.id;
    const std::optional<qint64> channel = order.sales_channel_id;
    const double vat = vatPercentageFor(order);
    const auto settings = restaurant().restaurantSettings();
    const bool isGiftLine = redeemedProduct.has_value() || gift.has_value();

    // A gift or redeemed product is priced 0. Otherwise the size's price for the sales channel
    // comes first, then the product's, then 0.
    double price = 0;
    if (!isGiftLine) {
        std::optional<double> found = size ? size->price(channel) : std::nullopt;
        if (!found) {
            found = product->price(channel);
        }
        price = found.value_or(0);
    }
    double originalPrice = price;
    // Only an order without a sales channel takes the listed final price as its original price,
    // the size's before the product's. With a price of 18 and a listed 20 the row keeps both; on a
    // channel order both would be 18.
    if (!isGiftLine && !channel) {
        const std::optional<double> listed
            = size && size->final_price ? size->final_price : product->final_price;
        if (listed) {
            originalPrice = *listed;
        }
    }
    double tobacco = 0;
    if (product->has_tobacco_fees && settings && settings->tobacco) {
        // In percentage mode the fee follows the price but never falls below the minimum: at 100
        // percent with a minimum of 25, a price of 30 gives 30 and a price of 10 gives 25. In the
        // other mode it is a flat amount, whatever the price.
        if (settings->tobaccoPriceMode() == TobaccoPriceMode::percentage) {
            tobacco = std::max(
                settings->tobacco_price.value_or(100) / 100 * price, settings->minimum_tobacco_price);
        } else {
            tobacco = settings->tobacco_price.value_or(25);
        }
    }

    RestaurantOrderItem row;
    row.product_id = product->id;
    row.category_id = product->category_id;
    if (size) {
        row.size_id = size->id;
    }
    row.quantity = quantity;
    row.weight_in_grams = weightInGrams;
    row.price = price;
    row.original_price = originalPrice;
    row.tax_value = vat;
    row.has_tobacco_tax_enabled = product->has_tobacco_fees;
    row.tobacco_tax_value = tobacco;
    row.notes = notes;
    row.restaurantOrderId = orderId;
    // A redeemed product takes precedence when a gift is given too. Either one sets gift_id, which
    // is what isGiftItem() tests; the flag tells the two kinds apart.
    if (redeemedProduct) {
        row.gift_id = redeemedProduct->id;
        row.gift_code = redeemedProduct->code;
        row.is_redeemed_product_gift = true;
    } else if (gift) {
        row.gift_id = gift->id;
        row.gift_code = gift->gift_code;
        row.is_redeemed_product_gift = false;
    }
    // The row is saved before its options are created because each option is stored with the
    // line's id.
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderItemController>();
    }
    auto line = std::make_shared<RestaurantOrderItemController>(std::move(row));
    // An option that could not be created is left out, and the line is still returned with the
    // others.
    if (options) {
        for (const auto &choice : *options) {
            auto option
                = co_await RestaurantOrderSupplementaryOptionController::_createNewForSupplementaryOptionItem(
                    std::nullopt, choice.quantity, line->_item.id, choice.option, vat);
            if (option) {
                line->supplementaryOptions.append(option);
            }
        }
    }
    co_return line;
}

// Copies an online order item into a line. The unit price and tobacco value come from the online
// item, not from the catalogue, which serves only to identify the product, its size and its
// options; the price is also kept as the original price.
QCoro::Task<std::shared_ptr<RestaurantOrderItemController>>
RestaurantOrderItemController::_createItemToOnlineOrder(
    OnlineOrderItem onlineItem, const RestaurantOrder &order)
{
    const std::optional<qint64> orderId = order.id;
    const double vat = vatPercentageFor(order);
    const auto product = onlineItem.product_id ? _findProduct(*onlineItem.product_id) : nullptr;
    if (!product) {
        co_return std::shared_ptr<RestaurantOrderItemController>();
    }
    std::optional<ProductSize> size;
    if (onlineItem.product_size_id) {
        if (product->product_size) {
            for (const auto &candidate : *product->product_size) {
                if (candidate.id == onlineItem.product_size_id) {
                    size = candidate;
                    break;
                }
            }
        }
        // A size that was ordered but is not in the catalogue rejects the whole item before
        // anything is saved, instead of storing a line without its size.
        if (!size) {
            co_return std::shared_ptr<RestaurantOrderItemController>();
        }
    }
    RestaurantOrderItem row;
    row.product_id = product->id;
    row.category_id = product->category_id;
    if (size) {
        row.size_id = size->id;
    }
    row.quantity = onlineItem.quantity;
    row.price = onlineItem.unit_price.value_or(0);
    row.original_price = onlineItem.unit_price.value_or(0);
    row.tax_value = vat;
    row.has_tobacco_tax_enabled = product->has_tobacco_fees;
    row.tobacco_tax_value = onlineItem.tobacco_tax_value.value_or(0);
    row.restaurantOrderId = orderId;
    row.notes = onlineItem.notes;
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderItemController>();
    }
    auto line = std::make_shared<RestaurantOrderItemController>(std::move(row));
    if (onlineItem.online_order_item_supplements) {
        // This is a copy of the catalogue's list, so it stays valid while the options are saved
        // one by one.
        const auto catalogueOptions = restaurant().supplementaryOptions();
        for (const auto &onlineOption : *onlineItem.online_order_item_supplements) {
            std::shared_ptr<SupplementaryOption> match;
            for (const auto &candidate : catalogueOptions) {
                // Both ids must agree for an option to match. One without a match is skipped and
                // the line is kept.
                if (candidate && candidate->supplementary_option_id == onlineOption.supplementary_option_id
                    && candidate->id == onlineOption.product_supplementary_id) {
                    match = candidate;
                    break;
                }
            }
            if (!match) {
                continue;
            }
            auto option
                = co_await RestaurantOrderSupplementaryOptionController::_createNewForSupplementaryOptionItem(
                    onlineOption.unit_price.value_or(0), onlineOption.quantity.value_or(1), line->_item.id,
                    *match, vat);
            if (option) {
                line->supplementaryOptions.append(option);
            }
        }
    }
    co_return line;
}

// Adds units in one of three ways. An unsent row of 2 raised by 3 simply becomes 5. On a sent line
// a pending update item takes the change, so a pending 1 becomes 4. With nothing pending, a new
// addition of 3 is created. Gift lines and counts below 1 are refused.
QCoro::Task<bool> RestaurantOrderItemController::_increaseQuantity(qint64 count)
{
    const auto keep = weak_from_this().lock();
    if (count <= 0 || isGiftItem()) {
        co_return false;
    }
    if (!isSentToKitchen()) {
        _item.quantity = _item.quantity.value_or(1) + count;
        co_return co_await saveRow();
    }
    // The pending item may also be a decrease when no addition is waiting: a pending -3 raised by
    // 1 becomes -2.
    if (const auto pending = _updateItemNotSentToKitchen()) {
        co_await pending->updateQuantity(pending->quantity() + count);
        co_return true;
    }
    // The new item receives the shared pointer to this line, so the line must already be owned by
    // one.
    auto addition = co_await RestaurantOrderItemUpdateController::_createNewUpdateItem(
        keep, count, _item.id, false, std::nullopt);
    if (!addition) {
        co_return false;
    }
    additions.append(addition);
    co_return true;
}

QCoro::Task<bool> RestaurantOrderItemController::_decreaseQuantity(qint64 count)
{
    const auto keep = weak_from_this().lock();
    if (count <= 0) {
        co_return false;
    }
    // At least one unit must remain: taking 2 from a row of 5 without update items leaves 3, while
    // taking 5 is refused and changes nothing. Removing a whole line is the job of _deleteItem().
    const qint64 remainder = quantity() - returnedItemsQuantity() - count;
    if (remainder <= 0) {
        co_return false;
    }
    _item.quantity = remainder;
    co_return co_await saveRow();
}

// The count is passed as a positive number and stored as a negative one. The callback is held by
// reference and may be called after a co_await, so the caller must keep it alive until the task
// ends.
QCoro::Task<bool> RestaurantOrderItemController::_decreaseQuantityWithUpdateItem(qint64 count,
    std::optional<qint64> restaurantOrderReturnId,
    const std::function<void(const UpdateItem &)> &onUpdateItem, bool wasOrderPaid)
{
    const auto keep = weak_from_this().lock();
    if (count <= 0) {
        co_return false;
    }
    for (const auto &decrease : decreases) {
        // Only an unsent decrease of the same return is reused, so a pending -1 lowered by 2
        // becomes -3. Two missing return ids compare equal, which lets decreases outside a return
        // merge with each other but not with those of a return.
        if (!decrease->isSentToKitchen() && decrease->restaurantOrderReturnId() == restaurantOrderReturnId) {
            // Takes its own pointer, because the loop variable refers into a list that may change
            // during the co_await.
            const UpdateItem pending = decrease;
            if (onUpdateItem) {
                onUpdateItem(pending);
            }
            co_return co_await pending->updateQuantity(pending->quantity() - count);
        }
    }
    auto decrease = co_await RestaurantOrderItemUpdateController::_createNewUpdateItem(
        keep, -count, _item.id.value_or(0), wasOrderPaid, restaurantOrderReturnId);
    if (!decrease) {
        co_return false;
    }
    // The list gains the item only after it was created, so a failed creation leaves the line's
    // quantities as they were.
    decreases.append(decrease);
    if (onUpdateItem) {
        onUpdateItem(decrease);
    }
    co_return true;
}

QCoro::Task<bool> RestaurantOrderItemController::updateSizeAndSupplementaryOptions(
    std::optional<QString> notes, const RestaurantOrder &order, std::optional<ProductSize> size,
    qint64 quantity, QList<SupplementaryOptionChoice> options, std::optional<qint64> weightInGrams)
{
    const auto keep = weak_from_this().lock();
    const std::optional<qint64> channel = order.sales_channel_id;
    const double vat = vatPercentageFor(order);
    // All checks come before the first change, so a refused edit leaves the line untouched. A line
    // with a size cannot be edited without naming one.
    if (isSentToKitchen() || isGiftItem()) {
        co_return false;
    }
    if (hasSize() && !size) {
        co_return false;
    }
    if (quantity <= 0) {
        co_return false;
    }
    _item.quantity = quantity;
    _item.weight_in_grams = weightInGrams;
    _item.notes = notes;
    // Without a size the row keeps its price; with one the price is looked up again for the
    // order's sales channel.
    if (size) {
        _item.size_id = size->id;
        _item.price = size->price(channel);
    }
    co_await saveRow();
    // The options are replaced, not compared: the old ones are deleted, then the new choices are
    // created. The loop walks a copy because it waits on each deletion.
    const auto oldOptions = supplementaryOptions;
    for (const auto &option : oldOptions) {
        co_await option->_deleteItem();
    }
    supplementaryOptions.clear();
    for (const auto &choice : options) {
        auto option
            = co_await RestaurantOrderSupplementaryOptionController::_createNewForSupplementaryOptionItem(
                std::nullopt, choice.quantity, _item.id, choice.option, vat);
        if (option) {
            supplementaryOptions.append(option);
        }
    }
    co_return true;
}

QCoro::Task<bool> RestaurantOrderItemController::_sendItemToKitchen(
    std::optional<qint64> kitchenOperationId, QDateTime time)
{
    const auto keep = weak_from_this().lock();
    // A line sent earlier keeps its first stamp and batch; only its update items then receive the
    // new ones.
    const bool stampsLine = !isSentToKitchen();
    if (stampsLine) {
        _item.sent_to_kitchen_at = time;
        _item.restaurantOrderKitchenOperationId = kitchenOperationId;
    }
    bool saved = co_await saveRow();
    if (!saved && stampsLine) {
        // In memory the line must stay what the database says: not sent.
        _item.sent_to_kitchen_at.reset();
        _item.restaurantOrderKitchenOperationId.reset();
        ErrorTracking::log(ErrorLevel::Error, QStringLiteral("Kitchen stamp of an order line not saved"),
            {{"lineId", jsonId(_item.id)}, {"kitchenOperationId", jsonId(kitchenOperationId)}});
    }
    // Update items are handled even when the line's own save failed, and one failure does not stop
    // the rest; it only turns the result to false. Items not due are passed over without counting
    // as failures.
    const auto updates = allUpdateItems();
    for (const auto &update : updates) {
        if (update->isDueForKitchen() && !co_await update->_sendToKitchen(kitchenOperationId, time)) {
            saved = false;
        }
    }
    co_return saved;
}

QCoro::Task<bool> RestaurantOrderItemController::_deleteItem()
{
    const auto keep = weak_from_this().lock();
    // Once the kitchen has the line its row must stay; units are then taken off through decreases.
    if (isSentToKitchen()) {
        co_return false;
    }
    const BoolResult result = co_await _item.delete_();
    co_return result.success;
}

QCoro::Task<bool> RestaurantOrderItemController::_deleteUpdateItemsNotSentToKitchen()
{
    const auto keep = weak_from_this().lock();
    QList<UpdateItem> deleted;
    const auto updates = allUpdateItems();
    for (const auto &update : updates) {
        if (!update->isSentToKitchen() && co_await update->_deleteUpdateItem()) {
            deleted.append(update);
        }
    }
    // Items leave the lists only after their rows were deleted, so one whose deletion failed stays
    // on the line. Each is removed from both lists because the joined list does not tell which it
    // came from.
    for (const auto &update : deleted) {
        additions.removeAll(update);
        decreases.removeAll(update);
    }
    co_return true;
}

QCoro::Task<bool> RestaurantOrderItemController::_setConfirmGiftStatus()
{
    const auto keep = weak_from_this().lock();
    // Only a line with a gift id can have its gift use confirmed; for others nothing is saved.
    if (!isGiftItem()) {
        co_return false;
    }
    _item.gift_code_usage_was_confirmed = true;
    co_return co_await saveRow();
}
