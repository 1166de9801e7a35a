/*
 * Presents one kitchen display item to the printing code through the interface that order items
 * share. It holds its own KdsReceiptItem and answers straight from its fields, except for the
 * tobacco fee, which comes from the product, and the add-ons, which are wrapped in adapters of
 * their own.
 */
#include "data/providers/restaurant/printing/kds_print_item_interface.h"

#include "data/providers/restaurant/printing/kds_supplementary_print_interface.h"

KDSPrintItemInterface::KDSPrintItemInterface(KdsReceiptItem item)
    : m_item(std::move(item))
{ }

std::optional<qint64> KDSPrintItemInterface::quantity() const
{
    return m_item.quantity;
}

std::optional<qint64> KDSPrintItemInterface::productWeightInGrams() const
{
    return m_item.weightInGrams;
}

std::optional<QString> KDSPrintItemInterface::notes() const
{
    return m_item.notesOnItem;
}

// Builds new adapters on each call, in the item's order. Each adapter keeps its own catalogue
// lookup, so calling this again repeats the lookups; hold on to the list when reading several
// names.
QList<SupplementaryPrintItemPtr> KDSPrintItemInterface::supplementaryOptions() const
{
    QList<SupplementaryPrintItemPtr> out;
    for (const auto &option : m_item.supplementaryOptions) {
        out.append(std::make_shared<KDSSupplementaryPrintInterface>(option));
    }
    return out;
}

bool KDSPrintItemInterface::hasTobaccoTax() const
{
    const auto held = product();
    return held && held->has_tobacco_fees;
}

double KDSPrintItemInterface::unitPriceWithOutTax() const
{
    return m_item.fullPriceToQuantity;
}

double KDSPrintItemInterface::fullPriceToQuantity() const
{
    return m_item.fullPriceToQuantity;
}

bool KDSPrintItemInterface::isGiftItem() const
{
    return m_item.isGiftItem;
}

bool KDSPrintItemInterface::isRedeemedProductGift() const
{
    return m_item.isRedeemedProductGift;
}

std::optional<qint64> KDSPrintItemInterface::productId() const
{
    return m_item.productId;
}

std::optional<qint64> KDSPrintItemInterface::sizeId() const
{
    return m_item.sizeId;
}
