#pragma once

#include "data/models/ordered_id_set.h"
#include "data/models/printer_classification.h"
#include "logic/json_text.h"

#include <QString>

#include <optional>

// What every receipt printer has, network or USB. Printers have no equality
// of their own: two objects are the same printer only when they are the
// same object.
class BasePrinter
{
public:
    virtual ~BasePrinter() = default;

    std::optional<QString> name;
    PrinterClassification classification = PrinterClassification::cashier;
    // Menu categories whose lines this printer takes in kitchen printing;
    // empty: the lines no printer claims.
    OrderedIdSet subCategoryIds;
    bool activated = true;
    bool beepBeforePrint = true;
    bool printKitchenReceiptIfThisIsCashierPrinter = true;

    virtual Json toJson() const = 0;

protected:
    BasePrinter() = default;
    BasePrinter(const BasePrinter &) = default;
    BasePrinter &operator=(const BasePrinter &) = default;

    // Strict reading of the six shared keys (see LocalPrinter::fromJson).
    void readBase(const Json &object);
    // Writes the six shared keys, in their order, into a new object.
    Json baseJson() const;
    // Takes the six shared values; the id set is copied, never shared.
    void copyBaseFrom(const BasePrinter &other);
};
