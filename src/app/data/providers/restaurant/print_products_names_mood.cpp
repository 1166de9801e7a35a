/*
 * Converts the setting between its enum value, its stored index and its text form. An unknown
 * index gives an empty result, so the caller chooses the fallback.
 */
#include "data/providers/restaurant/print_products_names_mood.h"

int printProductsNamesMoodIndex(PrintProductsNamesMood mood)
{
    // Relies on the enum's declaration order, which must keep matching the cases below or stored
    // indexes change meaning.
    return static_cast<int>(mood);
}

std::optional<PrintProductsNamesMood> printProductsNamesMoodFromIndex(qint64 index)
{
    switch (index) {
    case 0: return PrintProductsNamesMood::all;
    case 1: return PrintProductsNamesMood::arabicOnly;
    case 2: return PrintProductsNamesMood::englishOnly;
    default: return std::nullopt;
    }
}

QString toString(PrintProductsNamesMood mood)
{
    switch (mood) {
    case PrintProductsNamesMood::all: return QStringLiteral("PrintProductsNamesMood.all");
    case PrintProductsNamesMood::arabicOnly: return QStringLiteral("PrintProductsNamesMood.arabicOnly");
    case PrintProductsNamesMood::englishOnly: return QStringLiteral("PrintProductsNamesMood.englishOnly");
    }
    // Reached only by a value outside the three enumerators, such as one cast from another
    // integer.
    return QStringLiteral("PrintProductsNamesMood.all");
}
