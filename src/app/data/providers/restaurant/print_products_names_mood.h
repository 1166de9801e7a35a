#pragma once

#include <QString>

#include <optional>

// Which product names the receipts print; stored as its index.
enum class PrintProductsNamesMood { all, arabicOnly, englishOnly };

// 0, 1, 2.
int printProductsNamesMoodIndex(PrintProductsNamesMood mood);
// Nothing for an index outside 0..2.
std::optional<PrintProductsNamesMood> printProductsNamesMoodFromIndex(qint64 index);
// "PrintProductsNamesMood.all", ...
QString toString(PrintProductsNamesMood mood);
