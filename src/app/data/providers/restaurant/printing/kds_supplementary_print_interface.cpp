/*
 * Gives an add-on its printed names from the catalogue, since both name methods go through
 * catalogueOption(), which looks the option up by its two ids.
 */
#include "data/providers/restaurant/printing/kds_supplementary_print_interface.h"

#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/printing/catalogue_option_print_names.h"

KDSSupplementaryPrintInterface::KDSSupplementaryPrintInterface(KdsReceiptSupplementaryOption option)
    : m_option(std::move(option))
{ }

// A null pointer stands both for "not looked up yet" and "not found", so only a hit is kept: a
// miss is searched for again on the next call.
std::shared_ptr<SupplementaryOption> KDSSupplementaryPrintInterface::catalogueOption() const
{
    if (!m_catalogueOption) {
        m_catalogueOption = CatalogueOptionPrintNames::find(
            m_option.supplementaryOptionId, m_option.productSupplementaryId);
    }
    return m_catalogueOption;
}

// None when the option is not held, or when it is held without this name.
std::optional<QString> KDSSupplementaryPrintInterface::arabicName() const
{
    const auto option = catalogueOption();
    return option ? option->supplementary_option_name : std::nullopt;
}

std::optional<QString> KDSSupplementaryPrintInterface::englishName() const
{
    const auto option = catalogueOption();
    return option ? option->supplementary_option_en_name : std::nullopt;
}
