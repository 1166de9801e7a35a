#pragma once

#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/providers/restaurant/operations/restaurant_item_receipt_details.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantOrderItem;
class SupplementaryOption;

// One option chosen for an order line, over its row.
class RestaurantOrderSupplementaryOptionController
{
public:
    explicit RestaurantOrderSupplementaryOptionController(RestaurantOrderItemSupplementaryOption row);

    const RestaurantOrderItemSupplementaryOption &restaurantOrderItemSupplementaryOption() const
    {
        return _restaurantOrderItemSupplementaryOption;
    }

    // 0 when absent.
    qint64 supplementaryOptionId() const;
    qint64 productSupplementaryId() const;
    // Per unit of the line; 1 when absent.
    qint64 quantity() const;

    // The option's VAT rate as a fraction (its percentage over 100).
    double taxPercentageAppliedOnThisItem() const;
    RestaurantItemReceiptDetails calculateDetails() const;

    // Wraps a stored row without writing anything.
    static std::shared_ptr<RestaurantOrderSupplementaryOptionController> loadFromOldSupplementaryOption(
        RestaurantOrderItemSupplementaryOption row);

private:
    friend class RestaurantOrderItemController;
    friend struct RestaurantOrderTestAccess;

    // A saved option row of a line: the given price, or the catalogue's when
    // none is given; nothing when the row could not be saved.
    static QCoro::Task<std::shared_ptr<RestaurantOrderSupplementaryOptionController>>
    _createNewForSupplementaryOptionItem(std::optional<double> price, qint64 quantity,
        std::optional<qint64> lineRowId, SupplementaryOption option, double vatPercentage);
    // True when the row was deleted.
    QCoro::Task<bool> _deleteItem();

    RestaurantOrderItemSupplementaryOption _restaurantOrderItemSupplementaryOption;
};
