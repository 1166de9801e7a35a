/*
 * Connects the supplementary option record to its table and to its one parent, the order item.
 * schema() is built once and maps the columns to fields before it adds the parent relation. The
 * parent can be fetched by key through the getter, while the reverse direction, from an item to
 * its options, is a query built by RestaurantOrderItem.
 */
#include "data/models/restaurant_order_item_supplementary_option.h"

#include "data/models/restaurant_order_item.h"
#include "orm/table_record_impl.h"

RestaurantOrderItemSupplementaryOption::RestaurantOrderItemSupplementaryOption()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> RestaurantOrderItemSupplementaryOption::definition()
{
    return TableRestaurantOrderItemSupplementaryOption::shared();
}

const RecordSchema<RestaurantOrderItemSupplementaryOption> &RestaurantOrderItemSupplementaryOption::schema()
{
    // The lambda fills a local schema and returns it whole, so callers cannot see a half-built
    // one, even when the first calls come from several threads.
    static const RecordSchema<RestaurantOrderItemSupplementaryOption> shared = [] {
        RecordSchema<RestaurantOrderItemSupplementaryOption> s(
            TableRestaurantOrderItemSupplementaryOption::shared());
        // This name is also the child key in RestaurantOrderItem::schema(), so the two strings
        // have to stay equal.
        s.column(QStringLiteral("restaurantOrderItemId"),
            &RestaurantOrderItemSupplementaryOption::restaurantOrderItemId);
        s.column(QStringLiteral("supplementary_option_id"),
            &RestaurantOrderItemSupplementaryOption::supplementary_option_id);
        s.column(QStringLiteral("product_supplementary_id"),
            &RestaurantOrderItemSupplementaryOption::product_supplementary_id);
        s.column(QStringLiteral("quantity"), &RestaurantOrderItemSupplementaryOption::quantity);
        s.column(QStringLiteral("price"), &RestaurantOrderItemSupplementaryOption::price);
        s.column(QStringLiteral("tax_value"), &RestaurantOrderItemSupplementaryOption::tax_value);
        s.column(
            QStringLiteral("tobacco_tax_value"), &RestaurantOrderItemSupplementaryOption::tobacco_tax_value);
        s.complete();
        // Only the order item is declared as a parent; supplementary_option_id and
        // product_supplementary_id are plain columns without a loaded record.
        s.parent<RestaurantOrderItem>(&RestaurantOrderItemSupplementaryOption::restaurantOrderItemId,
            &RestaurantOrderItemSupplementaryOption::loadedRestaurantOrderItem);
        return s;
    }();
    return shared;
}

RestaurantOrderItemSupplementaryOptionFilterBuilder RestaurantOrderItemSupplementaryOption::select() const
{
    return RestaurantOrderItemSupplementaryOptionFilterBuilder(*this);
}

QCoro::Task<std::optional<RestaurantOrderItem>>
RestaurantOrderItemSupplementaryOption::getRestaurantOrderItem(bool loadParents) const
{
    return parentOf<RestaurantOrderItem>(restaurantOrderItemId, loadParents);
}

const RestaurantOrderItemSupplementaryOptionManager &
RestaurantOrderItemSupplementaryOption::_mnRestaurantOrderItemSupplementaryOption() const
{
    // The cast is unchecked and relies on manager() pointing to this table's manager.
    return static_cast<const RestaurantOrderItemSupplementaryOptionManager &>(*manager());
}

template class TableRecord<RestaurantOrderItemSupplementaryOption>;
