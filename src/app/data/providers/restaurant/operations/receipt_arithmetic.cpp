/*
 * Computes receipt money in two stages. First lineUnit and then addOption build the unrounded
 * amounts of one unit; then orderTotals or returnTotals run the lines through makeSetup, sumLines
 * and roundParts. Discounts are taken in a fixed order: product coupons, order-wide percentage,
 * order-wide fixed sum. Rounding waits until the sums are complete, and the rounded parts are then
 * made to add up to the rounded total. No state is kept between calls.
 */
#include "data/providers/restaurant/operations/receipt_arithmetic.h"

#include "logic/money_format.h"

#include <algorithm>

namespace {

double round2(double value)
{
    return MoneyFormat::moneyRoundedToTowDecimals(value);
}

// Has to run again after any change to the three amounts it adds, as the full price is stored
// rather than derived on reading.
void completeFullPrice(RestaurantItemReceiptDetails &unit)
{
    unit.unitFullPrice = unit.unitNetWithOptions + unit.unitTaxWithOptions + unit.unitTobaccoWithOptions;
}

// What orders and returns share: the tobacco terms and the coupons split
// into product coupons and order-wide sums.
struct Setup
{
    double minimumTobacco = 25;
    double tobaccoPercentage = 100;
    bool percentageMode = false;
    // Points into the caller's coupons, which have to outlive the setup.
    std::vector<const ReceiptArithmetic::Coupon *> productCoupons;
    double orderPercentage = 0;
    double orderFixed = 0;
};

Setup makeSetup(const ReceiptArithmetic::Terms &terms, std::span<const ReceiptArithmetic::Coupon> coupons,
    const ReceiptArithmetic::Fallbacks &fallbacks)
{
    Setup setup;
    setup.minimumTobacco = terms.minimumTobaccoPrice.value_or(fallbacks.minimumTobaccoPrice.value_or(25));
    setup.tobaccoPercentage = terms.tobaccoTaxPercentage.value_or(fallbacks.tobaccoPrice.value_or(100));
    // Only the order's own percentage switches this mode on. A fallback fills tobaccoPercentage
    // but leaves the fee at the amount stored per unit.
    setup.percentageMode = terms.tobaccoTaxPercentage && *terms.tobaccoTaxPercentage > 0;
    for (const auto &coupon : coupons) {
        if (!coupon.productIds.empty()) {
            setup.productCoupons.push_back(&coupon);
        } else if (coupon.isFixed) {
            setup.orderFixed += coupon.value;
        } else {
            setup.orderPercentage += coupon.value;
        }
    }
    // Order-wide percentages are added, not applied one after another, so 60 and 50 make 110 and
    // are capped at 100. Without the cap the discount could exceed the line.
    setup.orderPercentage = std::min(setup.orderPercentage, 100.0);
    return setup;
}

bool couponMatches(const ReceiptArithmetic::Coupon &coupon, const ReceiptArithmetic::Line &line,
    const ReceiptArithmetic::CatalogueCheck &isInCatalogue)
{
    if (!line.productId) {
        return false;
    }
    const auto &ids = coupon.productIds;
    if (std::find(ids.begin(), ids.end(), *line.productId) == ids.end()) {
        return false;
    }
    // An empty check function accepts every listed product.
    return !isInCatalogue || isInCatalogue(*line.productId);
}

struct Sums
{
    double subtotal = 0;
    double net = 0;
    double discount = 0;
    double tobacco = 0;
    double priceChange = 0;
};

// The lines' amounts with their coupons and tobacco fee. A return's amounts
// are negative, so there every cap turns around: the larger of two negative
// amounts is the one nearer to zero.
Sums sumLines(std::span<const ReceiptArithmetic::Line> lines, const Setup &setup,
    const ReceiptArithmetic::CatalogueCheck &isInCatalogue, bool isReturn)
{
    const auto nearerZero
        = [isReturn](double a, double b) { return isReturn ? std::max(a, b) : std::min(a, b); };
    const auto fartherFromZero
        = [isReturn](double a, double b) { return isReturn ? std::min(a, b) : std::max(a, b); };
    Sums sums;
    for (const ReceiptArithmetic::Line &line : lines) {
        const double q = line.quantity;
        const double change = line.unit.unitOriginalPrice - line.unit.unitPrice;
        // Only reductions count; a line sold above its original price does not offset the others.
        // This sum is for display and is not taken off net, since the line amounts already use the
        // reduced price.
        if (!isReturn && change > 0) {
            sums.priceChange += change * q;
        }
        const double amount = line.unit.unitNetWithOptions * q;
        sums.subtotal += amount;
        sums.net += amount;
        double left = amount;
        // Each coupon works on what the previous ones left, so their order matters: 10% and then
        // 20% on 100 take 10 and 18, leaving 72.
        for (const ReceiptArithmetic::Coupon *coupon : setup.productCoupons) {
            if (!couponMatches(*coupon, line, isInCatalogue)) {
                continue;
            }
            // A fixed coupon counts per unit and stops at what is left. Value 5 on 3 units with 12
            // left takes 12, not 15; for a return of 3 units with -12 left, the larger of -15 and
            // -12 is again -12.
            const double d
                = coupon->isFixed ? nearerZero(coupon->value * q, left) : coupon->value / 100 * left;
            left -= d;
            sums.discount += d;
            sums.net -= d;
        }
        if (setup.orderPercentage > 0) {
            const double d = setup.orderPercentage / 100 * left;
            left -= d;
            sums.discount += d;
            sums.net -= d;
        }
        // The percentage fee is taken on the line after its percentage and product discounts, with
        // a minimum per unit. Two units at a minimum of 25, with 40 left and 100%, cost max(50,
        // 40) = 50; the matching return gives min(-50, -40) = -50.
        if (line.hasTobaccoTax) {
            sums.tobacco += setup.percentageMode
                ? fartherFromZero(q * setup.minimumTobacco, setup.tobaccoPercentage / 100 * left)
                : line.unit.unitTobaccoWithOptions * q;
        }
    }
    // Taken once from the net of all lines, so it has to follow the loop. It lowers the base of
    // VAT but not the tobacco fee, which is already summed. A return with net -6 and a sum of 10
    // takes -6, leaving net at 0.
    if (setup.orderFixed > 0) {
        const double d = nearerZero(isReturn ? -setup.orderFixed : setup.orderFixed, sums.net);
        sums.discount += d;
        sums.net -= d;
    }
    return sums;
}

// The rounded parts of a receipt and the fix-up that makes subtotal less
// discount plus VAT, tobacco fee and delivery fee equal the rounded total.
struct Rounded
{
    double total = 0;
    double subtotal = 0;
    double discount = 0;
    double tobacco = 0;
    double vat = 0;
    double delivery = 0;
};

Rounded roundParts(const Sums &sums, double delivery, double rate)
{
    const double vat = (sums.net + sums.tobacco + delivery) * rate;
    Rounded rounded;
    rounded.total = round2(sums.net + sums.tobacco + delivery + vat);
    rounded.subtotal = round2(sums.subtotal);
    rounded.discount = round2(sums.discount);
    rounded.tobacco = round2(sums.tobacco);
    rounded.vat = round2(vat);
    rounded.delivery = round2(delivery);
    // Parts rounded one by one can miss the rounded total, and VAT absorbs the difference. Net
    // 10.004, tobacco 5.004 and 10% VAT give a total of 16.51, but 10.00 + 5.00 + 1.50 is 16.50,
    // so VAT becomes 1.51.
    const double gap = rounded.total
        - (rounded.subtotal - rounded.discount + rounded.vat + rounded.tobacco + rounded.delivery);
    if (gap != 0) {
        rounded.vat += round2(gap);
    }
    rounded.vat = round2(rounded.vat);
    return rounded;
}

} // namespace

// For example, a price of 0.05 per gram, 200 grams, a tobacco fee of 5 and 15% VAT give a unit
// price of 10, VAT of (10 + 5) * 0.15 = 2.25 and a full price of 17.25.
RestaurantItemReceiptDetails ReceiptArithmetic::lineUnit(std::optional<double> price,
    std::optional<double> originalPrice, std::optional<qint64> weightInGrams, std::optional<double> taxValue,
    std::optional<double> tobaccoTaxValue)
{
    const double weight = weightInGrams ? double(*weightInGrams) : 1.0;
    RestaurantItemReceiptDetails unit;
    unit.unitPrice = price.value_or(0) * weight;
    // The fallback already includes the weight, and it makes the price change zero.
    unit.unitOriginalPrice = originalPrice ? *originalPrice * weight : unit.unitPrice;
    unit.unitTobaccoTax = tobaccoTaxValue.value_or(0);
    const double rate = taxValue.value_or(0) / 100;
    unit.unitTax = (unit.unitPrice + unit.unitTobaccoTax) * rate;
    unit.unitNetWithOptions = unit.unitPrice;
    unit.unitTaxWithOptions = unit.unitTax;
    unit.unitTobaccoWithOptions = unit.unitTobaccoTax;
    completeFullPrice(unit);
    return unit;
}

// Changes only the amounts with options; unitPrice and unitTax keep describing the bare line. Two
// units of an option at 3 with 15% VAT add 6 to net and 0.90 to tax.
void ReceiptArithmetic::addOption(RestaurantItemReceiptDetails &unit, std::optional<double> price,
    std::optional<double> taxValue, std::optional<qint64> quantity)
{
    const double amount = price.value_or(0) * double(quantity.value_or(1));
    unit.unitNetWithOptions += amount;
    unit.unitTaxWithOptions += taxValue.value_or(0) / 100 * amount;
    completeFullPrice(unit);
}

RestaurantItemReceiptDetails ReceiptArithmetic::optionUnit(
    std::optional<double> price, std::optional<double> taxValue)
{
    const double p = price.value_or(0);
    const double tax = p * (taxValue.value_or(0) / 100);
    RestaurantItemReceiptDetails unit;
    unit.unitPrice = unit.unitOriginalPrice = unit.unitNetWithOptions = p;
    unit.unitTax = unit.unitTaxWithOptions = tax;
    completeFullPrice(unit);
    return unit;
}

RestaurantOrderReceiptDetails ReceiptArithmetic::orderTotals(const Terms &terms, std::span<const Line> lines,
    std::span<const Coupon> coupons, double deposits, const Fallbacks &fallbacks,
    const CatalogueCheck &isInCatalogue)
{
    const Setup setup = makeSetup(terms, coupons, fallbacks);
    const double delivery = terms.deliveryFees.value_or(0);
    const Sums sums = sumLines(lines, setup, isInCatalogue, false);
    const double rate = terms.vatPercentage.value_or(0) / 100;
    const Rounded rounded = roundParts(sums, delivery, rate);

    const double gift = terms.giftAmount.value_or(0);
    // Deposits join after VAT, so they carry none, and the gift may pay for them too. A gift of 50
    // against a total of 30 and deposits of 10 uses 40 and leaves nothing to pay.
    const double used = std::min(gift, rounded.total + deposits);
    const double toPay = std::max(rounded.total + deposits - used, 0.0);
    return RestaurantOrderReceiptDetails {
        .vatPercentage = terms.vatPercentage.value_or(0),
        .deliveryFees = rounded.delivery,
        .subtotal = rounded.subtotal,
        .amountToPay = round2(toPay),
        .total = rounded.total,
        .priceChangeDiscount = round2(sums.priceChange * (1 + rate)),
        .couponDiscount = rounded.discount,
        .vatAmount = rounded.vat,
        .tobaccoTaxAmount = rounded.tobacco,
        .insuranceTotal = round2(deposits),
        .giftAmount = round2(gift),
        .giftUsed = round2(used),
    };
}

RestaurantOrderReceiptDetails ReceiptArithmetic::returnTotals(const Terms &originalOrder,
    std::span<const Line> items, std::span<const Coupon> coupons, const Fallbacks &fallbacks,
    const CatalogueCheck &isInCatalogue)
{
    const Setup setup = makeSetup(originalOrder, coupons, fallbacks);
    // Negated to match the negative quantities: net -20 with a delivery fee of 5 and 10% VAT gives
    // -25 - 2.50 = -27.50.
    const double delivery = -originalOrder.deliveryFees.value_or(0);
    Sums sums = sumLines(items, setup, isInCatalogue, true);
    if (sums.discount >= 0) {
        sums.discount *= -1;
    }
    const double rate = originalOrder.vatPercentage.value_or(0) / 100;
    const Rounded rounded = roundParts(sums, delivery, rate);
    return RestaurantOrderReceiptDetails {
        .vatPercentage = originalOrder.vatPercentage.value_or(0),
        .deliveryFees = rounded.delivery,
        .subtotal = rounded.subtotal,
        .amountToPay = rounded.total,
        .total = rounded.total,
        .priceChangeDiscount = 0,
        .couponDiscount = rounded.discount,
        .vatAmount = rounded.vat,
        .tobaccoTaxAmount = rounded.tobacco,
        .insuranceTotal = 0,
        .giftAmount = 0,
        .giftUsed = 0,
    };
}
