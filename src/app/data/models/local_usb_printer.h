#pragma once

#include "data/models/base_printer.h"

// A receipt printer attached by USB, known by the id the USB printer service
// forms for it (vendor id, "_", device address).
class LocalUsbPrinter : public BasePrinter
{
public:
    explicit LocalUsbPrinter(QString printerUniqueId)
        : printerUniqueId(std::move(printerUniqueId))
    { }

    QString printerUniqueId;

    // As LocalPrinter for the shared keys; "printerUniqueId" must be text,
    // and a document without it fails.
    static LocalUsbPrinter fromJson(const Json &object);
    Json toJson() const override;
};
