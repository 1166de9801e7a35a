/*
 * Converts a print-turn request to and from its JSON body. Writing and reading use the same three
 * keys, so a change to one has to be made in the other.
 */
#include "data/providers/synchronization/printer_sync_request.h"

Json PrinterSyncRequest::toJson() const
{
    Json out = Json::object();
    out["requestAuthorIp"] = JsonText::toStd(requestAuthorIp);
    out["printerIp"] = JsonText::toStd(printerIp);
    out["uniqueRequestIdentifier"] = JsonText::toStd(uniqueRequestIdentifier);
    return out;
}

std::optional<PrinterSyncRequest> PrinterSyncRequest::fromJson(const Json &object)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    // Gives none for a missing key and for a value of another type, so a number is not converted
    // to text.
    const auto text = [&object](const char *key) -> std::optional<QString> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string()) {
            return std::nullopt;
        }
        return JsonText::toQString(it->get<std::string>());
    };
    const auto author = text("requestAuthorIp");
    const auto printer = text("printerIp");
    const auto id = text("uniqueRequestIdentifier");
    // Only absence is refused. An empty text passes, which matters because the asking station
    // sends an empty address when it does not know its own.
    if (!author || !printer || !id) {
        return std::nullopt;
    }
    return PrinterSyncRequest {*author, *printer, *id};
}
