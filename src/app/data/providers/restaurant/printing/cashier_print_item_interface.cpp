/*
 * Presents an order line and a change to a line through one set of print values. The two factories
 * fill either the line or the update, and isUpdateItem records which one counts. Most getters then
 * go through itemUsed(), so an update prints the notes, options and prices of the line it changes.
 * quantity() is the exception: it reads the update itself, and fullPriceToQuantity() builds on it.
 * When no line can be reached, the getters fall back to empty, false or 0 instead of failing.
 */
#include "data/providers/restaurant/printing/cashier_print_item_interface.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/printing/cashier_supplementary_print_interface.h"

#include <cstdlib>

CashierPrintItemInterface::CashierPrintItemInterface(bool update,
    std::shared_ptr<const RestaurantOrderItemController> line,
    std::shared_ptr<const RestaurantOrderItemUpdateController> updateItem)
    : isUpdateItem(update)
    , m_line(std::move(line))
    , m_update(std::move(updateItem))
{ }

std::shared_ptr<CashierPrintItemInterface> CashierPrintItemInterface::fromItem(
    std::shared_ptr<const RestaurantOrderItemController> line)
{
    // make_shared calls the constructor from outside the class, so the constructor has to stay
    // public.
    return std::make_shared<CashierPrintItemInterface>(false, std::move(line), nullptr);
}

std::shared_ptr<CashierPrintItemInterface> CashierPrintItemInterface::fromUpdateItem(
    std::shared_ptr<const RestaurantOrderItemUpdateController> update)
{
    return std::make_shared<CashierPrintItemInterface>(true, nullptr, std::move(update));
}

std::shared_ptr<const RestaurantOrderItemController> CashierPrintItemInterface::itemUsed() const
{
    if (!isUpdateItem) {
        return m_line;
    }
    // May be null for an update too, so callers test the result before using it.
    return m_update ? m_update->originalItem() : nullptr;
}

std::optional<qint64> CashierPrintItemInterface::quantity() const
{
    if (isUpdateItem) {
        if (!m_update) {
            return std::nullopt;
        }
        // The sign is dropped: a change of -2 prints as 2, and a change of 0 stays 0. The original
        // line is not needed here, so the size is known even after that line is gone.
        return std::llabs(m_update->restaurantOrderItemReturn().quantity.value_or(1));
    }
    return m_line ? std::optional<qint64>(m_line->quantity()) : std::nullopt;
}

std::optional<qint64> CashierPrintItemInterface::productWeightInGrams() const
{
    const auto line = itemUsed();
    return line ? line->restaurantOrderItem().weight_in_grams : std::nullopt;
}

std::optional<QString> CashierPrintItemInterface::notes() const
{
    const auto line = itemUsed();
    return line ? line->restaurantOrderItem().notes : std::nullopt;
}

QList<SupplementaryPrintItemPtr> CashierPrintItemInterface::supplementaryOptions() const
{
    QList<SupplementaryPrintItemPtr> out;
    if (const auto line = itemUsed()) {
        for (const auto &option : line->supplementaryOptions) {
            // The wrappers are new on each call, so the catalogue option that a wrapper finds and
            // keeps lasts only as long as the returned list or a copy of its pointer.
            out.append(std::make_shared<CashierSupplementaryPrintInterface>(option));
        }
    }
    return out;
}

bool CashierPrintItemInterface::hasTobaccoTax() const
{
    const auto line = itemUsed();
    return line && line->restaurantOrderItem().has_tobacco_tax_enabled.value_or(false);
}

double CashierPrintItemInterface::unitPriceWithOutTax() const
{
    const auto line = itemUsed();
    // The 0 for a missing line looks the same as a free item; itemUsed() tells them apart.
    return line ? line->calculateDetails().unitNetWithOptions : 0;
}

double CashierPrintItemInterface::fullPriceToQuantity() const
{
    const auto line = itemUsed();
    if (!line) {
        return 0;
    }
    // Uses quantity() and not the line's own count, so an update is priced by the size of its
    // change: a unit price of 11.50 and a change of -2 give 23.00, a positive amount even for a
    // reduction.
    return line->calculateDetails().unitFullPrice * static_cast<double>(quantity().value_or(0));
}

bool CashierPrintItemInterface::isGiftItem() const
{
    const auto line = itemUsed();
    // Only the presence of a gift id counts, not its value; the redeemed product gift below is a
    // separate flag.
    return line && line->restaurantOrderItem().gift_id.has_value();
}

bool CashierPrintItemInterface::isRedeemedProductGift() const
{
    const auto line = itemUsed();
    return line && line->restaurantOrderItem().is_redeemed_product_gift.value_or(false);
}

std::optional<qint64> CashierPrintItemInterface::productId() const
{
    const auto line = itemUsed();
    return line ? line->restaurantOrderItem().product_id : std::nullopt;
}

std::optional<qint64> CashierPrintItemInterface::sizeId() const
{
    const auto line = itemUsed();
    return line ? line->restaurantOrderItem().size_id : std::nullopt;
}
