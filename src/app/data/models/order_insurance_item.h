#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_order_insurance_item.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class OrderInsurance;
class OrderInsuranceItemFilterBuilder;

using OrderInsuranceItemManager = TableManager<TableOrderInsuranceItem>;

// One row of the table "orderInsuranceItem".
class OrderInsuranceItem : public TableRecord<OrderInsuranceItem>
{
public:
    using Definition = TableOrderInsuranceItem;
    using Manager = OrderInsuranceItemManager;
    using FilterBuilder = OrderInsuranceItemFilterBuilder;

    // A new record with the table's defaults.
    OrderInsuranceItem();

    std::optional<qint64> orderInsuranceId;
    std::optional<qint64> pot_id;
    std::optional<qint64> quantity;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<OrderInsurance> loadedOrderInsurance;

    // A query over the table, hiding marked rows when this record soft-deletes.
    OrderInsuranceItemFilterBuilder select() const;
    // The row of orderInsuranceId (none when it is empty).
    QCoro::Task<std::optional<OrderInsurance>> getOrderInsurance(bool loadParents = false) const;
    const OrderInsuranceItemManager &_mnOrderInsuranceItem() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<OrderInsuranceItem> &schema();
};

extern template class TableRecord<OrderInsuranceItem>;

#include "data/models/order_insurance_item_filter_builder.h"
