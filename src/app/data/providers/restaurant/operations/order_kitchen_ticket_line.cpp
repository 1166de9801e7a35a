/*
 * Looks up the category of an order line's product, giving none when the line or its product is
 * absent or has no category.
 */
#include "data/providers/restaurant/operations/order_kitchen_ticket_line.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"

OrderKitchenTicketLine::OrderKitchenTicketLine(std::shared_ptr<RestaurantOrderItemController> line)
    : m_line(std::move(line))
{ }

std::optional<qint64> OrderKitchenTicketLine::categoryId() const
{
    const auto product = m_line ? m_line->product() : nullptr;
    return product ? product->category_id : std::nullopt;
}
