#pragma once

#include "data/models/base_printer.h"

// A network receipt printer, reached over TCP at ip:port.
class LocalPrinter : public BasePrinter
{
public:
    // The network scan makes one from an address alone.
    explicit LocalPrinter(std::optional<QString> ip = std::nullopt, QString port = QStringLiteral("9100"));

    std::optional<qint64> id; // carried; nothing here assigns it
    std::optional<QString> ip;
    QString port = QStringLiteral("9100");

    // Strict: texts or null ("port" null gives "9100"), "id" a number or null,
    // "classification" null or a wire value (case matters), "subCategoryIds"
    // a list of numbers or null (repeats dropped), the switches true/false or
    // null (null gives true). Throws JsonReadError otherwise.
    static LocalPrinter fromJson(const Json &object);
    Json toJson() const override;
    // Takes every field of the other printer, the category set as a copy of
    // its own (an edit's working copy never shares it with the original).
    void updateFrom(const LocalPrinter &other);
};
