#pragma once

#include <QString>

#include <memory>
#include <optional>

// One add-on of a printed line, as every template reads it: its names from
// the catalogue option it stands for, none when the catalogue no longer
// holds that option.
class SupplementaryPrintInterface
{
public:
    virtual ~SupplementaryPrintInterface() = default;

    virtual std::optional<QString> arabicName() const = 0;
    virtual std::optional<QString> englishName() const = 0;
};

using SupplementaryPrintItemPtr = std::shared_ptr<const SupplementaryPrintInterface>;
