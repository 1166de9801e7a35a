#pragma once

// Amounts of one unit of an order line (or of one supplementary option), in
// riyals, not rounded.
struct RestaurantItemReceiptDetails
{
    double unitPrice = 0; // price times the weight in grams (times 1 without weight)
    double unitOriginalPrice = 0; // list price times the same weight, else unitPrice
    double unitTax = 0; // VAT on unitPrice plus the tobacco fee, options excluded
    double unitTobaccoTax = 0; // tobacco fee of one unit
    double unitNetWithOptions = 0; // unitPrice plus every option's price times its count
    double unitTaxWithOptions = 0; // unitTax plus the options' VAT
    double unitTobaccoWithOptions = 0; // options carry no tobacco fee
    double unitFullPrice = 0; // net, VAT and tobacco fee together
};
