/*
 * Offers typed criteria for queries on deposit lines; a getter pairs a column name with its DbType
 * and returns a Field to compare.
 */
#pragma once

#include "orm/record_filter_builder.h"

class OrderInsuranceItem;

// The query builder of the table "orderInsuranceItem": one criterion getter per column.
class OrderInsuranceItemFilterBuilder
    : public RecordFilterBuilder<OrderInsuranceItem, OrderInsuranceItemFilterBuilder>
{
public:
    using RecordFilterBuilder::RecordFilterBuilder;

    Field id() { return field(QStringLiteral("id"), DbType::integer); }
    Field orderInsuranceId() { return field(QStringLiteral("orderInsuranceId"), DbType::integer); }
    Field pot_id() { return field(QStringLiteral("pot_id"), DbType::integer); }
    Field quantity() { return field(QStringLiteral("quantity"), DbType::integer); }
};

using OrderInsuranceItemField = RecordField<OrderInsuranceItemFilterBuilder>;

// Pairs with the explicit instantiation in the matching .cpp; without that one, users of the
// builder would fail to link.
extern template class RecordFilterBuilder<OrderInsuranceItem, OrderInsuranceItemFilterBuilder>;
