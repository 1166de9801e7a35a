#pragma once

#include "data/models/shift.h"
#include "logic/json_text.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DrawerRecord;
class OrderInsurance;
class OrderInsuranceRefund;
class RestaurantOrderController;
class RestaurantOrderItemController;
class RestaurantOrderItemUpdateController;
class RestaurantOrderPayment;
class RestaurantOrderPaymentOutSideSource;
class RestaurantOrderReturnController;
class RestaurantOrderSupplementaryOptionController;
class Withdrawal;

// The documents in which local records travel to the back-end. Keys are
// written in the order the back-end reads them. Every builder here is
// synchronous and pure; the e-invoice strings they need are passed in.
class UploadDocuments
{
public:
    // ISO-8601 with milliseconds and a final Z for a UTC moment; empty for none.
    static QString _dateFormatter(const std::optional<QDateTime> &value);

    // "membership_no", "user_id", "branch_id", "shift_uuid", "shift_id"; all
    // null without a shift.
    static Json _createShiftData(const Shift *shift);

    // The order document. `firstStageQr` is the receipt's "first_stage_qr";
    // `shift` (may be null) gives "user_id" when the order has none.
    static Json orderDocument(const RestaurantOrderController &order,
        const std::optional<QString> &firstStageQr, const Shift *shift);
    static Json _createItem(const RestaurantOrderItemController &line);
    // A line as it is returned: the update item's quantity, the weight negated.
    static Json _createReturnedItem(
        const RestaurantOrderItemController &line, const RestaurantOrderItemUpdateController &returned);
    static Json _createSupplementaryOption(const RestaurantOrderSupplementaryOptionController &option);
    static Json _createPaymentItem(const RestaurantOrderPayment &payment, bool useNegativeValue = false);
    static Json outsideSourcePaymentItem(
        const RestaurantOrderPaymentOutSideSource &payment, bool useNegativeValue = false);
    static Json returnedOrderDocument(const RestaurantOrderController &order,
        const RestaurantOrderReturnController &returnOrder, const Json &shiftBlock,
        const std::optional<QString> &firstStageQr);
    static Json _createReturnOrderDataReceipt(
        const RestaurantOrderReturnController &returnOrder, const std::optional<QString> &firstStageQr);
    // The "sendOrderData" body around documents already built.
    static Json ordersBody(
        const QDateTime &sentAt, const Shift *shift, Json orderDocument, Json returnedOrders);

    // The "storeOrderPhone" body; `fallbackMembership` stands in for an
    // order without its own membership number.
    static Json customerDataBody(const QList<std::shared_ptr<RestaurantOrderController>> &orders,
        const std::optional<QString> &fallbackMembership);
    static Json expenseBody(const Withdrawal &withdrawal, const Shift *shift);
    static Json _createDrawerData(const QList<DrawerRecord> &records, const Shift *shift);
    // `orderUuid` is the invoice number of the deposit's order, none without one.
    static Json _createInsuranceItem(
        const OrderInsurance &deposit, const Shift *shift, const std::optional<QString> &orderUuid);
    static Json _createInsuranceRefundItem(const OrderInsuranceRefund &refund, const Shift *shift);

    // The order's document and its confirmed returns' documents, with the
    // e-invoice strings made (and stored) where still missing.
    struct OrderDocuments
    {
        Json order;
        Json returnedOrders;
    };
    static QCoro::Task<OrderDocuments> orderDocuments(
        std::shared_ptr<RestaurantOrderController> order, std::optional<Shift> shift);
};

// The one form in which an order leaves the station (upload and customer
// display). Without a shift the order row's loaded shift, if any, is used.
QCoro::Task<Json> createOrderJsonRepresentationForServer(
    std::shared_ptr<RestaurantOrderController> order, std::optional<Shift> shift = std::nullopt);
