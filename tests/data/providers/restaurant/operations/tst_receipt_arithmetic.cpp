/*
 * Checks the money arithmetic of receipts, both directly on ReceiptArithmetic and through the
 * order and return controllers. Each row of totals_data() pairs a Scenario with an Expected;
 * evaluate() builds the controllers for it in memory, and totals() compares the resulting receipt
 * field by field. initTestCase() has to fill the product catalogue first, because a coupon tied to
 * a product counts only if that product is found. The other tests call the arithmetic without
 * controllers, to cover absent values, the catalogue lookup and the tobacco settings.
 */
#include "common_functionality_framework/service_registry.h"
#include "data/models/order_insurance.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_coupon.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_return.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/receipt_arithmetic.h"
#include "data/providers/restaurant/restaurant_provider.h"

#include <QList>
#include <QTest>

#include <optional>

// The cases name only the values that differ from a plain line or order.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// An option has its own price and VAT rate. Its quantity counts per unit of the line, as
// lineUnit() shows: 2 pieces at 2 add 4 to the unit.
struct OptionSpec
{
    double price = 0;
    double rate = 15;
    qint64 quantity = 1;
};

struct LineSpec
{
    double price = 0;
    qint64 quantity = 1;
    qint64 productId = 1;
    // Left empty, the price itself counts as the original price, and the receipt shows no price
    // change.
    std::optional<double> originalPrice;
    bool tobacco = false;
    double tobaccoValue = 0;
    QList<OptionSpec> options;
    // Given as a positive count; evaluate() stores it with a minus sign, the way returned units
    // are kept.
    qint64 returnedAfterPayment = 0;
};

// A percentage unless fixed is set. With products it applies to the lines of those products,
// without them to the order as a whole.
struct CouponSpec
{
    double value = 0;
    bool fixed = false;
    std::vector<qint64> products;
};

// A return: which line of the order, and the signed quantity taken back.
struct ReturnSpec
{
    // An index into Scenario::lines. It must name a line the scenario has, as evaluate() indexes
    // with it directly.
    int line = 0;
    // With both defaults, an empty ReturnSpec takes back one unit of the first line. That is what
    // .returned = {{}} means in the rows.
    qint64 quantity = -1;
};

// The rows use designated initialisers, which must follow the order of declaration. Moving a
// member here can therefore stop rows that name it from compiling.
struct Scenario
{
    QList<LineSpec> lines;
    QList<CouponSpec> coupons;
    double vat = 15;
    std::optional<double> delivery;
    std::optional<double> tobaccoPercentage;
    std::optional<double> minimumTobacco;
    std::optional<double> gift;
    double deposits = 0;
    // Read only when returned is empty, as the order's own receipt is asked for then.
    bool ignoreReturns = true;
    QList<ReturnSpec> returned; // non-empty: the return's totals
};

// A field that a row leaves out is compared as 0. A row thus also states what must not appear,
// such as a discount or a tobacco fee.
struct Expected
{
    double subtotal = 0;
    double discount = 0;
    double vat = 0;
    double tobacco = 0;
    double total = 0;
    double toPay = 0;
    double delivery = 0;
    double priceChange = 0;
    double giftUsed = 0;
};

Json productList(const std::vector<qint64> &ids)
{
    Json list = Json::array();
    for (const qint64 id : ids) {
        list.push_back(id);
    }
    return list;
}

// The scenario as an order held in memory: its row, line controllers with
// their options and returned units, coupon controllers and deposits; for a
// return, a return controller over update items of its lines.
RestaurantOrderReceiptDetails evaluate(const Scenario &scenario)
{
    RestaurantOrder row;
    row.vat_percentage = scenario.vat;
    row.delivery_fees = scenario.delivery;
    row.minimum_tobacco_price = scenario.minimumTobacco;
    row.tobacco_tax_percentage = scenario.tobaccoPercentage;
    row.gift_amount = scenario.gift;
    auto order = std::make_shared<RestaurantOrderController>(row);
    for (const auto &spec : scenario.lines) {
        RestaurantOrderItem item;
        item.product_id = spec.productId;
        item.quantity = spec.quantity;
        item.price = spec.price;
        item.original_price = spec.originalPrice;
        // Fixed at 15, whatever scenario.vat says. The gift rows set a VAT of 0 and expect none,
        // so the totals have to take the rate from the order's row and not from the line.
        item.tax_value = 15.0;
        item.has_tobacco_tax_enabled = spec.tobacco;
        item.tobacco_tax_value = spec.tobaccoValue;
        auto line = std::make_shared<RestaurantOrderItemController>(item);
        for (const auto &optionSpec : spec.options) {
            RestaurantOrderItemSupplementaryOption option;
            option.price = optionSpec.price;
            option.tax_value = optionSpec.rate;
            option.quantity = optionSpec.quantity;
            line->supplementaryOptions.append(
                std::make_shared<RestaurantOrderSupplementaryOptionController>(option));
        }
        // Makes the entry a return of goods: a negative quantity, an order already paid, and a
        // change the kitchen already has. Only receipts that do not ignore returns subtract it.
        if (spec.returnedAfterPayment > 0) {
            RestaurantOrderItemReturn returned;
            returned.quantity = -spec.returnedAfterPayment;
            returned.was_order_paid = true;
            returned.sent_to_kitchen_at = QDateTime::currentDateTimeUtc();
            line->decreases.append(std::make_shared<RestaurantOrderItemUpdateController>(returned, line));
        }
        order->items.append(line);
    }
    for (const auto &spec : scenario.coupons) {
        RestaurantOrderCoupon coupon;
        coupon.value = spec.value;
        coupon.is_fixed_value = spec.fixed;
        // The product list is stored as JSON text. A coupon for the whole order leaves the field
        // unset instead of holding an empty list.
        if (!spec.products.empty()) {
            coupon.products = JsonText::dumpText(productList(spec.products));
        }
        order->coupons.append(std::make_shared<RestaurantOrderCouponController>(coupon));
    }
    if (scenario.deposits != 0) {
        OrderInsurance deposit;
        deposit.amount = scenario.deposits;
        order->insurances.append(std::make_shared<RestaurantInsuranceController>(deposit));
    }
    // Without ReturnSpecs the order's receipt is the result. Otherwise it is the return's, and
    // ignoreReturns plays no part.
    if (scenario.returned.isEmpty()) {
        return order->calculateReceipt(scenario.ignoreReturns);
    }
    RestaurantOrderReturn returnRow;
    RestaurantOrderReturnController returnOrder(returnRow, order);
    // The return needs the order's coupons to give back no more than was paid. In the row with
    // percentage coupons that is 4.6, where the full price with VAT would be 11.5.
    returnOrder.coupons = order->coupons;
    for (const auto &spec : scenario.returned) {
        RestaurantOrderItemReturn update;
        update.quantity = spec.quantity;
        const auto &line = order->items[spec.line];
        auto controller = std::make_shared<RestaurantOrderItemUpdateController>(update, line);
        // The same controller goes to the line and to the return, so both refer to one entry and
        // not to two copies.
        line->decreases.append(controller);
        returnOrder.addItem(controller);
    }
    return returnOrder.calculateReceipt();
}

} // namespace

Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(Expected)

class ReceiptArithmeticTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServiceRegistry> m_registry;

private Q_SLOTS:
    void initTestCase()
    {
        // The products the cases name are in the catalogue; no settings.
        m_registry = std::make_unique<ServiceRegistry>();
        // The services have to be registered before read() can be asked for the provider.
        registerAppServices(*m_registry);
        auto &restaurant = m_registry->read<RestaurantProvider>();
        // Product 1 is the default of a LineSpec; the others are named by rows. A new row whose
        // coupon names another product needs its id here, or the coupon gives no discount.
        for (const qint64 id : {1, 3, 4, 7, 8}) {
            restaurant.appendToListForTest<Product>(
                std::make_shared<Product>(Product::fromJson(Json {{"id", id}})));
        }
    }

    // The catalogue has to last until the rows of totals() are done, so the registry is released
    // only after the last test.
    void cleanupTestCase() { m_registry.reset(); }

    // The arguments of lineUnit() are price, original price, weight, VAT rate and tobacco fee.
    // They are all plain numbers or empty, so the compiler would not notice two that were swapped.
    void lineUnit()
    {
        // A line of 10 with one option of 2 taken twice, both at 15 %.
        auto unit = ReceiptArithmetic::lineUnit(10.0, std::nullopt, std::nullopt, 15.0, std::nullopt);
        ReceiptArithmetic::addOption(unit, 2.0, 15.0, 2);
        QCOMPARE(unit.unitPrice, 10.0);
        QCOMPARE(unit.unitOriginalPrice, 10.0);
        // 10 + 2 x 2 = 14 net, 15 % of that is 2.1, and together they make 16.1. unitPrice stays
        // at 10 because it leaves the options out.
        QCOMPARE(unit.unitNetWithOptions, 14.0);
        QCOMPARE(unit.unitTaxWithOptions, 2.1);
        QCOMPARE(unit.unitFullPrice, 16.1);

        // Fixed tobacco fee 25 on a unit of 20: VAT on both.
        const auto tobacco = ReceiptArithmetic::lineUnit(20.0, std::nullopt, std::nullopt, 15.0, 25.0);
        // The fee is taxed like the price: (20 + 25) x 0.15 = 6.75.
        QCOMPARE(tobacco.unitTax, 6.75);
        QCOMPARE(tobacco.unitTobaccoWithOptions, 25.0);

        // A weight line: the price is per gram; the tobacco fee is not weighed.
        const auto weighed = ReceiptArithmetic::lineUnit(0.05, 0.06, 250, 10.0, 1.0);
        // 250 x 0.05 = 12.5 and 250 x 0.06 = 15, while the fee stays at 1. VAT at 10 % is then
        // (12.5 + 1) x 0.1 = 1.35.
        QCOMPARE(weighed.unitPrice, 12.5);
        QCOMPARE(weighed.unitOriginalPrice, 15.0);
        QCOMPARE(weighed.unitTobaccoTax, 1.0);
        QCOMPARE(weighed.unitTax, 1.35);

        // Absent values: nothing to pay, and an absent option quantity is 1.
        auto empty = ReceiptArithmetic::lineUnit(
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // An absent VAT rate counts as 0, so the option adds 3 to the net and nothing to the VAT.
        ReceiptArithmetic::addOption(empty, 3.0, std::nullopt, std::nullopt);
        QCOMPARE(empty.unitNetWithOptions, 3.0);
        QCOMPARE(empty.unitTaxWithOptions, 0.0);

        const auto option = ReceiptArithmetic::optionUnit(2.0, 15.0);
        QCOMPARE(option.unitPrice, 2.0);
        QCOMPARE(option.unitTax, 0.3);
        QCOMPARE(option.unitTobaccoTax, 0.0);
        QCOMPARE(option.unitFullPrice, 2.3);
    }

    // The rows can be worked out by hand in this order: product coupons, the order percentages
    // added together, the percentage tobacco fee, fixed order coupons, and last VAT on what is
    // left plus fee and delivery.
    void totals_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("2 x 10") << Scenario {.lines = {{.price = 10, .quantity = 2}}}
                                << Expected {.subtotal = 20, .vat = 3, .total = 23, .toPay = 23};
        QTest::newRow("option twice")
            << Scenario {.lines = {{.price = 10, .options = {{.price = 2, .quantity = 2}}}}}
            << Expected {.subtotal = 14, .vat = 2.1, .total = 16.1, .toPay = 16.1};
        // The product coupon takes 10 of 100. The two order coupons are added to 10 % and taken
        // from the remaining 90, which is 9, and the fixed one takes 15: 34 in all. VAT is 15 % of
        // the 66 left, 9.9. One order percentage after the other would give 8.775 instead of 9.
        QTest::newRow("product, order and fixed coupons")
            << Scenario {.lines = {{.price = 100, .productId = 7}},
                   .coupons = {{.value = 10, .products = {7}}, {.value = 5}, {.value = 5},
                       {.value = 15, .fixed = true}}}
            << Expected {.subtotal = 100, .discount = 34, .vat = 9.9, .total = 75.9, .toPay = 75.9};
        QTest::newRow("a product coupon of another product")
            << Scenario {.lines = {{.price = 100, .productId = 8}},
                   .coupons = {{.value = 10, .products = {7}}}}
            << Expected {.subtotal = 100, .vat = 15, .total = 115, .toPay = 115};
        // 60 + 70 = 130 percent would take more than the order is worth, so the sum stops at 100
        // and the total at 0.
        QTest::newRow("order percentages capped at 100")
            << Scenario {.lines = {{.price = 30}}, .coupons = {{.value = 60}, {.value = 70}}}
            << Expected {.subtotal = 30, .discount = 30, .vat = 0, .total = 0, .toPay = 0};
        // A fixed coupon on a product counts once per unit, 3 x 5 = 15; on the whole order it
        // counts once.
        QTest::newRow("fixed product coupon per unit")
            << Scenario {.lines = {{.price = 10, .quantity = 3, .productId = 4}},
                   .coupons = {{.value = 5, .fixed = true, .products = {4}}}}
            << Expected {.subtotal = 30, .discount = 15, .vat = 2.25, .total = 17.25, .toPay = 17.25};
        // The discount stops at the line's net, 10 of the 15, so a coupon cannot turn the total
        // negative.
        QTest::newRow("fixed product coupon larger than the line")
            << Scenario {.lines = {{.price = 10, .productId = 4}},
                   .coupons = {{.value = 15, .fixed = true, .products = {4}}}}
            << Expected {.subtotal = 10, .discount = 10, .vat = 0, .total = 0, .toPay = 0};
        QTest::newRow("fixed order coupon larger than the net")
            << Scenario {.lines = {{.price = 10}}, .coupons = {{.value = 50, .fixed = true}}}
            << Expected {.subtotal = 10, .discount = 10, .vat = 0, .total = 0, .toPay = 0};
        // 100 percent of 20 is 20, below the minimum of 25. The minimum holds per unit, so two
        // units carry 50, and VAT is (40 + 50) x 0.15 = 13.5.
        QTest::newRow("percentage tobacco, minimum wins")
            << Scenario {.lines = {{.price = 20, .quantity = 2, .tobacco = true}},
                   .tobaccoPercentage = 100,
                   .minimumTobacco = 25}
            << Expected {.subtotal = 40, .vat = 13.5, .tobacco = 50, .total = 103.5, .toPay = 103.5};
        QTest::newRow("percentage tobacco, percentage wins")
            << Scenario {.lines = {{.price = 40, .quantity = 2, .tobacco = true}},
                   .tobaccoPercentage = 100,
                   .minimumTobacco = 25}
            << Expected {.subtotal = 80, .vat = 24, .tobacco = 80, .total = 184, .toPay = 184};
        // The order percentage halves 100 to 50, and the fee is 100 percent of that, 50. Only then
        // does the fixed coupon take 10, which leaves 40. VAT is (40 + 50) x 0.15 = 13.5. Taking
        // the fixed coupon first would give a fee of 40.
        QTest::newRow("percentage tobacco after the order percentage, before fixed")
            << Scenario {.lines = {{.price = 100, .tobacco = true}},
                   .coupons = {{.value = 50}, {.value = 10, .fixed = true}},
                   .tobaccoPercentage = 100,
                   .minimumTobacco = 25}
            << Expected {.subtotal = 100,
                   .discount = 60,
                   .vat = 13.5,
                   .tobacco = 50,
                   .total = 103.5,
                   .toPay = 103.5};
        QTest::newRow("fixed tobacco")
            << Scenario {.lines = {{.price = 20, .quantity = 2, .tobacco = true, .tobaccoValue = 25}}}
            << Expected {.subtotal = 40, .vat = 13.5, .tobacco = 50, .total = 103.5, .toPay = 103.5};
        QTest::newRow("tobacco fee only on flagged lines")
            << Scenario {.lines = {{.price = 20, .quantity = 2, .tobaccoValue = 25}}}
            << Expected {.subtotal = 40, .vat = 6, .tobacco = 0, .total = 46, .toPay = 46};
        // The price change includes VAT: (12 - 10) x 1.15 = 2.3. It is shown for information and
        // does not lower the total.
        QTest::newRow("price change")
            << Scenario {.lines = {{.price = 10, .originalPrice = 12}}}
            << Expected {.subtotal = 10, .vat = 1.5, .total = 11.5, .toPay = 11.5, .priceChange = 2.3};
        // The discount 0.106 shows as 0.11, the VAT 0.1431 as 0.14 and the total 1.0971 as 1.10.
        // But 1.06 - 0.11 + 0.14 is only 1.09, so the odd cent goes into the VAT, which becomes
        // 0.15.
        QTest::newRow("rounding fix-up into VAT")
            << Scenario {.lines = {{.price = 1.06}}, .coupons = {{.value = 10}}}
            << Expected {.subtotal = 1.06, .discount = 0.11, .vat = 0.15, .total = 1.1, .toPay = 1.1};
        // Delivery is taxed with the goods, (100 + 10) x 0.15 = 16.5, but stays out of the
        // subtotal.
        QTest::newRow("delivery fee")
            << Scenario {.lines = {{.price = 100}}, .delivery = 10}
            << Expected {.subtotal = 100, .vat = 16.5, .total = 126.5, .toPay = 126.5, .delivery = 10};
        // Deposits are added to what is due, 50 + 20 = 70, and the gift covers that sum. Only 70
        // of its 100 are used, and the amount to pay stops at 0.
        QTest::newRow("gift larger than total and deposits")
            << Scenario {.lines = {{.price = 50}}, .vat = 0, .gift = 100, .deposits = 20}
            << Expected {.subtotal = 50, .total = 50, .toPay = 0, .giftUsed = 70};
        QTest::newRow("gift smaller")
            << Scenario {.lines = {{.price = 50}}, .vat = 0, .gift = 30, .deposits = 20}
            << Expected {.subtotal = 50, .total = 50, .toPay = 40, .giftUsed = 30};
        QTest::newRow("after returns") << Scenario {
            .lines = {{.price = 10, .quantity = 3, .returnedAfterPayment = 1}},
            .ignoreReturns = false} << Expected {.subtotal = 20, .vat = 3, .total = 23, .toPay = 23};
        // The same line as in the row above, but returns are ignored by default: all 3 units
        // count, 30 + 4.5 = 34.5.
        QTest::newRow("as sold") << Scenario {.lines
            = {{.price = 10, .quantity = 3, .returnedAfterPayment = 1}}}
                                 << Expected {.subtotal = 30, .vat = 4.5, .total = 34.5, .toPay = 34.5};

        QTest::newRow("return of one unit") << Scenario {.lines = {{.price = 10}},
            .returned = {{}}} << Expected {.subtotal = -10, .vat = -1.5, .total = -11.5, .toPay = -11.5};
        // The delivery fee is given back along with the goods, and its VAT too: -(10 + 10) x 0.15
        // = -3.
        QTest::newRow("return carries the delivery fee")
            << Scenario {.lines = {{.price = 10}}, .delivery = 10, .returned = {{}}}
            << Expected {.subtotal = -10, .vat = -3, .total = -23, .toPay = -23, .delivery = -10};
        // The cap works on a return as well. The coupon of 15 takes off no more than the 10 of the
        // line, so nothing is paid back.
        QTest::newRow("return under a fixed order coupon") << Scenario {.lines = {{.price = 10}},
            .coupons = {{.value = 15, .fixed = true}},
            .returned
            = {{}}} << Expected {.subtotal = -10, .discount = -10, .vat = 0, .total = 0, .toPay = 0};
        // The product coupon takes 5 of 10 and the order coupon 20 % of the remaining 5, which is
        // 1. That leaves 4 net and 0.6 VAT to give back.
        QTest::newRow("return under percentage coupons")
            << Scenario {.lines = {{.price = 10, .productId = 3}},
                   .coupons = {{.value = 50, .products = {3}}, {.value = 20}},
                   .returned = {{}}}
            << Expected {.subtotal = -10, .discount = -6, .vat = -0.6, .total = -4.6, .toPay = -4.6};
        // The coupon follows the units returned and not the 3 sold: 2 x 4 = 8. VAT is 15 % of the
        // 12 left, 1.8.
        QTest::newRow("return under a fixed product coupon")
            << Scenario {.lines = {{.price = 10, .quantity = 3, .productId = 3}},
                   .coupons = {{.value = 4, .fixed = true, .products = {3}}},
                   .returned = {{0, -2}}}
            << Expected {.subtotal = -20, .discount = -8, .vat = -1.8, .total = -13.8, .toPay = -13.8};
        QTest::newRow("return in percentage tobacco mode")
            << Scenario {.lines = {{.price = 20, .tobacco = true}},
                   .tobaccoPercentage = 100,
                   .minimumTobacco = 25,
                   .returned = {{}}}
            << Expected {.subtotal = -20, .vat = -6.75, .tobacco = -25, .total = -51.75, .toPay = -51.75};
    }

    // QCOMPARE allows doubles a small relative difference, so that 16.1 matches despite binary
    // fractions. An expected 0 leaves no such margin, and the value must come out as exactly 0.
    void totals()
    {
        QFETCH(Scenario, scenario);
        QFETCH(Expected, expected);
        const auto receipt = evaluate(scenario);
        QCOMPARE(receipt.subtotal, expected.subtotal);
        QCOMPARE(receipt.couponDiscount, expected.discount);
        QCOMPARE(receipt.vatAmount, expected.vat);
        QCOMPARE(receipt.tobaccoTaxAmount, expected.tobacco);
        QCOMPARE(receipt.total, expected.total);
        QCOMPARE(receipt.amountToPay, expected.toPay);
        QCOMPARE(receipt.deliveryFees, expected.delivery);
        QCOMPARE(receipt.priceChangeDiscount, expected.priceChange);
        QCOMPARE(receipt.giftUsed, expected.giftUsed);
        QCOMPARE(receipt.vatPercentage, scenario.vat);
        // Deposits show on the order's receipt; for a return the deposit total must be 0.
        QCOMPARE(receipt.insuranceTotal, scenario.returned.isEmpty() ? scenario.deposits : 0.0);
        // What every receipt shows adds up to its total.
        QCOMPARE(receipt.subtotal - receipt.couponDiscount + receipt.vatAmount + receipt.tobaccoTaxAmount
                + receipt.deliveryFees,
            receipt.total);
    }

    void productCouponNeedsTheCatalogue()
    {
        // A Line holds quantity, unit amounts, tobacco flag and product id, here one unit at 100
        // of product 7.
        const std::vector<ReceiptArithmetic::Line> lines {{1,
            ReceiptArithmetic::lineUnit(100.0, std::nullopt, std::nullopt, 15.0, std::nullopt), false, 7}};
        const std::vector<qint64> seven {7};
        const std::vector<ReceiptArithmetic::Coupon> coupons {{10, false, seven}};
        // The last argument answers whether a product is in the catalogue. With false the 10 %
        // coupon gives nothing, although the line is of the very product it names; with true it
        // takes 10 of 100.
        const auto missing = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 15}, lines, coupons, 0, {}, [](qint64) { return false; });
        QCOMPARE(missing.couponDiscount, 0.0);
        const auto known = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 15}, lines, coupons, 0, {}, [](qint64) { return true; });
        QCOMPARE(known.couponDiscount, 10.0);
    }

    void tobaccoFallsBackOnTheSettings()
    {
        // Percentage mode needs the order's percentage; the minimum comes from
        // the settings when the order has none.
        const std::vector<ReceiptArithmetic::Line> lines {
            {1, ReceiptArithmetic::lineUnit(20.0, std::nullopt, std::nullopt, 0.0, std::nullopt), true, 1}};
        // 100 percent of 20 is 20, which is below the 30 from the settings, so 30 is charged.
        const auto withSettings = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 0, .tobaccoTaxPercentage = 100}, lines, {}, 0, {.minimumTobaccoPrice = 30}, {});
        QCOMPARE(withSettings.tobaccoTaxAmount, 30.0);
        const auto withoutSettings = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 0, .tobaccoTaxPercentage = 100}, lines, {}, 0, {}, {});
        // Neither the order nor the settings give a minimum, and still the fee is 25 and not 20: a
        // built-in minimum applies.
        QCOMPARE(withoutSettings.tobaccoTaxAmount, 25.0);
        // A percentage of 0 is fixed mode: the line's own fee (none here).
        const auto fixedMode = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 0, .tobaccoTaxPercentage = 0}, lines, {}, 0, {.minimumTobaccoPrice = 30}, {});
        // The settings' minimum of 30 has no effect in fixed mode, so the flagged line stays
        // without a fee.
        QCOMPARE(fixedMode.tobaccoTaxAmount, 0.0);
    }
};

QTEST_GUILESS_MAIN(ReceiptArithmeticTest)
#include "tst_receipt_arithmetic.moc"
