/*
 * Maps an order to its table row and builds the queries that start from an order. The schema links
 * column names to fields and tells the record layer how to reach the parent shift and the child
 * rows; the get methods reach the same relations on demand. The static queries pick orders by
 * shift or by upload state, where is_confirmed, is_sent_to_server and is_customer_data_to_server
 * decide which orders are still waiting. Those flags are only read here, so an order stays in its
 * queue until other code changes and saves them.
 */
#include "data/models/restaurant_order.h"

#include "data/models/order_insurance.h"
#include "data/models/restaurant_order_coupon.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "data/models/restaurant_order_return.h"
#include "data/models/shift.h"
#include "orm/table_record_impl.h"

RestaurantOrder::RestaurantOrder()
{
    // Default values come from the table definition, so the field declarations in the class carry
    // none.
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrder::definition()
{
    return TableRestaurantOrder::shared();
}

const RecordSchema<RestaurantOrder> &RestaurantOrder::schema()
{
    // The lambda runs once, on the first call, and the language makes that initialisation
    // thread-safe. Later calls return a reference to the same object, which must therefore stay
    // unchanged.
    static const RecordSchema<RestaurantOrder> shared = [] {
        RecordSchema<RestaurantOrder> s(TableRestaurantOrder::shared());
        // Each line pairs a column name with the field that holds it. The compiler checks neither
        // the name nor the pairing: gift_id and user_id have the same type, so swapping their
        // fields would compile and put values in the wrong columns.
        s.column(QStringLiteral("is_confirmed"), &RestaurantOrder::is_confirmed);
        s.column(QStringLiteral("uuid"), &RestaurantOrder::uuid);
        s.column(QStringLiteral("global_uuid"), &RestaurantOrder::global_uuid);
        s.column(QStringLiteral("order_number"), &RestaurantOrder::order_number);
        s.column(QStringLiteral("create_at"), &RestaurantOrder::create_at);
        s.column(QStringLiteral("completed_at"), &RestaurantOrder::completed_at);
        s.column(QStringLiteral("vat_percentage"), &RestaurantOrder::vat_percentage);
        s.column(QStringLiteral("notes"), &RestaurantOrder::notes);
        s.column(QStringLiteral("client_phone_number"), &RestaurantOrder::client_phone_number);
        s.column(QStringLiteral("client_name"), &RestaurantOrder::client_name);
        s.column(QStringLiteral("delivery_driver_id"), &RestaurantOrder::delivery_driver_id);
        s.column(QStringLiteral("delivery_driver_name"), &RestaurantOrder::delivery_driver_name);
        // This column is the key of the parent relation set up below. shift_uuid and
        // shift_server_id are stored beside it but take no part in finding the shift.
        s.column(QStringLiteral("shiftId"), &RestaurantOrder::shiftId);
        s.column(QStringLiteral("shift_uuid"), &RestaurantOrder::shift_uuid);
        s.column(QStringLiteral("shift_server_id"), &RestaurantOrder::shift_server_id);
        s.column(QStringLiteral("membership_number"), &RestaurantOrder::membership_number);
        s.column(QStringLiteral("user_id"), &RestaurantOrder::user_id);
        s.column(QStringLiteral("online_order_id"), &RestaurantOrder::online_order_id);
        s.column(QStringLiteral("online_coupon_amount"), &RestaurantOrder::online_coupon_amount);
        s.column(QStringLiteral("online_delivery_location"), &RestaurantOrder::online_delivery_location);
        s.column(QStringLiteral("delivery_fees"), &RestaurantOrder::delivery_fees);
        s.column(QStringLiteral("will_be_paid_later"), &RestaurantOrder::will_be_paid_later);
        s.column(QStringLiteral("is_delivery_order"), &RestaurantOrder::is_delivery_order);
        s.column(QStringLiteral("is_paid"), &RestaurantOrder::is_paid);
        s.column(QStringLiteral("is_canceled"), &RestaurantOrder::is_canceled);
        s.column(QStringLiteral("is_sent_to_server"), &RestaurantOrder::is_sent_to_server);
        s.column(QStringLiteral("is_customer_data_to_server"), &RestaurantOrder::is_customer_data_to_server);
        s.column(QStringLiteral("is_take_out"), &RestaurantOrder::is_take_out);
        s.column(QStringLiteral("table_division_id"), &RestaurantOrder::table_division_id);
        s.column(QStringLiteral("table_id"), &RestaurantOrder::table_id);
        s.column(QStringLiteral("pager_number"), &RestaurantOrder::pager_number);
        s.column(QStringLiteral("qr_first_stage"), &RestaurantOrder::qr_first_stage);
        s.column(QStringLiteral("qr_second_stage"), &RestaurantOrder::qr_second_stage);
        s.column(QStringLiteral("gift_id"), &RestaurantOrder::gift_id);
        s.column(QStringLiteral("gift_code"), &RestaurantOrder::gift_code);
        s.column(QStringLiteral("gift_amount"), &RestaurantOrder::gift_amount);
        s.column(
            QStringLiteral("gift_code_usage_was_confirmed"), &RestaurantOrder::gift_code_usage_was_confirmed);
        s.column(QStringLiteral("sales_channel_id"), &RestaurantOrder::sales_channel_id);
        s.column(QStringLiteral("minimum_tobacco_price"), &RestaurantOrder::minimum_tobacco_price);
        s.column(QStringLiteral("tobacco_tax_percentage"), &RestaurantOrder::tobacco_tax_percentage);
        // Ends the column list; a new column belongs above this call and a new relation below it.
        s.complete();
        // Joins the key field to the place where the loaded shift is kept. The key is a member
        // pointer, so renaming the field without changing this line fails to compile.
        s.parent<Shift>(&RestaurantOrder::shiftId, &RestaurantOrder::loadedShift);
        // For children the key is the column name in the child's table, given as text, so a
        // renamed column there has to be followed here by hand. The second argument is the list
        // that a preload fills.
        s.child<RestaurantOrderItem>(
            QStringLiteral("restaurantOrderId"), &RestaurantOrder::loadedRestaurantOrderItems);
        s.child<RestaurantOrderPayment>(
            QStringLiteral("restaurantOrderId"), &RestaurantOrder::loadedRestaurantOrderPayments);
        s.child<RestaurantOrderPaymentOutSideSource>(QStringLiteral("restaurantOrderId"),
            &RestaurantOrder::loadedRestaurantOrderPaymentOutSideSources);
        s.child<RestaurantOrderCoupon>(
            QStringLiteral("restaurantOrderId"), &RestaurantOrder::loadedRestaurantOrderCoupons);
        s.child<RestaurantOrderReturn>(
            QStringLiteral("restaurantOrderId"), &RestaurantOrder::loadedRestaurantOrderReturns);
        s.child<RestaurantOrderKitchenOperation>(
            QStringLiteral("restaurantOrderId"), &RestaurantOrder::loadedRestaurantOrderKitchenOperations);
        s.child<OrderInsurance>(QStringLiteral("restaurantOrderId"), &RestaurantOrder::loadedOrderInsurances);
        return s;
    }();
    return shared;
}

RestaurantOrderFilterBuilder RestaurantOrder::select() const
{
    return RestaurantOrderFilterBuilder(*this);
}

QCoro::Task<std::optional<Shift>> RestaurantOrder::getShift(bool loadParents) const
{
    // Works from the key alone. loadedShift is neither consulted here nor filled, since the method
    // is const.
    return parentOf<Shift>(shiftId, loadParents);
}

std::optional<RestaurantOrderItemFilterBuilder> RestaurantOrder::getRestaurantOrderItems() const
{
    // An unsaved order has no id for children to refer to, and reading an empty optional would be
    // undefined behaviour. Callers must check the result before using it, here and in the six
    // similar methods below.
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderItem().select();
    // The trailing and_() leaves the query open, so that a condition added by the caller narrows
    // this order's rows instead of standing apart from them.
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderPaymentFilterBuilder> RestaurantOrder::getRestaurantOrderPayments() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderPayment().select();
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderPaymentOutSideSourceFilterBuilder>
RestaurantOrder::getRestaurantOrderPaymentOutSideSources() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderPaymentOutSideSource().select();
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderCouponFilterBuilder> RestaurantOrder::getRestaurantOrderCoupons() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderCoupon().select();
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderReturnFilterBuilder> RestaurantOrder::getRestaurantOrderReturns() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderReturn().select();
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderKitchenOperationFilterBuilder>
RestaurantOrder::getRestaurantOrderKitchenOperations() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderKitchenOperation().select();
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

std::optional<OrderInsuranceFilterBuilder> RestaurantOrder::getOrderInsurances() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = OrderInsurance().select();
    query.restaurantOrderId().equals(*id).and_();
    return query;
}

QCoro::Task<QList<RestaurantOrder>> RestaurantOrder::shiftOrders(qint64 shiftId)
{
    // select() is a member function, so this static method creates a blank record just to call it.
    auto query = RestaurantOrder().select();
    query.shiftId().equals(shiftId);
    // The first argument asks for the children and the second for the parents. Parents are left
    // out, as the caller already knows the shift it asked for.
    return query.toList(true, false);
}

RestaurantOrderFilterBuilder RestaurantOrder::customerDataToUploadQuery()
{
    auto query = RestaurantOrder().select();
    // All three conditions must hold. An order with a phone number that has not been uploaded
    // itself is left out, and joins the result once is_sent_to_server is true, provided its
    // customer data is still unsent.
    query.is_customer_data_to_server()
        .equals(false)
        .and_()
        .is_sent_to_server()
        .equals(true)
        .and_()
        .client_phone_number()
        .not_()
        .isNull();
    return query;
}

QCoro::Task<QList<RestaurantOrder>> RestaurantOrder::customerDataToUpload()
{
    // Unlike shiftOrders, this loads the parents as well, so each order arrives with its shift.
    return customerDataToUploadQuery().toList(true, true);
}

RestaurantOrderFilterBuilder RestaurantOrder::confirmedNotSentQuery(const QList<qint64> &leaveOut)
{
    auto query = RestaurantOrder().select();
    // Both flags are required: an order still being edited, with is_confirmed false, is not picked
    // up even though it is unsent.
    query.is_sent_to_server().equals(false).and_().is_confirmed().equals(true);
    // The exclusion is added only when there are ids to exclude. With 4 and 9 in the list, unsent
    // confirmed orders other than those two remain; with an empty list the query keeps just its
    // two conditions.
    if (!leaveOut.isEmpty()) {
        query.and_().id().not_().inValues(leaveOut);
    }
    return query;
}

QCoro::Task<QList<RestaurantOrder>> RestaurantOrder::confirmedNotSent(const QList<qint64> &leaveOut)
{
    return confirmedNotSentQuery(leaveOut).toList(true, true);
}

const RestaurantOrderManager &RestaurantOrder::_mnRestaurantOrder() const
{
    // The cast is not checked at run time. It relies on manager() returning a non-null manager of
    // this table's own type, so definition() and the Manager alias must keep naming the same
    // table.
    return static_cast<const RestaurantOrderManager &>(*manager());
}

// Generates the shared record code for this type in this one place. The header declares the
// template extern, so other files expect to link against it, and removing this line would leave
// their references unresolved.
template class TableRecord<RestaurantOrder>;
