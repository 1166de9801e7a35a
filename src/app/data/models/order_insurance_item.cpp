/*
 * Maps deposit lines to their table and links each line to its deposit. The schema ties column
 * names to members and names OrderInsurance as the parent; select() and getOrderInsurance() then
 * read through the base class.
 */
#include "data/models/order_insurance_item.h"

#include "data/models/order_insurance.h"
#include "orm/table_record_impl.h"

OrderInsuranceItem::OrderInsuranceItem()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> OrderInsuranceItem::definition()
{
    return TableOrderInsuranceItem::shared();
}

const RecordSchema<OrderInsuranceItem> &OrderInsuranceItem::schema()
{
    // Built on the first call and shared afterwards, so later changes to a record never alter the
    // mapping.
    static const RecordSchema<OrderInsuranceItem> shared = [] {
        RecordSchema<OrderInsuranceItem> s(TableOrderInsuranceItem::shared());
        s.column(QStringLiteral("orderInsuranceId"), &OrderInsuranceItem::orderInsuranceId);
        s.column(QStringLiteral("pot_id"), &OrderInsuranceItem::pot_id);
        s.column(QStringLiteral("quantity"), &OrderInsuranceItem::quantity);
        s.complete();
        s.parent<OrderInsurance>(
            &OrderInsuranceItem::orderInsuranceId, &OrderInsuranceItem::loadedOrderInsurance);
        // OrderInsuranceRefund::schema() leaves these three switches at their defaults, so do not
        // assume both tables load parents or delete in the same way.
        s.parentsOnlyWithPreload = true;
        s.parentsWithoutTheirParents = true;
        s.recordDeleteIgnoresHardFlag = true;
        return s;
    }();
    return shared;
}

OrderInsuranceItemFilterBuilder OrderInsuranceItem::select() const
{
    return OrderInsuranceItemFilterBuilder(*this);
}

QCoro::Task<std::optional<OrderInsurance>> OrderInsuranceItem::getOrderInsurance(bool loadParents) const
{
    return parentOf<OrderInsurance>(orderInsuranceId, loadParents);
}

const OrderInsuranceItemManager &OrderInsuranceItem::_mnOrderInsuranceItem() const
{
    // The cast is unchecked: manager() must really hold the manager of this table.
    return static_cast<const OrderInsuranceItemManager &>(*manager());
}

template class TableRecord<OrderInsuranceItem>;
