#pragma once

#include "data/models/supplementary_option.h"

#include <memory>
#include <optional>

// The catalogue's option that an add-on of a printed line stands for: the
// first option held whose option id and product-option id are the add-on's.
class CatalogueOptionPrintNames
{
public:
    static std::shared_ptr<SupplementaryOption> find(
        std::optional<qint64> supplementaryOptionId, std::optional<qint64> productSupplementaryId);
};
