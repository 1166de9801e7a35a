/*
 * Checks the JSON that UploadDocuments builds for the server, mostly by comparing the exact key
 * order of an object and then the form of chosen values. The larger tests drive a real order
 * through the fixture (add lines, send to kitchen, pay, set paid, return) and then build its
 * document; the smaller ones fill a model by hand and pass it straight to a builder. A recurring
 * point is which numbers become text: those in order items, payments and receipts do, while
 * user_id and the contents of nested gift and pot objects stay numbers. The steps on an order are
 * coroutines, so await runs each to its end before the next one starts.
 */
#include "../operations/order_fixture.h"
#include "support/compare_json.h"

#include "data/models/drawer_record.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_item.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/withdrawal.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/sync/numbers_to_string.h"
#include "data/providers/restaurant/sync/upload_documents.h"

#include <QTest>

#include <limits>

using Access = RestaurantOrderTestAccess;

// Qt Test stores data columns in QVariant, so both types must be known to the meta-type system
// before addColumn and QFETCH can use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The id set here comes back as payment_id "1" in the order document, and a return paid with
// cash(10) comes back as amount "-10.0".
PaymentMethod cash(double amount)
{
    PaymentMethod out;
    out.id = 1;
    out.type = 1;
    out.inputtedAmount = amount;
    return out;
}

// Keys come out in iteration order, so comparing the list checks the order of the keys as well as
// their presence. The expected lists are not alphabetical (user_id stands before membership_no),
// so they hold only while Json keeps insertion order.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.append(QString::fromStdString(it.key()));
    }
    return keys;
}

// Blocks until the coroutine has finished and hands back its result. The test slots are plain
// functions, so the QVERIFY and QCOMPARE macros can leave them with an ordinary return.
template<class T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task));
}

} // namespace

class UploadDocumentsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<OrderFixture> f;

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row as well as every plain test, so no row
    // sees the orders of the one before.
    void init() { f = std::make_unique<OrderFixture>(); }
    void cleanup() { f.reset(); }

    // The kind of the number decides its text, not its value: the integer 15 gives "15", but the
    // real 12.0 keeps its fraction and gives "12.0".
    void numberTextOfAMap_data()
    {
        QTest::addColumn<Json>("in");
        QTest::addColumn<Json>("out");
        QTest::newRow("integer") << Json(15) << Json("15");
        QTest::newRow("whole real") << Json(12.0) << Json("12.0");
        QTest::newRow("negative whole real") << Json(-5.0) << Json("-5.0");
        QTest::newRow("real") << Json(4.35) << Json("4.35");
        // The double nearest to 0.1 + 0.2 is not the one nearest to 0.3, so the shortest text that
        // reads back to the same value needs 17 digits.
        QTest::newRow("shortest round trip") << Json(0.1 + 0.2) << Json("0.30000000000000004");
        QTest::newRow("tiny") << Json(1e-7) << Json("1e-7");
        QTest::newRow("huge") << Json(1e21) << Json("1e+21");
        // This value does not fit a signed 64-bit integer; read as signed it would come out as -1.
        QTest::newRow("unsigned") << Json(std::numeric_limits<std::uint64_t>::max())
                                  << Json("18446744073709551615");
        QTest::newRow("text stays") << Json("7") << Json("7");
        QTest::newRow("boolean stays") << Json(true) << Json(true);
        QTest::newRow("null stays") << Json() << Json();
        // Only direct values of the map are converted. The numbers inside a nested list or object
        // stay numbers, which is why gift_id is still an integer inside an item.
        QTest::newRow("list not entered") << Json::array({1, 2.5}) << Json::array({1, 2.5});
        QTest::newRow("object not entered") << Json {{"id", 3}} << Json {{"id", 3}};
    }

    void numberTextOfAMap()
    {
        QFETCH(Json, in);
        QFETCH(Json, out);
        // The value under test sits under "a" with a plain integer after it, so one call also
        // shows that the converted map keeps its keys in order.
        const Json converted = NumbersToString::numbersValuesToString(Json {{"a", in}, {"b", 1}});
        // Comparing the dumped text tells the number 7 from the string "7" and shows the exact
        // digits.
        QCOMPARE(JsonText::dumpText(converted["a"]), JsonText::dumpText(out));
        QCOMPARE(keysOf(converted), QStringList({"a", "b"}));
    }

    // Milliseconds are kept and a UTC moment ends in Z. A missing date gives empty text; QString
    // equality does not tell a null string from an empty one, so the check does not either.
    void dateText()
    {
        const QDateTime moment(QDate(2024, 5, 1), QTime(13, 45, 10, 123), Qt::UTC);
        QCOMPARE(UploadDocuments::_dateFormatter(moment), QStringLiteral("2024-05-01T13:45:10.123Z"));
        QCOMPARE(UploadDocuments::_dateFormatter(std::nullopt), QString());
    }

    // Builds one paid order with a sized line carrying an option, a weighed line with a note, and
    // two payments, so that a single document shows set, null and empty values side by side.
    void orderDocumentKeysAndValueForms()
    {
        const auto order = f->newOrder();
        // The arguments return as text in the first item: product 12 as "12", quantity 2 as "2",
        // size 3 as "3".
        QVERIFY(await(Access::addItem(order, f->product(12), 2, f->size(12, 3), QList {f->option(101)})));
        QVERIFY(await(Access::addItem(
            order, f->product(30), 1, std::nullopt, std::nullopt, QStringLiteral("fresh"), 250)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(Access::addPayment(order, {cash(100)})));
        // A payment recorded by id and amount, without a PaymentMethod. It was added after the
        // cash, so it is expected second in the payments list.
        QVERIFY(await(Access::addPaymentOutSideSource(order, 9, 4.5)));
        QVERIFY(await(Access::setPaid(order)));

        // The document must be built after setPaid, because is_paid is expected to be true and the
        // receipt is compared with the QR text stored on the order.
        const Json document = await(createOrderJsonRepresentationForServer(order, f->shift()));
        QCOMPARE(keysOf(document),
            QStringList({"user_id", "membership_no", "local_id", "uuid", "create_at", "is_take_out",
                "is_dine_in", "disk_id", "is_paid", "is_canceled", "client_phone_number", "client_name",
                "online_order_id", "order_is_gift", "sales_channel_id", "notes", "items", "insurances",
                "payments", "receipt", "coupons", "gift_cards"}));
        // Numbers at the top level of the order stay numbers; only the nested receipt, items and
        // payments carry theirs as text.
        COMPARE_JSON(document["user_id"], Json(7));
        COMPARE_JSON(document["local_id"], Json(*order->restaurantOrder().id));
        QVERIFY(document["create_at"].get<std::string>().ends_with("Z"));
        COMPARE_JSON(document["is_paid"], Json(true));
        COMPARE_JSON(document["is_dine_in"], Json(false));
        // With no client on the order these fields are empty text here, whereas customerDataBody
        // sends null for the same order data.
        COMPARE_JSON(document["client_phone_number"], Json(""));
        COMPARE_JSON(document["client_name"], Json(""));
        COMPARE_JSON(document["gift_cards"], Json::array());

        const Json &receipt = document["receipt"];
        QCOMPARE(keysOf(receipt),
            QStringList({"vat_rate", "receipt_amount", "delivery_fees", "tax_value", "tobacco_tax_value",
                "coupon_value", "products_discount_from_server_value", "gift_value", "receipt_final_amount",
                "insurance_amount", "first_stage_qr"}));
        COMPARE_JSON(receipt["vat_rate"], Json("15.0"));
        QVERIFY(receipt["receipt_final_amount"].is_string());
        COMPARE_JSON(
            receipt["first_stage_qr"], Json(JsonText::toStd(*order->restaurantOrder().qr_first_stage)));

        QCOMPARE(document["items"].size(), size_t(2));
        const Json &burger = document["items"][0];
        QCOMPARE(keysOf(burger),
            QStringList({"product_id", "sent_to_kitchen_at", "quantity", "weight_in_grams", "product_size_id",
                "price", "unit_tax_value", "unit_tobacco_tax_value", "tax_value", "tobacco_tax_value",
                "full_price", "notes", "is_gift", "supplementary_options"}));
        // Numbers of an item become text, while the null weight and the boolean is_gift pass
        // through unchanged, as in the rows of numberTextOfAMap.
        COMPARE_JSON(burger["product_id"], Json("12"));
        COMPARE_JSON(burger["quantity"], Json("2"));
        COMPARE_JSON(burger["weight_in_grams"], Json());
        COMPARE_JSON(burger["product_size_id"], Json("3"));
        COMPARE_JSON(burger["price"], Json("10.0"));
        COMPARE_JSON(burger["is_gift"], Json(false));
        const Json &option = burger["supplementary_options"][0];
        QCOMPARE(keysOf(option),
            QStringList({"supplementary_option_id", "product_supplementary_id", "quantity", "price",
                "unit_tax_value", "unit_tobacco_tax_value", "tax_value", "tobacco_tax_value", "full_price"}));
        // The option was picked with 101 but is sent with supplementary_option_id "7", so the two
        // numbers must not be taken for the same id.
        COMPARE_JSON(option["supplementary_option_id"], Json("7"));
        COMPARE_JSON(option["quantity"], Json("1"));
        COMPARE_JSON(option["price"], Json("2.0"));
        const Json &nuts = document["items"][1];
        COMPARE_JSON(nuts["weight_in_grams"], Json("250"));
        COMPARE_JSON(nuts["notes"], Json("fresh"));
        // A line's totals are its unit amounts times its quantity.
        const auto details = order->items[0]->calculateDetails();
        // The factor 2 is the quantity this line was added with. realText writes the product as a
        // real in text form, so the comparison is on exact text, not within a tolerance.
        COMPARE_JSON(burger["full_price"], NumbersToString::realText(details.unitFullPrice * 2));

        QCOMPARE(document["payments"].size(), size_t(2));
        QCOMPARE(keysOf(document["payments"][0]), QStringList({"payment_id", "amount"}));
        COMPARE_JSON(document["payments"][0]["payment_id"], Json("1"));
        COMPARE_JSON(document["payments"][1], (Json {{"payment_id", "9"}, {"amount", "4.5"}}));
    }

    // An order counts as a gift only if it has at least one line and no line is paid for. The
    // empty row guards against a plain "all lines are gifts" test, which would be true for no
    // lines.
    void orderIsGift_data()
    {
        QTest::addColumn<QList<bool>>("giftLines");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no lines") << QList<bool> {} << false;
        QTest::newRow("only gift lines") << QList<bool> {true, true} << true;
        QTest::newRow("one paid line") << QList<bool> {true, false} << false;
    }

    void orderIsGift()
    {
        QFETCH(QList<bool>, giftLines);
        QFETCH(bool, expected);
        const auto order = f->newOrder();
        qint64 giftId = 50;
        for (const bool gift : giftLines) {
            std::optional<Gift> card;
            if (gift) {
                card = Gift();
                // The id is read before the increment and the code after it, so the first card has
                // id 50 and code G-51. The differing numbers keep the two fields from being
                // mistaken for each other.
                card->id = giftId++;
                card->gift_code = QStringLiteral("G-%1").arg(giftId);
            }
            QVERIFY(await(Access::addItem(order, f->product(gift ? 7 : 8), 1, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, card)));
        }
        // Calls the builder directly, with no return and no coroutine; the order was neither sent
        // to the kitchen nor paid, so the flag depends on its lines alone.
        const Json document = UploadDocuments::orderDocument(*order, std::nullopt, &f->shift());
        COMPARE_JSON(document["order_is_gift"], Json(expected));
        // The list must be checked for lines before first() and items[0] are used, as the "no
        // lines" row has neither.
        if (!giftLines.isEmpty() && giftLines.first()) {
            const Json &gift = document["items"][0]["gift"];
            QCOMPARE(keysOf(gift), QStringList({"gift_id", "gift_code", "is_redeemed_product_gift"}));
            QVERIFY(gift["gift_id"].is_number_integer());
            COMPARE_JSON(document["items"][0]["is_gift"], Json(true));
        } else if (!giftLines.isEmpty()) {
            // A paid line leaves the gift key out altogether instead of sending it as null.
            QVERIFY(!document["items"][0].contains("gift"));
        }
    }

    // A return appears in the upload only once it is confirmed, and then with its amounts negated.
    // The same order is turned into documents twice, before and after confirmReturn, to show the
    // change.
    void returnedOrdersOnlyConfirmedWithNegativeAmounts()
    {
        const auto order = f->newOrder();
        QVERIFY(
            await(Access::addItem(order, f->product(30), 1, std::nullopt, std::nullopt, std::nullopt, 200)));
        QVERIFY(await(Access::addItem(order, f->product(7), 2)));
        QVERIFY(await(Access::sendToKitchen(order)));
        QVERIFY(await(Access::addPayment(order, {cash(300)})));
        QVERIFY(await(Access::setPaid(order)));
        // Taking one off a line of a paid order opens a return, which is read below from
        // order->returns. It is the weighed line of 200, so the return has a weight to negate.
        QVERIFY(await(Access::decrease(order, 1, order->items[0])));

        auto made = await(UploadDocuments::orderDocuments(order, f->shift()));
        COMPARE_JSON(made.returnedOrders, Json::array());
        // The body wraps the single order document in a list, while the returned documents are
        // passed on as the list they already are, here an empty one.
        const Json body
            = UploadDocuments::ordersBody(f->clock().now(), &f->shift(), made.order, made.returnedOrders);
        QCOMPARE(keysOf(body),
            QStringList({"sent_at", "membership_no", "user_id", "branch_id", "shift_uuid", "shift_id",
                "start_at", "orders", "returned_orders"}));
        COMPARE_JSON(body["returned_orders"], Json::array());
        QCOMPARE(body["orders"].size(), size_t(1));
        COMPARE_JSON(body["shift_id"], Json("501"));

        // There is a return to take only because decrease ran before; first() must not be called
        // on an empty list.
        const auto returnOrder = order->returns.first();
        QVERIFY(await(Access::addReturnPayment(returnOrder, {cash(10)})));
        QVERIFY(await(Access::confirmReturn(returnOrder)));
        // The documents are snapshots, so they have to be built again to see the confirmed return.
        // The reference taken below points into this new result.
        made = await(UploadDocuments::orderDocuments(order, f->shift()));
        QCOMPARE(made.returnedOrders.size(), size_t(1));
        const Json &returned = made.returnedOrders[0];
        QCOMPARE(keysOf(returned),
            QStringList({"membership_no", "user_id", "branch_id", "shift_uuid", "shift_id", "order_uuid",
                "uuid", "create_at", "was_paid", "is_take_out", "online_order_id", "return_reason", "items",
                "payments", "receipt"}));
        // The user id stays a number on a return as on an order, while its item and payment
        // numbers are negative text.
        COMPARE_JSON(returned["user_id"], Json(7));
        COMPARE_JSON(returned["order_uuid"], Json(JsonText::toStd(*order->restaurantOrder().uuid)));
        QCOMPARE(returned["items"].size(), size_t(1));
        // The weight 200 becomes "-200", an integer without a fraction, while the cash amount, a
        // real, becomes "-10.0".
        COMPARE_JSON(returned["items"][0]["weight_in_grams"], Json("-200"));
        COMPARE_JSON(returned["payments"][0]["amount"], Json("-10.0"));
        QCOMPARE(keysOf(returned["receipt"]),
            QStringList({"receipt_amount", "delivery_fees", "tax_value", "tobacco_tax_value", "coupon_value",
                "receipt_final_amount", "first_stage_qr"}));
        QVERIFY(returned["receipt"]["first_stage_qr"].is_string());
    }

    // The flag forces a negative sign and does not flip it: 12.5 becomes "-12.5", but -3.0 stays
    // "-3.0". A missing price gives "0.0" and not "-0.0".
    void paymentDocumentSigns_data()
    {
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("amount");
        QTest::newRow("positive") << std::optional<double>(12.5) << false << "12.5";
        QTest::newRow("positive negated") << std::optional<double>(12.5) << true << "-12.5";
        QTest::newRow("negative stays") << std::optional<double>(-3.0) << true << "-3.0";
        QTest::newRow("none is zero") << std::optional<double>() << true << "0.0";
    }

    void paymentDocumentSigns()
    {
        QFETCH(std::optional<double>, price);
        QFETCH(bool, negative);
        QFETCH(QString, amount);
        RestaurantOrderPayment payment;
        payment.payment_id = 4;
        payment.price = price;
        payment.near_pay_transaction_UUID = QStringLiteral("tx-1");
        // A reference number set to a default QString adds no key to the document, unlike the
        // transaction UUID, which is expected as the third key.
        payment.near_pay_customer_reference_number = QString();
        const Json document = UploadDocuments::_createPaymentItem(payment, negative);
        QCOMPARE(keysOf(document), QStringList({"payment_id", "amount", "near_pay_transaction_uuid"}));
        COMPARE_JSON(document["amount"], Json(JsonText::toStd(amount)));
    }

    void customerDataBodyKeepsNulls()
    {
        const auto order = f->newOrder();
        // The order carries M-100 itself and that is what is expected, so the M-9 passed here does
        // not override it.
        const Json body = UploadDocuments::customerDataBody({order}, QStringLiteral("M-9"));
        QCOMPARE(keysOf(body["data"][0]),
            QStringList({"membership_no", "phone_number", "customer_name", "order_uuid"}));
        COMPARE_JSON(body["data"][0]["membership_no"], Json("M-100"));
        COMPARE_JSON(body["data"][0]["phone_number"], Json());
        COMPARE_JSON(body["data"][0]["customer_name"], Json());
    }

    // Covers the bodies that need no order: expense, drawer, insurance deposit and insurance
    // refund. The models are filled by hand and never saved.
    void smallBodies()
    {
        Withdrawal withdrawal;
        withdrawal.expenditure_id = 3;
        withdrawal.amount = 20.0;
        withdrawal.reason = QStringLiteral("milk");
        withdrawal.payment_id = 1;
        withdrawal.vat_rate = 15.0;
        QCOMPARE(keysOf(UploadDocuments::expenseBody(withdrawal, &f->shift())),
            QStringList({"membership_no", "user_id", "branch_id", "shift_uuid", "shift_id",
                "expenses_item_id", "price", "reason", "notes", "payment_id", "tax_rate"}));
        // The shift pointer may be null; shift_id is then null and not some default number.
        COMPARE_JSON(UploadDocuments::expenseBody(withdrawal, nullptr)["shift_id"], Json());

        DrawerRecord first;
        first.create_at = f->clock().now();
        first.reason_index = 2;
        // A copy that differs only in its note. The first record is compared as a whole object,
        // which shows that a record without a note sends no notes key.
        DrawerRecord second = first;
        second.notes = QStringLiteral("change");
        const Json drawer = UploadDocuments::_createDrawerData({first, second}, &f->shift());
        COMPARE_JSON(
            drawer["drawer_record"][0], (Json {{"create_at", "2026-01-09T00:00:05.000Z"}, {"reason", 2}}));
        COMPARE_JSON(drawer["drawer_record"][1]["notes"], Json("change"));

        OrderInsurance deposit;
        deposit.insurance_number = QStringLiteral("70012601090000050");
        deposit.amount = 50.0;
        deposit.create_at = f->clock().now();
        auto item = std::make_shared<OrderInsuranceItem>();
        item->pot_id = 4;
        item->quantity = 2;
        deposit.loadedOrderInsuranceItems = QList {item};
        // Items and payments are set on the model directly, the payments as an empty list, so the
        // body is built from what is in memory.
        deposit.loadedRestaurantOrderPayments = QList<std::shared_ptr<RestaurantOrderPayment>> {};
        const Json depositBody = UploadDocuments::_createInsuranceItem(deposit, &f->shift(), std::nullopt);
        QCOMPARE(keysOf(depositBody),
            QStringList({"membership_no", "user_id", "branch_id", "shift_uuid", "shift_id", "order_id",
                "invoice_number", "customer_name", "customer_phone", "full_price", "insurance_date", "pots",
                "payments"}));
        // Inside pots the numbers remain integers and the names change: pot_id 4 is sent as id,
        // and quantity 2 as amount.
        COMPARE_JSON(depositBody["pots"], Json::array({Json {{"id", 4}, {"amount", 2}}}));

        OrderInsuranceRefund refund;
        refund.amount = 20.0;
        refund.status = QStringLiteral("partial returned");
        refund.shift_uuid = QStringLiteral("shift-uuid-1");
        QCOMPARE(keysOf(UploadDocuments::_createInsuranceRefundItem(refund, &f->shift())),
            QStringList({"returned_price", "returned_date", "status", "returned_shift_uuid",
                "returned_shift_id", "payments"}));
    }
};

// Provides a main with a QCoreApplication, enough for the event loop the coroutines need without a
// display. The moc include after it is required because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(UploadDocumentsTest)
#include "tst_upload_documents.moc"
