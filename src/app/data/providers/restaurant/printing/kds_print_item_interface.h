#pragma once

#include "data/models/kds_receipt_item.h"
#include "data/providers/restaurant/printing/restaurant_order_item_print_interface.h"

// A line of a kitchen display's ticket, as it prints. Its quantity keeps its
// sign (negative on cancelled lines).
class KDSPrintItemInterface final : public RestaurantOrderItemPrintInterface
{
public:
    explicit KDSPrintItemInterface(KdsReceiptItem item);

    const KdsReceiptItem &item() const { return m_item; }

    std::optional<qint64> quantity() const override;
    std::optional<qint64> productWeightInGrams() const override;
    std::optional<QString> notes() const override;
    QList<SupplementaryPrintItemPtr> supplementaryOptions() const override;
    // The ticket carries no tobacco mark of its own: the product held says
    // whether it carries the fee (false when it is not held).
    bool hasTobaccoTax() const override;
    // The ticket carries only the full price for its quantity, so both
    // prices read it (kitchen tickets print no prices).
    double unitPriceWithOutTax() const override;
    double fullPriceToQuantity() const override;
    bool isGiftItem() const override;
    bool isRedeemedProductGift() const override;

protected:
    std::optional<qint64> productId() const override;
    std::optional<qint64> sizeId() const override;

private:
    KdsReceiptItem m_item;
};
