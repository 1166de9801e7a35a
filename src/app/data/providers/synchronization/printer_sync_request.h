#pragma once

#include "logic/json_text.h"

#include <QString>

#include <optional>

// The body of "/print_sync": a station asks the print coordinator for a turn
// on a printer.
class PrinterSyncRequest
{
public:
    QString requestAuthorIp; // the asking station's own address, or empty
    QString printerIp;
    QString uniqueRequestIdentifier; // a version-1 UUID for this one print job

    Json toJson() const;
    // None unless all three keys hold texts.
    static std::optional<PrinterSyncRequest> fromJson(const Json &object);
};
