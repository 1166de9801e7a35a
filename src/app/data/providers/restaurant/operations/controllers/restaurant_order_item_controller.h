#pragma once

#include "data/models/gift.h"
#include "data/models/online_order_item.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/redeemed_product.h"
#include "data/models/restaurant_order_item.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/restaurant/operations/restaurant_item_receipt_details.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class RestaurantOrder;
class RestaurantOrderItemUpdateController;
class RestaurantOrderSupplementaryOptionController;

// One order line: its row, its chosen options and the signed quantity
// changes made after it went to the kitchen. Before the kitchen the row
// itself changes; afterwards only update items do.
class RestaurantOrderItemController : public std::enable_shared_from_this<RestaurantOrderItemController>
{
public:
    using UpdateItem = std::shared_ptr<RestaurantOrderItemUpdateController>;

    explicit RestaurantOrderItemController(RestaurantOrderItem row);
    ~RestaurantOrderItemController();

    const RestaurantOrderItem &restaurantOrderItem() const { return _item; }

    // In the order they were added.
    QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> supplementaryOptions;
    // Update items of quantity 0 or more, and the negative ones.
    QList<UpdateItem> additions;
    QList<UpdateItem> decreases;

    // The row's quantity with the additions and the decreases made before
    // payment; decreases made on a paid order are returns instead.
    qint64 quantity() const;
    // The units taken back after payment, as a positive number.
    qint64 returnedItemsQuantity() const;
    // For the orders report: the row's quantity with every addition, and the
    // sum of every decrease (0 or negative), whether before or after payment.
    qint64 quantityWithoutReturns() const;
    qint64 quantityOfAllReturns() const;
    bool isGiftItem() const { return _item.gift_id.has_value(); }
    bool isWeightItem() const { return _item.weight_in_grams.has_value(); }
    bool hasSize() const { return _item.size_id.has_value(); }
    bool isSentToKitchen() const { return _item.sent_to_kitchen_at.has_value(); }
    std::optional<qint64> weightInGrams() const { return _item.weight_in_grams; }
    std::optional<qint64> restaurantOrderKitchenOperationId() const
    {
        return _item.restaurantOrderKitchenOperationId;
    }

    // The catalogue's product of the line and its chosen size, or none.
    std::shared_ptr<Product> product() const;
    std::optional<ProductSize> productSize() const;

    QList<UpdateItem> allUpdateItems() const;
    bool hasUpdateItemsNotSentToKitchen() const;

    // The line's VAT rate as a fraction (its percentage over 100).
    double taxPercentageAppliedOnThisItem() const;
    // One unit of the line with its options.
    RestaurantItemReceiptDetails calculateDetails() const;

private:
    friend class RestaurantOrderController;
    friend class RestaurantOrderReturnController;
    friend class RestaurantOperationProvider;
    friend struct RestaurantOrderTestAccess;

    // Wraps a stored line read with its options and update items.
    static std::shared_ptr<RestaurantOrderItemController> _loadFromOldOItem(const RestaurantOrderItem &row);

    using OptionPairs = QList<QPair<qint64, qint64>>; // (option id, quantity)

    // The text by which equal lines are merged: "12(3):[5, 17, 2]" for
    // product 12, size 3 and options 7 (twice) and 5 (once).
    static QString _representerBuilder(
        std::optional<qint64> productId, std::optional<qint64> sizeId, OptionPairs options);
    QString _itemRepresenter() const;
    static QString _itemRepresenterGenerator(const Product &product, const std::optional<ProductSize> &size,
        const std::optional<QList<SupplementaryOptionChoice>> &options);

    static std::shared_ptr<Product> _findProduct(qint64 productId);

    static QCoro::Task<std::shared_ptr<RestaurantOrderItemController>> _createNewItemForOrder(
        std::optional<Gift> gift, std::optional<QString> notes, const RestaurantOrder &order,
        std::shared_ptr<Product> product, std::optional<ProductSize> size, qint64 quantity,
        std::optional<RedeemedProduct> redeemedProduct,
        std::optional<QList<SupplementaryOptionChoice>> options, std::optional<qint64> weightInGrams);
    static QCoro::Task<std::shared_ptr<RestaurantOrderItemController>> _createItemToOnlineOrder(
        OnlineOrderItem onlineItem, const RestaurantOrder &order);

    QCoro::Task<bool> _increaseQuantity(qint64 count);
    QCoro::Task<bool> _decreaseQuantity(qint64 count);
    QCoro::Task<bool> _decreaseQuantityWithUpdateItem(qint64 count,
        std::optional<qint64> restaurantOrderReturnId,
        const std::function<void(const UpdateItem &)> &onUpdateItem, bool wasOrderPaid);
    QCoro::Task<bool> updateSizeAndSupplementaryOptions(std::optional<QString> notes,
        const RestaurantOrder &order, std::optional<ProductSize> size, qint64 quantity,
        QList<SupplementaryOptionChoice> options, std::optional<qint64> weightInGrams);
    // Stamps the line (when new) and its pending update items with the batch
    // and the time, and saves each. A stamp that cannot be saved is taken
    // back and reported, so the line or change stays pending; true when every
    // stamp was saved.
    QCoro::Task<bool> _sendItemToKitchen(std::optional<qint64> kitchenOperationId, QDateTime time);
    QCoro::Task<bool> _deleteItem();
    QCoro::Task<bool> _deleteUpdateItemsNotSentToKitchen();
    QCoro::Task<bool> _setConfirmGiftStatus();

    // The first pending update item (additions first), or none.
    UpdateItem _updateItemNotSentToKitchen() const;
    void setNotes(std::optional<QString> notes) { _item.notes = std::move(notes); }
    QCoro::Task<bool> saveRow();
    static double vatPercentageFor(const RestaurantOrder &order);

    RestaurantOrderItem _item;
};
