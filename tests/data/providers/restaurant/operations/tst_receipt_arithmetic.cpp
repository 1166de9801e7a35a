#include "data/providers/restaurant/operations/receipt_arithmetic.h"

#include <QList>
#include <QTest>

#include <optional>

// The cases name only the values that differ from a plain line or order.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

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
    std::optional<double> originalPrice;
    bool tobacco = false;
    double tobaccoValue = 0;
    QList<OptionSpec> options;
    qint64 returnedAfterPayment = 0;
};

struct CouponSpec
{
    double value = 0;
    bool fixed = false;
    std::vector<qint64> products;
};

// A return: which line of the order, and the signed quantity taken back.
struct ReturnSpec
{
    int line = 0;
    qint64 quantity = -1;
};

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
    bool ignoreReturns = true;
    QList<ReturnSpec> returned; // non-empty: the return's totals
};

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

RestaurantItemReceiptDetails unitOf(const LineSpec &line)
{
    auto unit
        = ReceiptArithmetic::lineUnit(line.price, line.originalPrice, std::nullopt, 15.0, line.tobaccoValue);
    for (const auto &option : line.options) {
        ReceiptArithmetic::addOption(unit, option.price, option.rate, option.quantity);
    }
    return unit;
}

RestaurantOrderReceiptDetails evaluate(const Scenario &scenario)
{
    const ReceiptArithmetic::Terms terms {
        scenario.vat, scenario.delivery, scenario.minimumTobacco, scenario.tobaccoPercentage, scenario.gift};
    std::vector<ReceiptArithmetic::Coupon> coupons;
    for (const auto &coupon : scenario.coupons) {
        coupons.push_back({coupon.value, coupon.fixed, coupon.products});
    }
    const auto inCatalogue = [](qint64) { return true; };
    std::vector<ReceiptArithmetic::Line> lines;
    if (scenario.returned.isEmpty()) {
        for (const auto &line : scenario.lines) {
            const qint64 q
                = scenario.ignoreReturns ? line.quantity : line.quantity - line.returnedAfterPayment;
            lines.push_back({double(q), unitOf(line), line.tobacco, line.productId});
        }
        return ReceiptArithmetic::orderTotals(terms, lines, coupons, scenario.deposits, {}, inCatalogue);
    }
    for (const auto &item : scenario.returned) {
        const LineSpec &line = scenario.lines[item.line];
        lines.push_back({double(item.quantity), unitOf(line), line.tobacco, line.productId});
    }
    return ReceiptArithmetic::returnTotals(terms, lines, coupons, {}, inCatalogue);
}

} // namespace

Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(Expected)

class ReceiptArithmeticTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineUnit()
    {
        // A line of 10 with one option of 2 taken twice, both at 15 %.
        auto unit = ReceiptArithmetic::lineUnit(10.0, std::nullopt, std::nullopt, 15.0, std::nullopt);
        ReceiptArithmetic::addOption(unit, 2.0, 15.0, 2);
        QCOMPARE(unit.unitPrice, 10.0);
        QCOMPARE(unit.unitOriginalPrice, 10.0);
        QCOMPARE(unit.unitNetWithOptions, 14.0);
        QCOMPARE(unit.unitTaxWithOptions, 2.1);
        QCOMPARE(unit.unitFullPrice, 16.1);

        // Fixed tobacco fee 25 on a unit of 20: VAT on both.
        const auto tobacco = ReceiptArithmetic::lineUnit(20.0, std::nullopt, std::nullopt, 15.0, 25.0);
        QCOMPARE(tobacco.unitTax, 6.75);
        QCOMPARE(tobacco.unitTobaccoWithOptions, 25.0);

        // A weight line: the price is per gram; the tobacco fee is not weighed.
        const auto weighed = ReceiptArithmetic::lineUnit(0.05, 0.06, 250, 10.0, 1.0);
        QCOMPARE(weighed.unitPrice, 12.5);
        QCOMPARE(weighed.unitOriginalPrice, 15.0);
        QCOMPARE(weighed.unitTobaccoTax, 1.0);
        QCOMPARE(weighed.unitTax, 1.35);

        // Absent values: nothing to pay, and an absent option quantity is 1.
        auto empty = ReceiptArithmetic::lineUnit(
            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        ReceiptArithmetic::addOption(empty, 3.0, std::nullopt, std::nullopt);
        QCOMPARE(empty.unitNetWithOptions, 3.0);
        QCOMPARE(empty.unitTaxWithOptions, 0.0);

        const auto option = ReceiptArithmetic::optionUnit(2.0, 15.0);
        QCOMPARE(option.unitPrice, 2.0);
        QCOMPARE(option.unitTax, 0.3);
        QCOMPARE(option.unitTobaccoTax, 0.0);
        QCOMPARE(option.unitFullPrice, 2.3);
    }

    void totals_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("2 x 10") << Scenario {.lines = {{.price = 10, .quantity = 2}}}
                                << Expected {.subtotal = 20, .vat = 3, .total = 23, .toPay = 23};
        QTest::newRow("option twice")
            << Scenario {.lines = {{.price = 10, .options = {{.price = 2, .quantity = 2}}}}}
            << Expected {.subtotal = 14, .vat = 2.1, .total = 16.1, .toPay = 16.1};
        QTest::newRow("product, order and fixed coupons")
            << Scenario {.lines = {{.price = 100, .productId = 7}},
                   .coupons = {{.value = 10, .products = {7}}, {.value = 5}, {.value = 5},
                       {.value = 15, .fixed = true}}}
            << Expected {.subtotal = 100, .discount = 34, .vat = 9.9, .total = 75.9, .toPay = 75.9};
        QTest::newRow("a product coupon of another product")
            << Scenario {.lines = {{.price = 100, .productId = 8}},
                   .coupons = {{.value = 10, .products = {7}}}}
            << Expected {.subtotal = 100, .vat = 15, .total = 115, .toPay = 115};
        QTest::newRow("order percentages capped at 100")
            << Scenario {.lines = {{.price = 30}}, .coupons = {{.value = 60}, {.value = 70}}}
            << Expected {.subtotal = 30, .discount = 30, .vat = 0, .total = 0, .toPay = 0};
        QTest::newRow("fixed product coupon per unit")
            << Scenario {.lines = {{.price = 10, .quantity = 3, .productId = 4}},
                   .coupons = {{.value = 5, .fixed = true, .products = {4}}}}
            << Expected {.subtotal = 30, .discount = 15, .vat = 2.25, .total = 17.25, .toPay = 17.25};
        QTest::newRow("fixed product coupon larger than the line")
            << Scenario {.lines = {{.price = 10, .productId = 4}},
                   .coupons = {{.value = 15, .fixed = true, .products = {4}}}}
            << Expected {.subtotal = 10, .discount = 10, .vat = 0, .total = 0, .toPay = 0};
        QTest::newRow("fixed order coupon larger than the net")
            << Scenario {.lines = {{.price = 10}}, .coupons = {{.value = 50, .fixed = true}}}
            << Expected {.subtotal = 10, .discount = 10, .vat = 0, .total = 0, .toPay = 0};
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
        QTest::newRow("price change")
            << Scenario {.lines = {{.price = 10, .originalPrice = 12}}}
            << Expected {.subtotal = 10, .vat = 1.5, .total = 11.5, .toPay = 11.5, .priceChange = 2.3};
        QTest::newRow("rounding fix-up into VAT")
            << Scenario {.lines = {{.price = 1.06}}, .coupons = {{.value = 10}}}
            << Expected {.subtotal = 1.06, .discount = 0.11, .vat = 0.15, .total = 1.1, .toPay = 1.1};
        QTest::newRow("delivery fee")
            << Scenario {.lines = {{.price = 100}}, .delivery = 10}
            << Expected {.subtotal = 100, .vat = 16.5, .total = 126.5, .toPay = 126.5, .delivery = 10};
        QTest::newRow("gift larger than total and deposits")
            << Scenario {.lines = {{.price = 50}}, .vat = 0, .gift = 100, .deposits = 20}
            << Expected {.subtotal = 50, .total = 50, .toPay = 0, .giftUsed = 70};
        QTest::newRow("gift smaller")
            << Scenario {.lines = {{.price = 50}}, .vat = 0, .gift = 30, .deposits = 20}
            << Expected {.subtotal = 50, .total = 50, .toPay = 40, .giftUsed = 30};
        QTest::newRow("after returns") << Scenario {
            .lines = {{.price = 10, .quantity = 3, .returnedAfterPayment = 1}},
            .ignoreReturns = false} << Expected {.subtotal = 20, .vat = 3, .total = 23, .toPay = 23};
        QTest::newRow("as sold") << Scenario {.lines
            = {{.price = 10, .quantity = 3, .returnedAfterPayment = 1}}}
                                 << Expected {.subtotal = 30, .vat = 4.5, .total = 34.5, .toPay = 34.5};

        QTest::newRow("return of one unit") << Scenario {.lines = {{.price = 10}},
            .returned = {{}}} << Expected {.subtotal = -10, .vat = -1.5, .total = -11.5, .toPay = -11.5};
        QTest::newRow("return carries the delivery fee")
            << Scenario {.lines = {{.price = 10}}, .delivery = 10, .returned = {{}}}
            << Expected {.subtotal = -10, .vat = -3, .total = -23, .toPay = -23, .delivery = -10};
        QTest::newRow("return under a fixed order coupon") << Scenario {.lines = {{.price = 10}},
            .coupons = {{.value = 15, .fixed = true}},
            .returned
            = {{}}} << Expected {.subtotal = -10, .discount = -10, .vat = 0, .total = 0, .toPay = 0};
        QTest::newRow("return under percentage coupons")
            << Scenario {.lines = {{.price = 10, .productId = 3}},
                   .coupons = {{.value = 50, .products = {3}}, {.value = 20}},
                   .returned = {{}}}
            << Expected {.subtotal = -10, .discount = -6, .vat = -0.6, .total = -4.6, .toPay = -4.6};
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
        QCOMPARE(receipt.insuranceTotal, scenario.returned.isEmpty() ? scenario.deposits : 0.0);
        // What every receipt shows adds up to its total.
        QCOMPARE(receipt.subtotal - receipt.couponDiscount + receipt.vatAmount + receipt.tobaccoTaxAmount
                + receipt.deliveryFees,
            receipt.total);
    }

    void productCouponNeedsTheCatalogue()
    {
        const std::vector<ReceiptArithmetic::Line> lines {{1,
            ReceiptArithmetic::lineUnit(100.0, std::nullopt, std::nullopt, 15.0, std::nullopt), false, 7}};
        const std::vector<ReceiptArithmetic::Coupon> coupons {{10, false, {7}}};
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
        const auto withSettings = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 0, .tobaccoTaxPercentage = 100}, lines, {}, 0, {.minimumTobaccoPrice = 30}, {});
        QCOMPARE(withSettings.tobaccoTaxAmount, 30.0);
        const auto withoutSettings = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 0, .tobaccoTaxPercentage = 100}, lines, {}, 0, {}, {});
        QCOMPARE(withoutSettings.tobaccoTaxAmount, 25.0);
        // A percentage of 0 is fixed mode: the line's own fee (none here).
        const auto fixedMode = ReceiptArithmetic::orderTotals(
            {.vatPercentage = 0, .tobaccoTaxPercentage = 0}, lines, {}, 0, {.minimumTobaccoPrice = 30}, {});
        QCOMPARE(fixedMode.tobaccoTaxAmount, 0.0);
    }
};

QTEST_GUILESS_MAIN(ReceiptArithmeticTest)
#include "tst_receipt_arithmetic.moc"
