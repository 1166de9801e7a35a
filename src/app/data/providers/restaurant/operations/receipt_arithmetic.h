#pragma once

#include "data/providers/restaurant/operations/restaurant_item_receipt_details.h"
#include "data/providers/restaurant/operations/restaurant_order_receipt_details.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>
#include <vector>

// The money of a receipt, computed from the values the order's rows hold.
// Nothing here is stored or rounded until the totals are made; absent values
// count as 0 and absent quantities as 1.
class ReceiptArithmetic
{
public:
    // One unit of a line without its options. The tobacco fee is itself
    // subject to the line's VAT.
    static RestaurantItemReceiptDetails lineUnit(std::optional<double> price,
        std::optional<double> originalPrice, std::optional<qint64> weightInGrams,
        std::optional<double> taxValue, std::optional<double> tobaccoTaxValue);
    // Adds `quantity` units of an option (counted per unit of its line) to a
    // line's unit amounts.
    static void addOption(RestaurantItemReceiptDetails &unit, std::optional<double> price,
        std::optional<double> taxValue, std::optional<qint64> quantity);
    // One unit of an option on its own.
    static RestaurantItemReceiptDetails optionUnit(
        std::optional<double> price, std::optional<double> taxValue);

    // A line as the totals count it: an order line with its quantity, or an
    // update item of a return with its signed quantity and its line's amounts.
    struct Line
    {
        double quantity = 1;
        RestaurantItemReceiptDetails unit;
        bool hasTobaccoTax = false;
        std::optional<qint64> productId; // the line's product, matched against coupons
    };

    struct Coupon
    {
        double value = 0; // percent, or riyals when fixed
        bool isFixed = false;
        // Products the coupon is limited to; empty: the whole order. Points
        // into the coupon's own list, which must outlive the computation.
        std::span<const qint64> productIds;
    };

    // The order row's terms.
    struct Terms
    {
        std::optional<double> vatPercentage;
        std::optional<double> deliveryFees;
        std::optional<double> minimumTobaccoPrice;
        std::optional<double> tobaccoTaxPercentage;
        std::optional<double> giftAmount;
    };

    // The restaurant settings' values used when the order has none; both
    // absent without settings.
    struct Fallbacks
    {
        std::optional<double> minimumTobaccoPrice;
        std::optional<double> tobaccoPrice;
    };

    // Whether a product id names a product of the loaded catalogue. A line
    // whose product is not there matches no product coupon.
    using CatalogueCheck = std::function<bool(qint64 productId)>;

    static RestaurantOrderReceiptDetails orderTotals(const Terms &terms, std::span<const Line> lines,
        std::span<const Coupon> coupons, double deposits, const Fallbacks &fallbacks,
        const CatalogueCheck &isInCatalogue);

    // The totals of a return: its update items (negative quantities) against
    // the original order's terms and coupons. Every return carries the whole
    // delivery fee and, limited to its own net, the whole fixed order-wide
    // coupon sum, both negated.
    static RestaurantOrderReceiptDetails returnTotals(const Terms &originalOrder, std::span<const Line> items,
        std::span<const Coupon> coupons, const Fallbacks &fallbacks, const CatalogueCheck &isInCatalogue);
};
