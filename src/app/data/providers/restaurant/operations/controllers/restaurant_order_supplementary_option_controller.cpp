/*
 * Wraps the row of one supplementary option chosen for an order line, supplying defaults for
 * absent values and passing price and tax to the receipt arithmetic. Rows are either loaded or
 * created here from a catalogue option, whose ids and price are copied in at that moment. Tax is
 * stored as a percentage throughout and turned into a fraction only when asked for.
 */
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"

#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/receipt_arithmetic.h"

RestaurantOrderSupplementaryOptionController::RestaurantOrderSupplementaryOptionController(
    RestaurantOrderItemSupplementaryOption row)
    : _restaurantOrderItemSupplementaryOption(std::move(row))
{ }

qint64 RestaurantOrderSupplementaryOptionController::supplementaryOptionId() const
{
    return _restaurantOrderItemSupplementaryOption.supplementary_option_id.value_or(0);
}

qint64 RestaurantOrderSupplementaryOptionController::productSupplementaryId() const
{
    return _restaurantOrderItemSupplementaryOption.product_supplementary_id.value_or(0);
}

qint64 RestaurantOrderSupplementaryOptionController::quantity() const
{
    return _restaurantOrderItemSupplementaryOption.quantity.value_or(1);
}

// Gives a fraction: a stored 15 becomes 0.15, and an absent tax becomes 0.
double RestaurantOrderSupplementaryOptionController::taxPercentageAppliedOnThisItem() const
{
    return _restaurantOrderItemSupplementaryOption.tax_value.value_or(0) / 100;
}

// Covers a single unit, with the tax passed as the stored percentage. The quantity is not applied,
// so 3 units give the same result as 1 and the caller has to multiply.
RestaurantItemReceiptDetails RestaurantOrderSupplementaryOptionController::calculateDetails() const
{
    return ReceiptArithmetic::optionUnit(
        _restaurantOrderItemSupplementaryOption.price, _restaurantOrderItemSupplementaryOption.tax_value);
}

std::shared_ptr<RestaurantOrderSupplementaryOptionController>
RestaurantOrderSupplementaryOptionController::loadFromOldSupplementaryOption(
    RestaurantOrderItemSupplementaryOption row)
{
    return std::make_shared<RestaurantOrderSupplementaryOptionController>(std::move(row));
}

QCoro::Task<std::shared_ptr<RestaurantOrderSupplementaryOptionController>>
RestaurantOrderSupplementaryOptionController::_createNewForSupplementaryOptionItem(
    std::optional<double> price, qint64 quantity, std::optional<qint64> lineRowId, SupplementaryOption option,
    double vatPercentage)
{
    RestaurantOrderItemSupplementaryOption row;
    row.restaurantOrderItemId = lineRowId;
    row.supplementary_option_id = option.supplementary_option_id;
    row.product_supplementary_id = option.id;
    row.quantity = quantity;
    // Tests for presence, not value: a given price of 0.0 is kept, and only an absent one falls
    // back to the option's own price.
    row.price = price ? price : option.price;
    row.tax_value = vatPercentage;
    row.tobacco_tax_value = 0.0;
    // Null tells the caller that nothing was stored; a controller exists only for a saved row.
    if (!co_await row.save()) {
        co_return std::shared_ptr<RestaurantOrderSupplementaryOptionController>();
    }
    co_return std::make_shared<RestaurantOrderSupplementaryOptionController>(std::move(row));
}

QCoro::Task<bool> RestaurantOrderSupplementaryOptionController::_deleteItem()
{
    const BoolResult result = co_await _restaurantOrderItemSupplementaryOption.delete_();
    co_return result.success;
}
