#pragma once

#include <QList>
#include <QObject>

#include <memory>

class RestaurantOrderController;

// The orders on which the receipt panel offers returns: one process-wide
// set in insertion order, empty at start. Every change replaces the whole
// set and is announced once, so a listener always sees a complete set.
class ReturnItemsActivation : public QObject
{
    Q_OBJECT

public:
    static ReturnItemsActivation &instance();

    const QList<std::shared_ptr<RestaurantOrderController>> &value() const { return m_value; }
    bool contains(const RestaurantOrderController *order) const;

    // Puts the order first; nothing when it is there already.
    void activate(const std::shared_ptr<RestaurantOrderController> &order);
    // Nothing when the order is not in the set.
    void deactivate(const RestaurantOrderController *order);
    // Back to the empty set.
    void clear();

Q_SIGNALS:
    void changed();

private:
    ReturnItemsActivation() = default;
    void replace(QList<std::shared_ptr<RestaurantOrderController>> value);

    QList<std::shared_ptr<RestaurantOrderController>> m_value;
};

// The set itself and the two operations the screens and the order service use.
inline ReturnItemsActivation &returnItemsActivated()
{
    return ReturnItemsActivation::instance();
}

inline void init_returnItemsActivated()
{
    ReturnItemsActivation::instance().clear();
}

inline void activateReturnItemsOnOrder(const std::shared_ptr<RestaurantOrderController> &order)
{
    ReturnItemsActivation::instance().activate(order);
}

inline void deActivateReturnItemsOnOrder(const RestaurantOrderController *order)
{
    ReturnItemsActivation::instance().deactivate(order);
}
