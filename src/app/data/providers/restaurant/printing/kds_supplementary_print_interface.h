#pragma once

#include "data/models/kds_receipt_supplementary_option.h"
#include "data/providers/restaurant/printing/supplementary_print_interface.h"

#include <memory>

class SupplementaryOption;

// An add-on of a kitchen display's ticket line, as it prints.
class KDSSupplementaryPrintInterface final : public SupplementaryPrintInterface
{
public:
    explicit KDSSupplementaryPrintInterface(KdsReceiptSupplementaryOption option);

    std::optional<QString> arabicName() const override;
    std::optional<QString> englishName() const override;

    // The catalogue's option (found on first use and kept); none when not held.
    std::shared_ptr<SupplementaryOption> catalogueOption() const;

private:
    KdsReceiptSupplementaryOption m_option;
    mutable std::shared_ptr<SupplementaryOption> m_catalogueOption;
};
