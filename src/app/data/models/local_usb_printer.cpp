/*
 * Reads and writes a USB printer, adding its id to the shared printer settings.
 */
#include "data/models/local_usb_printer.h"

#include "data/models/model_fields.h"

LocalUsbPrinter LocalUsbPrinter::fromJson(const Json &object)
{
    ModelFields::requireObject(object, "printer");
    // Read ahead of the shared settings because the constructor needs the id.
    LocalUsbPrinter out(ModelFields::requiredText(object, "printerUniqueId"));
    out.readBase(object);
    return out;
}

Json LocalUsbPrinter::toJson() const
{
    Json out = baseJson();
    out["printerUniqueId"] = ModelFields::value(printerUniqueId);
    return out;
}
