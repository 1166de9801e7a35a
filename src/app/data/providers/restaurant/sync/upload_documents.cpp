/*
 * Builds the JSON that the uploads send: an order with its confirmed returns, customer data, an
 * expense, drawer openings, a deposit or a refund. Apart from two coroutines, the builders are
 * synchronous functions that read the rows and controllers given to them and keep no state. For an
 * order, orderDocuments first awaits the first-stage QR texts, then hands them to orderDocument
 * and returnedOrderDocument, and ordersBody wraps the results with the shift and the sending time.
 * Line, payment and receipt blocks end with a pass through NumbersToString, while the outer bodies
 * keep their ids as they are. Relations such as a deposit's payments must be loaded beforehand,
 * because nothing here reads from storage.
 */
#include "data/providers/restaurant/sync/upload_documents.h"

#include "data/models/drawer_record.h"
#include "data/models/order_insurance.h"
#include "data/models/order_insurance_item.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/withdrawal.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_coupon_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_update_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_out_side_source_operation_controller.h"
#include "data/providers/restaurant/sync/numbers_to_string.h"
#include "logic/iso_date_time.h"

namespace {

// The value() overloads keep "not set" apart from "empty" or "zero": an absent optional becomes
// JSON null, while a present empty text, 0 or false is sent as itself.
Json value(const std::optional<QString> &text)
{
    return text ? Json(JsonText::toStd(*text)) : Json();
}

Json value(const std::optional<qint64> &number)
{
    return number ? Json(*number) : Json();
}

Json value(const std::optional<double> &number)
{
    return number ? Json(*number) : Json();
}

Json value(const std::optional<bool> &flag)
{
    return flag ? Json(*flag) : Json();
}

// Has no null case, unlike value(). Fields built with it, such as the dates and the client's phone
// and name, go out as an empty string when nothing is stored.
Json text(const QString &content)
{
    return Json(JsonText::toStd(content));
}

// Treats an absent text and an empty one alike, so that a payment leaves the key out in both
// cases.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// A positive amount made negative; zero and negative amounts stay.
double negated(double amount, bool useNegativeValue)
{
    // With the flag set, 25 becomes -25, but a row already stored as -25 stays -25 instead of
    // turning back into a positive amount. The strict comparison also keeps 0 from becoming -0.0.
    return useNegativeValue && amount > 0 ? -amount : amount;
}

// Shared by sold and returned lines. The unit amounts come from the line's own calculation, and
// only the quantity and weight differ between the two, so the caller passes them in. The totals
// follow the sign of that quantity.
Json itemDocument(const RestaurantOrderItemController &line, qint64 quantity, std::optional<qint64> weight)
{
    const auto &row = line.restaurantOrderItem();
    const RestaurantItemReceiptDetails details = line.calculateDetails();
    const double q = double(quantity);
    Json item = Json::object();
    item["product_id"] = value(row.product_id);
    item["sent_to_kitchen_at"] = text(UploadDocuments::_dateFormatter(row.sent_to_kitchen_at));
    item["quantity"] = quantity;
    item["weight_in_grams"] = value(weight);
    item["product_size_id"] = value(row.size_id);
    item["price"] = details.unitPrice;
    item["unit_tax_value"] = details.unitTax;
    item["unit_tobacco_tax_value"] = details.unitTobaccoTax;
    // The totals use the amounts with options, while the unit fields above leave the options out.
    // With unitTax 1.5, unitTaxWithOptions 2 and quantity 3, unit_tax_value is 1.5 and tax_value
    // is 6, so multiplying the unit field by the quantity need not give the total.
    item["tax_value"] = details.unitTaxWithOptions * q;
    item["tobacco_tax_value"] = details.unitTobaccoWithOptions * q;
    item["full_price"] = details.unitFullPrice * q;
    item["notes"] = value(row.notes);
    item["is_gift"] = row.gift_id.has_value();
    // The nested block exists only for a gift line; is_gift is sent either way, so a reader can
    // test that first.
    if (row.gift_id) {
        item["gift"] = Json {{"gift_id", *row.gift_id}, {"gift_code", value(row.gift_code)},
            {"is_redeemed_product_gift", value(row.is_redeemed_product_gift)}};
    }
    Json options = Json::array();
    for (const auto &option : line.supplementaryOptions) {
        if (option) {
            options.push_back(UploadDocuments::_createSupplementaryOption(*option));
        }
    }
    item["supplementary_options"] = std::move(options);
    // The number conversion runs on the finished item. A field added after it would miss the
    // conversion.
    return NumbersToString::numbersValuesToString(std::move(item));
}

// The payment rows loaded with a deposit or a refund, as upload items.
Json paymentItems(const std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> &rows)
{
    // Rows that were not loaded give the same empty list as a record without payments, so callers
    // must load the relation first. Amounts keep their stored sign here, for refunds too.
    Json payments = Json::array();
    if (rows) {
        for (const auto &payment : *rows) {
            if (payment) {
                payments.push_back(UploadDocuments::_createPaymentItem(*payment));
            }
        }
    }
    return payments;
}

} // namespace

QString UploadDocuments::_dateFormatter(const std::optional<QDateTime> &moment)
{
    // An absent and an invalid moment both give a null QString. Callers wrap the result in text(),
    // so a missing date is sent as an empty string and not as null.
    if (!moment || !moment->isValid()) {
        return QString();
    }
    return IsoDateTime::format(*moment);
}

// The five keys are present even without a shift, with null values, so the shape of a body does
// not depend on whether the shift was found. Several builders use the returned object as the start
// of their own body and add keys to it.
Json UploadDocuments::_createShiftData(const Shift *shift)
{
    Json block = Json::object();
    block["membership_no"] = shift ? value(shift->membership_number) : Json();
    block["user_id"] = shift ? value(shift->user_id) : Json();
    block["branch_id"] = shift ? value(shift->branch_id) : Json();
    block["shift_uuid"] = shift ? value(shift->uuid) : Json();
    block["shift_id"] = shift ? value(shift->server_id) : Json();
    return block;
}

// Works like an item without notes, gift or weight. The totals are multiplied by the option's own
// quantity(); the quantity of the line it belongs to is not applied here.
Json UploadDocuments::_createSupplementaryOption(const RestaurantOrderSupplementaryOptionController &option)
{
    const RestaurantItemReceiptDetails details = option.calculateDetails();
    const qint64 quantity = option.quantity();
    const double q = double(quantity);
    Json document = Json::object();
    document["supplementary_option_id"] = option.supplementaryOptionId();
    document["product_supplementary_id"] = option.productSupplementaryId();
    document["quantity"] = quantity;
    document["price"] = details.unitPrice;
    document["unit_tax_value"] = details.unitTax;
    document["unit_tobacco_tax_value"] = details.unitTobaccoTax;
    document["tax_value"] = details.unitTaxWithOptions * q;
    document["tobacco_tax_value"] = details.unitTobaccoWithOptions * q;
    document["full_price"] = details.unitFullPrice * q;
    return NumbersToString::numbersValuesToString(std::move(document));
}

Json UploadDocuments::_createItem(const RestaurantOrderItemController &line)
{
    return itemDocument(line, line.quantity(), line.restaurantOrderItem().weight_in_grams);
}

// Prices, notes and options are those of the original sold line, while the quantity comes from the
// return. The weight is sent with its sign turned, so 250 grams sold become -250; a line without a
// weight stays null.
Json UploadDocuments::_createReturnedItem(
    const RestaurantOrderItemController &line, const RestaurantOrderItemUpdateController &returned)
{
    const auto weight = line.restaurantOrderItem().weight_in_grams;
    return itemDocument(line, returned.quantity(), weight ? std::optional<qint64>(-*weight) : std::nullopt);
}

Json UploadDocuments::_createPaymentItem(const RestaurantOrderPayment &payment, bool useNegativeValue)
{
    Json document = Json::object();
    document["payment_id"] = value(payment.payment_id);
    // A payment without a price counts as 0, so the amount is never null.
    document["amount"] = negated(payment.price.value_or(0), useNegativeValue);
    if (nonEmpty(payment.near_pay_transaction_UUID)) {
        document["near_pay_transaction_uuid"] = value(payment.near_pay_transaction_UUID);
    }
    if (nonEmpty(payment.near_pay_customer_reference_number)) {
        document["near_pay_customer_reference_number"] = value(payment.near_pay_customer_reference_number);
    }
    return NumbersToString::numbersValuesToString(std::move(document));
}

// The counterpart of _createPaymentItem for payments from an outside source. It has the same two
// basic keys, which lets both kinds share one payments list.
Json UploadDocuments::outsideSourcePaymentItem(
    const RestaurantOrderPaymentOutSideSource &payment, bool useNegativeValue)
{
    Json document = Json::object();
    document["payment_id"] = value(payment.payment_id);
    document["amount"] = negated(payment.price.value_or(0), useNegativeValue);
    return NumbersToString::numbersValuesToString(std::move(document));
}

// Needs the QR text ready, since it cannot wait for one. The shift may be null and serves only as
// a fallback for the user. The sending time is left to ordersBody: an order's document is built
// again when the reply comes and compared, so a clock value in here would make it differ each
// time.
Json UploadDocuments::orderDocument(
    const RestaurantOrderController &order, const std::optional<QString> &firstStageQr, const Shift *shift)
{
    const RestaurantOrder &row = order.restaurantOrder();
    Json document = Json::object();
    std::optional<qint64> userId = row.user_id;
    // The user stored on the order wins; the shift's user fills in only when the order has none.
    // membership_no has no such fallback here.
    if (!userId && shift) {
        userId = shift->user_id;
    }
    document["user_id"] = value(userId);
    document["membership_no"] = value(row.membership_number);
    document["local_id"] = value(row.id);
    document["uuid"] = value(row.uuid);
    document["create_at"] = text(_dateFormatter(row.create_at));
    document["is_take_out"] = row.is_take_out.value_or(false);
    // Derived from the table alone and independent of is_take_out, so neither flag can be worked
    // out from the other.
    document["is_dine_in"] = row.table_id.has_value();
    document["disk_id"] = value(row.table_id);
    document["is_paid"] = row.is_paid.value_or(false);
    document["is_canceled"] = row.is_canceled.value_or(false);
    document["client_phone_number"] = text(row.client_phone_number.value_or(QString()));
    document["client_name"] = text(row.client_name.value_or(QString()));
    document["online_order_id"] = value(row.online_order_id);
    // Starts as false for an order without lines, because the loop would otherwise leave an empty
    // order marked as a gift. One ordinary line, or a null entry, is enough to make it false.
    bool everyLineGift = !order.items.isEmpty();
    for (const auto &line : order.items) {
        if (!line || !line->isGiftItem()) {
            everyLineGift = false;
            break;
        }
    }
    document["order_is_gift"] = everyLineGift;
    document["sales_channel_id"] = value(row.sales_channel_id);
    document["notes"] = value(row.notes);

    Json items = Json::array();
    for (const auto &line : order.items) {
        if (line) {
            items.push_back(_createItem(*line));
        }
    }
    document["items"] = std::move(items);

    Json insurances = Json::array();
    for (const auto &deposit : order.insurances) {
        if (deposit) {
            // The amount is turned into text on its own here, because the order document as a
            // whole does not go through numbersValuesToString. The same holds for the coupon and
            // gift card amounts below.
            insurances.push_back(
                Json {{"insurance_number", value(deposit->orderInsurance().insurance_number)},
                    {"amount", NumbersToString::realText(deposit->amount())}});
        }
    }
    document["insurances"] = std::move(insurances);

    Json payments = Json::array();
    for (const auto &payment : order.payments) {
        if (payment) {
            payments.push_back(_createPaymentItem(payment->restaurantOrderPayment()));
        }
    }
    for (const auto &payment : order.outsideSourcePayments) {
        if (payment) {
            payments.push_back(outsideSourcePaymentItem(payment->restaurantOrderPaymentOutSideSource()));
        }
    }
    document["payments"] = std::move(payments);

    // Calculated once, so that the receipt's totals come from one state of the order.
    const RestaurantOrderReceiptDetails totals = order.calculateReceipt();
    Json receipt = Json::object();
    receipt["vat_rate"] = value(row.vat_percentage);
    receipt["receipt_amount"] = totals.subtotal;
    receipt["delivery_fees"] = totals.deliveryFees;
    receipt["tax_value"] = totals.vatAmount;
    receipt["tobacco_tax_value"] = totals.tobaccoTaxAmount;
    receipt["coupon_value"] = totals.couponDiscount;
    receipt["products_discount_from_server_value"] = totals.priceChangeDiscount;
    receipt["gift_value"] = totals.giftUsed;
    receipt["receipt_final_amount"] = totals.total;
    receipt["insurance_amount"] = totals.insuranceTotal;
    // The QR text stored on the order takes precedence over the one passed in, which is used only
    // when the row has none. A stored but empty text still counts as stored.
    receipt["first_stage_qr"] = value(row.qr_first_stage ? row.qr_first_stage : firstStageQr);
    document["receipt"] = NumbersToString::numbersValuesToString(std::move(receipt));

    Json coupons = Json::array();
    for (const auto &coupon : order.coupons) {
        if (coupon) {
            const auto &couponRow = coupon->restaurantOrderCoupon();
            coupons.push_back(Json {{"coupon_id", value(couponRow.coupon_id)},
                {"coupon_code", value(couponRow.coupon_code)},
                {"coupon_value", NumbersToString::realText(couponRow.value.value_or(0))}});
        }
    }
    document["coupons"] = std::move(coupons);

    // A list by format, though the row holds one gift at most, so it has either no entry or one.
    Json giftCards = Json::array();
    if (row.gift_id) {
        giftCards.push_back(Json {{"gift_id", *row.gift_id}, {"gift_code", value(row.gift_code)},
            {"amount", NumbersToString::realText(row.gift_amount.value_or(0))}});
    }
    document["gift_cards"] = std::move(giftCards);
    return document;
}

// Follows the order's receipt but without the VAT rate, gift, insurance and price change fields.
// Amounts keep the sign that the return's calculateReceipt gives them, and the QR text stored on
// the return wins over the generated one.
Json UploadDocuments::_createReturnOrderDataReceipt(
    const RestaurantOrderReturnController &returnOrder, const std::optional<QString> &firstStageQr)
{
    const RestaurantOrderReceiptDetails totals = returnOrder.calculateReceipt();
    const auto &stored = returnOrder.restaurantOrderReturn().qr_first_stage;
    Json receipt = Json::object();
    receipt["receipt_amount"] = totals.subtotal;
    receipt["delivery_fees"] = totals.deliveryFees;
    receipt["tax_value"] = totals.vatAmount;
    receipt["tobacco_tax_value"] = totals.tobaccoTaxAmount;
    receipt["coupon_value"] = totals.couponDiscount;
    receipt["receipt_final_amount"] = totals.total;
    receipt["first_stage_qr"] = value(stored ? stored : firstStageQr);
    return NumbersToString::numbersValuesToString(std::move(receipt));
}

Json UploadDocuments::returnedOrderDocument(const RestaurantOrderController &order,
    const RestaurantOrderReturnController &returnOrder, const Json &shiftBlock,
    const std::optional<QString> &firstStageQr)
{
    const RestaurantOrder &orderRow = order.restaurantOrder();
    const RestaurantOrderReturn &row = returnOrder.restaurantOrderReturn();
    // Works on a copy of the block, so the caller can pass the same one for each return of the
    // order. Anything that is not an object is replaced by the block with null values, because
    // keys can't be set on an array or a plain value and the shift keys would be missing after a
    // null.
    Json document = shiftBlock.is_object() ? shiftBlock : _createShiftData(nullptr);
    document["order_uuid"] = value(orderRow.uuid);
    document["uuid"] = value(row.uuid);
    document["create_at"] = text(_dateFormatter(row.create_at));
    document["was_paid"] = value(row.was_paid);
    // Taken from the order, like online_order_id, while the uuid, date, reason and was_paid are
    // those of the return.
    document["is_take_out"] = orderRow.is_take_out.value_or(false);
    document["online_order_id"] = value(orderRow.online_order_id);
    document["return_reason"] = value(row.return_reason);

    Json items = Json::array();
    for (const auto &returned : returnOrder.returnedItems) {
        if (!returned) {
            continue;
        }
        // Without the original line there are no prices to send, so such an entry is left out of
        // the list.
        if (const auto line = returned->originalItem()) {
            items.push_back(_createReturnedItem(*line, *returned));
        }
    }
    document["items"] = std::move(items);

    Json payments = Json::array();
    for (const auto &payment : returnOrder.payments) {
        if (payment) {
            // The true flag makes money given back negative: a payment of 40 on the return is sent
            // as -40. The outside source payments below follow the same rule.
            payments.push_back(_createPaymentItem(payment->restaurantOrderPayment(), true));
        }
    }
    for (const auto &payment : returnOrder.outsideSourcePayments) {
        if (payment) {
            payments.push_back(
                outsideSourcePaymentItem(payment->restaurantOrderPaymentOutSideSource(), true));
        }
    }
    document["payments"] = std::move(payments);
    document["receipt"] = _createReturnOrderDataReceipt(returnOrder, firstStageQr);
    return document;
}

// One body carries a single order with its returns. The shift's keys are copied to the top level
// beside sent_at, and each returned order also carries its own copy from returnedOrderDocument.
Json UploadDocuments::ordersBody(
    const QDateTime &sentAt, const Shift *shift, Json orderDocument, Json returnedOrders)
{
    Json body = Json::object();
    body["sent_at"] = text(_dateFormatter(sentAt));
    const Json block = _createShiftData(shift);
    for (auto it = block.begin(); it != block.end(); ++it) {
        body[it.key()] = it.value();
    }
    // Without a shift this is an empty string, unlike the shift keys above, which are null.
    body["start_at"] = text(shift ? _dateFormatter(shift->start_at) : QString());
    body["orders"] = Json::array({std::move(orderDocument)});
    // A value that is not an array, such as a default null, becomes an empty list, so the key
    // keeps its type.
    body["returned_orders"] = returnedOrders.is_array() ? std::move(returnedOrders) : Json::array();
    return body;
}

Json UploadDocuments::customerDataBody(const QList<std::shared_ptr<RestaurantOrderController>> &orders,
    const std::optional<QString> &fallbackMembership)
{
    Json data = Json::array();
    for (const auto &order : orders) {
        if (!order) {
            continue;
        }
        const RestaurantOrder &row = order->restaurantOrder();
        // An order without a phone or name is still listed, with null in those fields. The
        // membership number stored on the order wins over the fallback, which applies to each
        // order that lacks one.
        data.push_back(Json {
            {"membership_no", value(row.membership_number ? row.membership_number : fallbackMembership)},
            {"phone_number", value(row.client_phone_number)}, {"customer_name", value(row.client_name)},
            {"order_uuid", value(row.uuid)}});
    }
    return Json {{"data", std::move(data)}};
}

// Amount and tax rate go out as stored, without the conversion to text. A missing amount stays
// null here, whereas in a payment item it becomes 0.
Json UploadDocuments::expenseBody(const Withdrawal &withdrawal, const Shift *shift)
{
    Json body = _createShiftData(shift);
    body["expenses_item_id"] = value(withdrawal.expenditure_id);
    body["price"] = value(withdrawal.amount);
    body["reason"] = value(withdrawal.reason);
    body["notes"] = value(withdrawal.notes);
    body["payment_id"] = value(withdrawal.payment_id);
    body["tax_rate"] = value(withdrawal.vat_rate);
    return body;
}

// One shift block stands for the whole list, so the records passed together should belong to the
// same shift. An empty list still gives a body, with an empty drawer_record.
Json UploadDocuments::_createDrawerData(const QList<DrawerRecord> &records, const Shift *shift)
{
    Json body = _createShiftData(shift);
    Json list = Json::array();
    for (const DrawerRecord &record : records) {
        Json entry = Json::object();
        entry["create_at"] = text(_dateFormatter(record.create_at));
        entry["reason"] = value(record.reason_index);
        // The notes key is left out when there are none, while a missing reason is sent as null.
        if (record.notes) {
            entry["notes"] = value(record.notes);
        }
        list.push_back(std::move(entry));
    }
    body["drawer_record"] = std::move(list);
    return body;
}

// The deposit's items and payments must be loaded before the call: a relation that was not loaded
// looks the same as an empty one. order_id carries the order's uuid text, which the caller
// supplies because it is not read from the deposit.
Json UploadDocuments::_createInsuranceItem(
    const OrderInsurance &deposit, const Shift *shift, const std::optional<QString> &orderUuid)
{
    Json body = _createShiftData(shift);
    body["order_id"] = value(orderUuid);
    body["invoice_number"] = value(deposit.insurance_number);
    body["customer_name"] = value(deposit.customer_name);
    body["customer_phone"] = value(deposit.customer_phone_number);
    body["full_price"] = value(deposit.amount);
    body["insurance_date"] = text(_dateFormatter(deposit.create_at));
    Json pots = Json::array();
    if (deposit.loadedOrderInsuranceItems) {
        for (const auto &item : *deposit.loadedOrderInsuranceItems) {
            if (item) {
                pots.push_back(Json {{"id", value(item->pot_id)}, {"amount", value(item->quantity)}});
            }
        }
    }
    body["pots"] = std::move(pots);
    body["payments"] = paymentItems(deposit.loadedRestaurantOrderPayments);
    return body;
}

// Does not start from the shift block. The shift's uuid comes from the refund row and its server
// id from the shift passed in, so the uuid can be present while the id is null. Payment amounts
// are not made negative, unlike those of a returned order.
Json UploadDocuments::_createInsuranceRefundItem(const OrderInsuranceRefund &refund, const Shift *shift)
{
    Json body = Json::object();
    body["returned_price"] = value(refund.amount);
    body["returned_date"] = text(_dateFormatter(refund.create_at));
    body["status"] = value(refund.status);
    body["returned_shift_uuid"] = value(refund.shift_uuid);
    body["returned_shift_id"] = shift ? value(shift->server_id) : Json();
    body["payments"] = paymentItems(refund.loadedRestaurantOrderPayments);
    return body;
}

// Takes the order and the shift by value so that both stay alive in the coroutine while it waits
// for the QR texts.
QCoro::Task<UploadDocuments::OrderDocuments> UploadDocuments::orderDocuments(
    std::shared_ptr<RestaurantOrderController> order, std::optional<Shift> shift)
{
    OrderDocuments made;
    made.returnedOrders = Json::array();
    // A null order gives an empty object and an empty list, so callers get the usual JSON types
    // and no error.
    if (!order) {
        made.order = Json::object();
        co_return made;
    }
    // The shift given by the caller wins, then the one loaded with the order. With neither, the
    // documents are built with null shift values.
    if (!shift && order->restaurantOrder().loadedShift) {
        shift = *order->restaurantOrder().loadedShift;
    }
    // Points into the coroutine's own copy and is used after the awaits below, so shift must not
    // be reassigned or reset from here on.
    const Shift *shiftRow = shift ? &*shift : nullptr;
    const std::optional<QString> qr = co_await order->generateFirstStageQR();
    made.order = orderDocument(*order, qr, shiftRow);
    const Json block = _createShiftData(shiftRow);
    // Iterates over a copy, because other code can change the order's list of returns while the
    // loop is suspended at the co_await.
    const auto returns = order->returns;
    for (const auto &returnOrder : returns) {
        // A return that is not confirmed yet is left out of the upload.
        if (!returnOrder || !returnOrder->isConfirmed()) {
            continue;
        }
        const std::optional<QString> returnQr = co_await returnOrder->generateFirstStageQR();
        made.returnedOrders.push_back(returnedOrderDocument(*order, *returnOrder, block, returnQr));
    }
    co_return made;
}

// Runs the full build, including the QR texts of the returns, and keeps only the order's part.
// Changes to a return's own document therefore don't show in this result unless they also change
// the order.
QCoro::Task<Json> createOrderJsonRepresentationForServer(
    std::shared_ptr<RestaurantOrderController> order, std::optional<Shift> shift)
{
    UploadDocuments::OrderDocuments made
        = co_await UploadDocuments::orderDocuments(std::move(order), std::move(shift));
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return; without it the whole document would be copied.
    co_return std::move(made.order);
}
