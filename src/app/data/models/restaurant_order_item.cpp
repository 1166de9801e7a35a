/*
 * Connects the order item record to its table, its parents and its children. schema() is built
 * once and pairs column names with the record's fields, then ties the relations to the members
 * that hold loaded parents and children. The getters work from a single record: a parent is
 * fetched by its stored key through parentOf(), while children are handed back as a query that the
 * caller can refine and run.
 */
#include "data/models/restaurant_order_item.h"

#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item_return.h"
#include "data/models/restaurant_order_item_supplementary_option.h"
#include "data/models/restaurant_order_kitchen_operation.h"
#include "orm/table_record_impl.h"

RestaurantOrderItem::RestaurantOrderItem()
{
    // Runs in the constructor body, after the std::optional fields have been initialised as empty,
    // so that initialisation cannot wipe the defaults.
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderItem::definition()
{
    return TableRestaurantOrderItem::shared();
}

const RecordSchema<RestaurantOrderItem> &RestaurantOrderItem::schema()
{
    // The lambda runs on the first call only; initialisation of a function-local static is
    // thread-safe, and the returned reference stays valid until program exit.
    static const RecordSchema<RestaurantOrderItem> shared = [] {
        RecordSchema<RestaurantOrderItem> s(TableRestaurantOrderItem::shared());
        // The filter builder repeats these column names, so a rename has to reach both places; id
        // is inherited and has no entry here.
        s.column(QStringLiteral("sent_to_kitchen_at"), &RestaurantOrderItem::sent_to_kitchen_at);
        s.column(QStringLiteral("restaurantOrderId"), &RestaurantOrderItem::restaurantOrderId);
        s.column(QStringLiteral("restaurantOrderKitchenOperationId"),
            &RestaurantOrderItem::restaurantOrderKitchenOperationId);
        s.column(QStringLiteral("category_id"), &RestaurantOrderItem::category_id);
        s.column(QStringLiteral("product_id"), &RestaurantOrderItem::product_id);
        s.column(QStringLiteral("quantity"), &RestaurantOrderItem::quantity);
        s.column(QStringLiteral("weight_in_grams"), &RestaurantOrderItem::weight_in_grams);
        s.column(QStringLiteral("size_id"), &RestaurantOrderItem::size_id);
        s.column(QStringLiteral("price"), &RestaurantOrderItem::price);
        s.column(QStringLiteral("original_price"), &RestaurantOrderItem::original_price);
        s.column(QStringLiteral("tax_value"), &RestaurantOrderItem::tax_value);
        s.column(QStringLiteral("has_tobacco_tax_enabled"), &RestaurantOrderItem::has_tobacco_tax_enabled);
        s.column(QStringLiteral("tobacco_tax_value"), &RestaurantOrderItem::tobacco_tax_value);
        s.column(QStringLiteral("notes"), &RestaurantOrderItem::notes);
        s.column(QStringLiteral("gift_id"), &RestaurantOrderItem::gift_id);
        s.column(QStringLiteral("gift_code"), &RestaurantOrderItem::gift_code);
        s.column(QStringLiteral("is_redeemed_product_gift"), &RestaurantOrderItem::is_redeemed_product_gift);
        s.column(QStringLiteral("gift_code_usage_was_confirmed"),
            &RestaurantOrderItem::gift_code_usage_was_confirmed);
        // Called after the last column and before the first relation, an order the item return and
        // supplementary option schemas keep too.
        s.complete();
        s.parent<RestaurantOrder>(
            &RestaurantOrderItem::restaurantOrderId, &RestaurantOrderItem::loadedRestaurantOrder);
        s.parent<RestaurantOrderKitchenOperation>(&RestaurantOrderItem::restaurantOrderKitchenOperationId,
            &RestaurantOrderItem::loadedRestaurantOrderKitchenOperation);
        // A child relation names its key column as a string, because the key is a field of the
        // child record and not of this one.
        s.child<RestaurantOrderItemSupplementaryOption>(QStringLiteral("restaurantOrderItemId"),
            &RestaurantOrderItem::loadedRestaurantOrderItemSupplementaryOptions);
        s.child<RestaurantOrderItemReturn>(
            QStringLiteral("restaurantOrderItemId"), &RestaurantOrderItem::loadedRestaurantOrderItemReturns);
        return s;
    }();
    return shared;
}

RestaurantOrderItemFilterBuilder RestaurantOrderItem::select() const
{
    return RestaurantOrderItemFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrder>> RestaurantOrderItem::getRestaurantOrder(bool loadParents) const
{
    return parentOf<RestaurantOrder>(restaurantOrderId, loadParents);
}

QCoro::Task<std::optional<RestaurantOrderKitchenOperation>>
RestaurantOrderItem::getRestaurantOrderKitchenOperation(bool loadParents) const
{
    return parentOf<RestaurantOrderKitchenOperation>(restaurantOrderKitchenOperationId, loadParents);
}

std::optional<RestaurantOrderItemSupplementaryOptionFilterBuilder>
RestaurantOrderItem::getRestaurantOrderItemSupplementaryOptions() const
{
    // Without an id there is no key to filter by, and dereferencing the empty optional below would
    // be undefined behaviour.
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderItemSupplementaryOption().select();
    // For id 7 the query starts with restaurantOrderItemId = 7, and the trailing and_() joins it
    // to the criterion the caller adds next.
    query.restaurantOrderItemId().equals(*id).and_();
    return query;
}

std::optional<RestaurantOrderItemReturnFilterBuilder>
RestaurantOrderItem::getRestaurantOrderItemReturns() const
{
    if (!id) {
        return std::nullopt;
    }
    auto query = RestaurantOrderItemReturn().select();
    query.restaurantOrderItemId().equals(*id).and_();
    return query;
}

const RestaurantOrderItemManager &RestaurantOrderItem::_mnRestaurantOrderItem() const
{
    // The cast has no run-time check, so manager() has to return a non-null pointer to this
    // table's manager type.
    return static_cast<const RestaurantOrderItemManager &>(*manager());
}

// Counterpart of the extern declaration in the header; it needs the template bodies from
// table_record_impl.h.
template class TableRecord<RestaurantOrderItem>;
