#pragma once

#include <QString>

#include <optional>

enum class PrinterClassification { cashier, kitchen };

QString toString(PrinterClassification member); // "PrinterClassification.cashier"
QString wireValue(PrinterClassification member);
// The first member whose wire value equals the stored one exactly; nothing
// when none does.
std::optional<PrinterClassification> printerClassificationFromWire(const std::optional<QString> &wire);
QString englishLabel(PrinterClassification member);
QString arabicLabel(PrinterClassification member);
