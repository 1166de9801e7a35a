#pragma once

// The totals of an order or of a return, in riyals. Built with designated
// initialisers so that every value is named where it is made. A return's
// amounts are negative: money going back to the customer.
struct RestaurantOrderReceiptDetails
{
    double vatPercentage = 0; // the order's VAT rate in percent, not rounded
    double deliveryFees = 0;
    double subtotal = 0; // line amounts before any discount
    double amountToPay = 0; // total plus deposits less the gift used, never below 0
    double total = 0; // net after discounts with tobacco fee, delivery fee and VAT
    double priceChangeDiscount = 0; // catalogue discounts already in the prices, VAT included
    double couponDiscount = 0;
    double vatAmount = 0; // after the rounding fix-up
    double tobaccoTaxAmount = 0;
    double insuranceTotal = 0; // deposits attached to the order
    double giftAmount = 0; // value of the money gift card
    double giftUsed = 0; // the part of the gift card used
};
