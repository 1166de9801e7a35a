/*
 * Puts gift cards, redeemed products and coupons on an order, and confirms the use of gift codes
 * at check-out. addGiftItemToOrder splits gifts into two paths: a money card is applied to the
 * order as a whole, while products become order lines through _applyGiftItem, which checks them,
 * and _addGiftItemToOrder, which adds them. The orders in m_shiftOrders are searched so that a
 * gift already on one of them is refused. Operations answer with an empty optional on success and
 * with a text on refusal. Several methods hold a QPointer across awaits, because the provider can
 * be destroyed while they are suspended.
 */
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"

#include "data/models/coupon.h"
#include "data/models/gift.h"
#include "data/models/gift_card_type.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/quova_gift.h"
#include "data/models/redeemed_product.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_operation_helpers.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/restaurant/sync/restaurant_sync_provider.h"
#include "data/providers/time/time_provider.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;
using namespace RestaurantOperationHelpers;

namespace {
// The answer of an operation that succeeded.
const std::optional<QString> done = std::nullopt;
} // namespace

// ---- Gifts and coupons -----------------------------------------------------

QCoro::Task<bool> RestaurantOperationProvider::confirmGiftCode(QString code)
{
    // The lookup must find a gift before its use is reported, so an unknown code gives false
    // without any usage call.
    const std::optional<QuovaGift> found = co_await restaurant().checkGift(code);
    if (!found) {
        co_return false;
    }
    const std::optional<QString> error = co_await restaurant().confirmGiftUsage(code);
    co_return !error.has_value();
}

// Stops at the first code that can't be confirmed; codes confirmed before that point are not
// undone here. An order without gifts gives true and confirms nothing.
QCoro::Task<bool> RestaurantOperationProvider::_checkGiftOnCheckOut(Order order)
{
    if (!order) {
        co_return false;
    }
    QHash<QString, bool> confirmedCodes;
    // The loop walks a copy of the list, because it suspends inside and the order's own list can
    // change meanwhile.
    const auto lines = order->items;
    for (const Line &line : lines) {
        const RestaurantOrderItem &row = line->restaurantOrderItem();
        if (!row.gift_id || !row.gift_code) {
            continue;
        }
        const QString code = *row.gift_code;
        // Lines can share a code, which must be reported once. With two unconfirmed lines of code
        // A, the first finds false here and confirms it; the second finds true in the map and is
        // skipped.
        const bool confirmed
            = confirmedCodes.value(code, false) || row.gift_code_usage_was_confirmed.value_or(false);
        confirmedCodes.insert(code, confirmed);
        if (confirmed) {
            continue;
        }
        if (!co_await confirmGiftCode(code)) {
            co_return false;
        }
        confirmedCodes.insert(code, true);
        co_await line->_setConfirmGiftStatus();
    }
    // A money gift sits on the order and not on a line, so the loop above doesn't see it and the
    // order keeps its own confirmed flag.
    if (order->hasMoneyGiftApplied() && !order->isGiftUsageWasConfirmed()) {
        const QString code = order->restaurantOrder().gift_code.value_or(QString());
        if (!co_await confirmGiftCode(code)) {
            co_return false;
        }
        co_await order->_setConfirmGiftStatus();
    }
    co_return true;
}

RestaurantOperationProvider::Result RestaurantOperationProvider::addGiftItemToOrder(
    Order order, QuovaGift gift)
{
    // One of the two must be set. The dereference of redeemedProduct at the end relies on this
    // check, and a card takes precedence when both are present.
    if (!gift.redeemedProduct && !gift.gift) {
        co_return text("Invalid Gift");
    }
    if (!order || !order->canAddItems()) {
        co_return text("Can't add items to this order");
    }
    QPointer<RestaurantOperationProvider> self(this);
    if (gift.gift) {
        const Gift card = *gift.gift;
        const bool productsCard = card.gift_card && card.gift_card->type() == GiftCardType::products;
        if (!productsCard) {
            // An order takes one money card, whichever it is. The shift's orders are then compared
            // by card id to refuse the same card on a second order.
            if (order->giftId()) {
                co_return text("Only one gift card can be applied From this type.");
            }
            for (const Order &other : std::as_const(m_shiftOrders)) {
                if (other->giftId() && other->giftId() == card.id) {
                    co_return text("This gift card was used before");
                }
            }
            // The await stands first in the condition, so self is read after resumption and no
            // member is touched once the provider is gone.
            if (!co_await order->_applyMoneyGiftToOrder(card) || !self) {
                co_return text("Failed to apply gift");
            }
            sendOrdersToClientScreen();
            notifyListeners();
            co_return done;
        }
        const QList<GiftProduct> entries = card.gift_card->products.value_or(QList<GiftProduct>());
        for (const GiftProduct &entry : entries) {
            // Each pass suspends while a product is added, so the provider is tested again before
            // restaurant() is called for the next one.
            if (!self) {
                co_return done;
            }
            // An entry without an id gives a null product, which the first check in _applyGiftItem
            // refuses.
            const auto product = entry.id ? restaurant().productById(*entry.id) : nullptr;
            co_await _applyGiftItem(card, card.gift_code.value_or(QString()), order, product,
                sizeOf(product, entry.product_size_id), std::nullopt);
        }
        co_return done;
    }
    const RedeemedProduct redeemed = *gift.redeemedProduct;
    const auto product = redeemed.product_id ? restaurant().productById(*redeemed.product_id) : nullptr;
    co_return co_await _applyGiftItem(std::nullopt, redeemed.code.value_or(QString()), order, product,
        sizeOf(product, redeemed.product_size_id), redeemed);
}

// The given order is searched on its own first, so the answer doesn't depend on whether
// m_shiftOrders holds it. A null order only skips that first search. A line matches when it has a
// gift id and the same code.
bool RestaurantOperationProvider::_giftWasUsedOnOrder(const Order &order, const QString &giftCode) const
{
    auto carries = [&giftCode](const Order &candidate) {
        for (const Line &line : std::as_const(candidate->items)) {
            const RestaurantOrderItem &row = line->restaurantOrderItem();
            if (row.gift_id && row.gift_code == giftCode) {
                return true;
            }
        }
        return false;
    };
    if (order && carries(order)) {
        return true;
    }
    return std::any_of(m_shiftOrders.cbegin(), m_shiftOrders.cend(), carries);
}

RestaurantOperationProvider::Result RestaurantOperationProvider::_applyGiftItem(std::optional<Gift> gift,
    QString giftCode, Order order, std::shared_ptr<Product> product, std::optional<ProductSize> size,
    std::optional<RedeemedProduct> redeemedProduct)
{
    // The checks below change nothing, so a refusal leaves the order as it was.
    if (!product) {
        co_return text("Error finding the product");
    }
    // A product with sizes can't go on without one; a product without sizes passes with an empty
    // size.
    if (product->hasSizes() && !size) {
        co_return text("Failed to find product size locally");
    }
    if (!RestaurantOrderController::_isProductQuantityIsEnough(*product, 1, size)) {
        co_return text("Product quantity is not enough");
    }
    if (_giftWasUsedOnOrder(order, giftCode)) {
        co_return text("Gift can't be used");
    }
    // The parameters are moved at their last use, so nothing may read them after this call.
    co_return co_await _addGiftItemToOrder(
        std::move(gift), std::move(order), std::move(product), std::move(size), std::move(redeemedProduct));
}

RestaurantOperationProvider::Result RestaurantOperationProvider::_addGiftItemToOrder(std::optional<Gift> gift,
    Order order, std::shared_ptr<Product> product, std::optional<ProductSize> size,
    std::optional<RedeemedProduct> redeemedProduct)
{
    if (!redeemedProduct && !gift) {
        co_return text("Must choose a gift");
    }
    // The order is tested again for each product: a card with several products suspends between
    // them, and the order can close to new items meanwhile.
    if (!order || !order->canAddItems()) {
        co_return text("Can't add items to this order");
    }
    QPointer<RestaurantOperationProvider> self(this);
    const bool added = co_await order->_addItemToOrder(std::move(gift), std::nullopt, std::move(product),
        std::move(size), 1, std::move(redeemedProduct), std::nullopt, std::nullopt);
    if (!added || !self) {
        co_return text("Failed to add item to order");
    }
    sendOrdersToClientScreen();
    notifyListeners();
    co_return done;
}

QCoro::Task<bool> RestaurantOperationProvider::addGiftFromClientScreen(
    QString code, std::optional<qint64> orderId)
{
    auto *time = findService<TimeProvider>();
    // Only a time provider that reports no connection stops the call; when no such service is
    // found, the lookup goes ahead.
    if (time && !time->isConnectedToServer()) {
        co_return false;
    }
    QPointer<RestaurantOperationProvider> self(this);
    // The code is looked up before an order is created, so an unknown one leaves no new order
    // behind.
    const std::optional<QuovaGift> gift = co_await restaurant().checkGift(code);
    if (!self || !gift) {
        co_return false;
    }
    if (!orderId) {
        co_await createNewOrderAndMakeItActive(OrderDiningType::takeAway, std::nullopt);
        // The new order is fetched through activeOrder(). A null here covers both a destroyed
        // provider and a creation that left no active order.
        const Order active = self ? activeOrder() : nullptr;
        if (!active) {
            co_return false;
        }
        // An empty result means success, hence the negation. The refusal text is dropped and the
        // client screen's caller sees just false.
        co_return !(co_await addGiftItemToOrder(active, *gift)).has_value();
    }
    const Order order = orderById(*orderId);
    if (!order) {
        co_return false;
    }
    // The order becomes active before the gift is tried, so it stays active even when the gift is
    // refused.
    setActiveOrder(order, false, true);
    co_return !(co_await addGiftItemToOrder(order, *gift)).has_value();
}

RestaurantOperationProvider::Result RestaurantOperationProvider::activateCoupon(
    std::optional<QString> code, Order order, std::optional<Coupon> coupon)
{
    if (!code && !coupon) {
        co_return text("Choose a Coupon");
    }
    if (!order || !order->canAddItems()) {
        co_return text("Can't apply coupon to this order");
    }
    QPointer<RestaurantOperationProvider> self(this);
    // A code wins over a coupon passed along with it: the lookup overwrites the parameter, and a
    // code that isn't found is refused even if a coupon was given.
    if (code) {
        coupon = co_await restaurant().checkCoupon(*code);
        if (!self) {
            co_return done;
        }
        if (!coupon) {
            co_return text("Coupon Not Found");
        }
    }
    if (!coupon->isValid()) {
        co_return text("Coupon is not valid");
    }
    // Tested after the lookup, so a coupon that was applied during that await counts too.
    if (!order->coupons.isEmpty()) {
        co_return text("No multiple coupons allowed");
    }
    if (!co_await order->applyCoupon(*coupon) || !self) {
        co_return text("Failed to apply coupon");
    }
    notifyListeners();
    sendOrdersToClientScreen();
    co_return done;
}
