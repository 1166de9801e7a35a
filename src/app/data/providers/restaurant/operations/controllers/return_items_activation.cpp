/*
 * Keeps the shared list of orders open for returns and signals when it changes. Activating and
 * deactivating build a new list beside the current one and pass it to replace(), which stores and
 * announces it; calls that would change nothing stop earlier and stay silent. Orders are compared
 * by address, so two controllers over the same row count as two orders.
 */
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"

#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"

ReturnItemsActivation &ReturnItemsActivation::instance()
{
    static ReturnItemsActivation set;
    return set;
}

bool ReturnItemsActivation::contains(const RestaurantOrderController *order) const
{
    for (const auto &member : m_value) {
        if (member.get() == order) {
            return true;
        }
    }
    return false;
}

void ReturnItemsActivation::activate(const std::shared_ptr<RestaurantOrderController> &order)
{
    if (!order || contains(order.get())) {
        return;
    }
    QList<std::shared_ptr<RestaurantOrderController>> next;
    next.reserve(m_value.size() + 1);
    next.append(order);
    // The held orders follow the new one: activating C on A, B gives C, A, B.
    next.append(m_value);
    replace(std::move(next));
}

void ReturnItemsActivation::deactivate(const RestaurantOrderController *order)
{
    if (!contains(order)) {
        return;
    }
    QList<std::shared_ptr<RestaurantOrderController>> next;
    for (const auto &member : m_value) {
        if (member.get() != order) {
            next.append(member);
        }
    }
    replace(std::move(next));
}

void ReturnItemsActivation::clear()
{
    if (m_value.isEmpty()) {
        return;
    }
    replace({});
}

void ReturnItemsActivation::replace(QList<std::shared_ptr<RestaurantOrderController>> value)
{
    // Stored before the signal, so a slot that calls value() or contains() already sees the new
    // set.
    m_value = std::move(value);
    Q_EMIT changed();
}
