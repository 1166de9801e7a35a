/*
 * Supplies the printed names of a chosen option from the catalogue, not from the order. Both name
 * getters go through catalogueOption(), which searches by the option's two ids and keeps what it
 * finds. A name is empty when the option is not found or has no name in that language.
 */
#include "data/providers/restaurant/printing/cashier_supplementary_print_interface.h"

#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/printing/catalogue_option_print_names.h"

CashierSupplementaryPrintInterface::CashierSupplementaryPrintInterface(
    std::shared_ptr<const RestaurantOrderSupplementaryOptionController> option)
    : m_option(std::move(option))
{ }

std::shared_ptr<SupplementaryOption> CashierSupplementaryPrintInterface::catalogueOption() const
{
    // Only a hit is kept. After a miss the pointer is still null, so the next call searches again
    // and can find an option that the catalogue has gained since.
    if (!m_catalogueOption && m_option) {
        // The controller reads a missing id as 0.
        m_catalogueOption = CatalogueOptionPrintNames::find(
            m_option->supplementaryOptionId(), m_option->productSupplementaryId());
    }
    return m_catalogueOption;
}

std::optional<QString> CashierSupplementaryPrintInterface::arabicName() const
{
    const auto option = catalogueOption();
    return option ? option->supplementary_option_name : std::nullopt;
}

std::optional<QString> CashierSupplementaryPrintInterface::englishName() const
{
    const auto option = catalogueOption();
    return option ? option->supplementary_option_en_name : std::nullopt;
}
