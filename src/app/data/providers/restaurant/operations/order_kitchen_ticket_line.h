/*
 * Wraps an order line's controller so that kitchen printing can ask for its category, while code
 * holding the concrete type still reaches the line itself.
 */
#pragma once

#include "data/providers/restaurant/printing/kitchen_ticket_line.h"

#include <memory>

class RestaurantOrderItemController;

// An order line as kitchen printing routes it.
class OrderKitchenTicketLine : public KitchenTicketLine
{
public:
    explicit OrderKitchenTicketLine(std::shared_ptr<RestaurantOrderItemController> line);

    std::optional<qint64> categoryId() const override;
    const std::shared_ptr<RestaurantOrderItemController> &line() const { return m_line; }

private:
    std::shared_ptr<RestaurantOrderItemController> m_line;
};
