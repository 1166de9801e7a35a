#pragma once

#include "data/providers/restaurant/printing/restaurant_order_item_print_interface.h"

#include <memory>

class RestaurantOrderItemController;
class RestaurantOrderItemUpdateController;

// An order line, or a change made to a line after it went to the kitchen
// (an update item), as it prints. An update item prints with the values of
// the line it changes and the size of the change.
class CashierPrintItemInterface final : public RestaurantOrderItemPrintInterface
{
public:
    static std::shared_ptr<CashierPrintItemInterface> fromItem(
        std::shared_ptr<const RestaurantOrderItemController> line);
    static std::shared_ptr<CashierPrintItemInterface> fromUpdateItem(
        std::shared_ptr<const RestaurantOrderItemUpdateController> update);

    const bool isUpdateItem;

    // The order line itself, or the line the update changes (none once that
    // line is gone).
    std::shared_ptr<const RestaurantOrderItemController> itemUsed() const;
    std::shared_ptr<const RestaurantOrderItemUpdateController> updateItem() const { return m_update; }

    // An update: the size of its change (a change without a quantity counts
    // as 1); an order line: its quantity.
    std::optional<qint64> quantity() const override;
    std::optional<qint64> productWeightInGrams() const override;
    std::optional<QString> notes() const override;
    QList<SupplementaryPrintItemPtr> supplementaryOptions() const override;
    bool hasTobaccoTax() const override;
    // One unit with its options, without VAT.
    double unitPriceWithOutTax() const override;
    // One unit with options, VAT and tobacco fee, times quantity().
    double fullPriceToQuantity() const override;
    bool isGiftItem() const override;
    bool isRedeemedProductGift() const override;

    CashierPrintItemInterface(bool update, std::shared_ptr<const RestaurantOrderItemController> line,
        std::shared_ptr<const RestaurantOrderItemUpdateController> updateItem);

protected:
    std::optional<qint64> productId() const override;
    std::optional<qint64> sizeId() const override;

private:
    std::shared_ptr<const RestaurantOrderItemController> m_line;
    std::shared_ptr<const RestaurantOrderItemUpdateController> m_update;
};
