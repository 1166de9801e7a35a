#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

// One line of a kitchen ticket as printing routes it: an order line or a
// change to a line already in the kitchen. The print-item adapters of the
// order lines implement it; the ticket layout reads them in their own terms.
class KitchenTicketLine
{
public:
    virtual ~KitchenTicketLine() = default;

    // The category of the line's product as the catalogue holds it; none when
    // the product is no longer held.
    virtual std::optional<qint64> categoryId() const = 0;
};

using KitchenTicketLinePtr = std::shared_ptr<const KitchenTicketLine>;
