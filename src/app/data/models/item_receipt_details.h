#pragma once

// The amount an online order line shows on the online order receipt.
struct ItemReceiptDetails
{
    double amount = 0; // full price of one unit times the quantity
};
