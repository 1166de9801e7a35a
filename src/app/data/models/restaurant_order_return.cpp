/*
 * Maps an order return to its table and links it to its order, its two kinds of payments and its
 * returned items. The order is fetched through an inherited helper as a task. The three child
 * lookups share one pattern: without an id they give nothing, otherwise they start a query on the
 * child table filtered by this return's id.
 */
#include "data/models/restaurant_order_return.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_payment.h"
#include "data/models/restaurant_order_payment_out_side_source.h"
#include "orm/table_record_impl.h"

RestaurantOrderReturn::RestaurantOrderReturn()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderReturn::definition()
{
    return TableRestaurantOrderReturn::shared();
}

const RecordSchema<RestaurantOrderReturn> &RestaurantOrderReturn::schema()
{
    // Built once by the lambda and shared afterwards; callers get a const reference and cannot
    // alter it.
    static const RecordSchema<RestaurantOrderReturn> shared = [] {
        RecordSchema<RestaurantOrderReturn> s(TableRestaurantOrderReturn::shared());
        s.column(QStringLiteral("restaurantOrderId"), &RestaurantOrderReturn::restaurantOrderId);
        s.column(QStringLiteral("uuid"), &RestaurantOrderReturn::uuid);
        s.column(QStringLiteral("global_uuid"), &RestaurantOrderReturn::global_uuid);
        s.column(QStringLiteral("return_reason"), &RestaurantOrderReturn::return_reason);
        s.column(QStringLiteral("create_at"), &RestaurantOrderReturn::create_at);
        s.column(QStringLiteral("was_paid"), &RestaurantOrderReturn::was_paid);
        s.column(QStringLiteral("is_confirmed"), &RestaurantOrderReturn::is_confirmed);
        s.column(QStringLiteral("qr_first_stage"), &RestaurantOrderReturn::qr_first_stage);
        s.column(QStringLiteral("qr_second_stage"), &RestaurantOrderReturn::qr_second_stage);
        // Closes the column list before the relations are added.
        s.complete();
        s.parent<RestaurantOrder>(
            &RestaurantOrderReturn::restaurantOrderId, &RestaurantOrderReturn::loadedRestaurantOrder);
        // All three children use the same key name, but each time it is a column in the child's
        // own table. The loaded list goes to the member given second.
        s.child<RestaurantOrderPayment>(
            QStringLiteral("restaurantOrderReturnId"), &RestaurantOrderReturn::loadedRestaurantOrderPayments);
        s.child<RestaurantOrderPaymentOutSideSource>(QStringLiteral("restaurantOrderReturnId"),
            &RestaurantOrderReturn::loadedRestaurantOrderPaymentOutSideSources);
        s.child<RestaurantOrderItemReturn>(QStringLiteral("restaurantOrderReturnId"),
            &RestaurantOrderReturn::loadedRestaurantOrderItemReturns);
        s.parentsWithoutTheirParents = true;
        // Set for returns but not for the payment or kitchen operation schemas, so do not assume
        // that deleting behaves alike across these records.
        s.recordDeleteIgnoresHardFlag = true;
        return s;
    }();
    return shared;
}

RestaurantOrderReturnFilterBuilder RestaurantOrderReturn::select() const
{
    return RestaurantOrderReturnFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrder>> RestaurantOrderReturn::getRestaurantOrder(bool loadParents) const
{
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

std::optional<RestaurantOrderPaymentFilterBuilder> RestaurantOrderReturn::getRestaurantOrderPayments() const
{
    // Callers must test the optional before using the query: a record that was never saved yields
    // none, which differs from a query that finds no rows.
    if (!id) {
        return std::nullopt;
    }
    // The blank payment only serves to open a query on its table; no row is created by this.
    auto query = RestaurantOrderPayment().select();
    // For a return with id 12 the query keeps payments whose restaurantOrderReturnId is 12.
    // Criteria added by the caller follow the and_(), so they narrow this set.
    query.restaurantOrderReturnId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderPaymentOutSideSourceFilterBuilder>
RestaurantOrderReturn::getRestaurantOrderPaymentOutSideSources() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderPaymentOutSideSource().select();
    // Same key name as for ordinary payments, but on the other table; the two sets are never
    // merged here.
    query.restaurantOrderReturnId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderItemReturnFilterBuilder>
RestaurantOrderReturn::getRestaurantOrderItemReturns() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderItemReturn().select();
    query.restaurantOrderReturnId().equals(*id).and_();
    return query;
}

const RestaurantOrderReturnManager &RestaurantOrderReturn::_mnRestaurantOrderReturn() const
{
    // Valid only while manager() returns a non-null manager of this type.
    return static_cast<const RestaurantOrderReturnManager &>(*manager());
}

template class TableRecord<RestaurantOrderReturn>;
