#pragma once

#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/providers/restaurant/printing/kitchen_ticket_line.h"
#include "data/providers/restaurant/printing/supplementary_print_interface.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The one view of a printed line that every receipt and ticket reads, whether
// it is an order line, a change made to a line after it went to the kitchen,
// or a line of a kitchen display's ticket. The catalogue's product is looked
// up on first use and kept; names come from it, so a product that is no
// longer held prints without names.
class RestaurantOrderItemPrintInterface : public KitchenTicketLine
{
public:
    // The catalogue's product of the line; none when it is not held.
    std::shared_ptr<Product> product() const;
    // The product's size the line names; none without product or size.
    std::optional<ProductSize> size() const;

    std::optional<QString> arabicName() const;
    std::optional<QString> englishName() const;
    std::optional<QString> arabicSizeName() const;
    std::optional<QString> englishSizeName() const;

    virtual std::optional<qint64> quantity() const = 0;
    virtual std::optional<qint64> productWeightInGrams() const = 0;
    virtual std::optional<QString> notes() const = 0;
    // The line's add-ons in order.
    virtual QList<SupplementaryPrintItemPtr> supplementaryOptions() const = 0;
    virtual bool hasTobaccoTax() const = 0;
    virtual double unitPriceWithOutTax() const = 0;
    virtual double fullPriceToQuantity() const = 0;
    virtual bool isGiftItem() const = 0;
    virtual bool isRedeemedProductGift() const = 0;

    // The category of the product held; none without it.
    std::optional<qint64> categoryId() const override;

protected:
    virtual std::optional<qint64> productId() const = 0;
    virtual std::optional<qint64> sizeId() const = 0;

private:
    mutable std::shared_ptr<Product> m_product;
};

using PrintItemPtr = std::shared_ptr<const RestaurantOrderItemPrintInterface>;
using PrintItems = QList<PrintItemPtr>;
