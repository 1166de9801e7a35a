#pragma once

#include "data/providers/restaurant/printing/supplementary_print_interface.h"

#include <memory>

class RestaurantOrderSupplementaryOptionController;
class SupplementaryOption;

// An option chosen for an order line, as it prints.
class CashierSupplementaryPrintInterface final : public SupplementaryPrintInterface
{
public:
    explicit CashierSupplementaryPrintInterface(
        std::shared_ptr<const RestaurantOrderSupplementaryOptionController> option);

    std::optional<QString> arabicName() const override;
    std::optional<QString> englishName() const override;

    // The catalogue's option (found on first use and kept); none when not held.
    std::shared_ptr<SupplementaryOption> catalogueOption() const;

private:
    std::shared_ptr<const RestaurantOrderSupplementaryOptionController> m_option;
    mutable std::shared_ptr<SupplementaryOption> m_catalogueOption;
};
