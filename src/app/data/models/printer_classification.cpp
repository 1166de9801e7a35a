/*
 * Translates printer roles between enumerators, wire texts and display labels. One table serves
 * both wire directions, while the labels come from separate switches.
 */
#include "data/models/printer_classification.h"

#include "data/models/model_enum.h"

namespace {
// A new member needs a row here and a case in both label functions.
constexpr EnumEntry<PrinterClassification> table[] = {
    {PrinterClassification::cashier, u"cashier", u"cashier"},
    {PrinterClassification::kitchen, u"kitchen", u"kitchen"},
};
} // namespace

QString toString(PrinterClassification member)
{
    return enumText(table, u"PrinterClassification", member);
}

QString wireValue(PrinterClassification member)
{
    return enumEntry(table, member).wire.toString();
}

std::optional<PrinterClassification> printerClassificationFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}

QString englishLabel(PrinterClassification member)
{
    switch (member) {
    case PrinterClassification::cashier: return QStringLiteral("Cashier");
    case PrinterClassification::kitchen: return QStringLiteral("Kitchen");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; the
    // result is then a null string.
    return QString();
}

QString arabicLabel(PrinterClassification member)
{
    switch (member) {
    case PrinterClassification::cashier: return QStringLiteral("الكاشير");
    case PrinterClassification::kitchen: return QStringLiteral("المطبخ");
    }
    return QString();
}
