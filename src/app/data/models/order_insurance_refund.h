#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_order_insurance_refund.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class RestaurantOrderPayment;
class RestaurantOrderPaymentFilterBuilder;
class Shift;
class OrderInsuranceRefundFilterBuilder;

using OrderInsuranceRefundManager = TableManager<TableOrderInsuranceRefund>;

// One row of the table "orderInsuranceRefund".
class OrderInsuranceRefund : public TableRecord<OrderInsuranceRefund>
{
public:
    using Definition = TableOrderInsuranceRefund;
    using Manager = OrderInsuranceRefundManager;
    using FilterBuilder = OrderInsuranceRefundFilterBuilder;

    // A new record with the table's defaults.
    OrderInsuranceRefund();

    std::optional<qint64> shiftId;
    std::optional<QString> shift_uuid;
    std::optional<qint64> server_insurance_id;
    std::optional<QString> insurance_uuid;
    std::optional<QString> refund_insurance_number;
    std::optional<double> amount;
    std::optional<bool> is_paid;
    std::optional<QString> notes;
    std::optional<QString> status;
    std::optional<bool> is_sent_to_server;
    std::optional<QDateTime> create_at;

    // Parents read with the row (preload or loadParents); empty until read.
    std::shared_ptr<Shift> loadedShift;
    // Children read with preload: none until read, an empty list when there are none.
    std::optional<QList<std::shared_ptr<RestaurantOrderPayment>>> loadedRestaurantOrderPayments;

    // A query over the table, hiding marked rows when this record soft-deletes.
    OrderInsuranceRefundFilterBuilder select() const;
    // The row of shiftId (none when it is empty).
    QCoro::Task<std::optional<Shift>> getShift(bool loadParents = false) const;
    // The query of the restaurantOrderPayment rows whose orderInsuranceRefundId is this id; none while the
    // record has no id.
    std::optional<RestaurantOrderPaymentFilterBuilder> getRestaurantOrderPayments() const;

    // The refunds of a shift with their payments.
    static QCoro::Task<QList<OrderInsuranceRefund>> ofShift(qint64 shiftId);
    // Every refund stored on the station, with its payments.
    static QCoro::Task<QList<OrderInsuranceRefund>> allStored();
    // Paid refunds not uploaded yet, with children and parents.
    static QCoro::Task<QList<OrderInsuranceRefund>> toUpload();

    const OrderInsuranceRefundManager &_mnOrderInsuranceRefund() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<OrderInsuranceRefund> &schema();
};

extern template class TableRecord<OrderInsuranceRefund>;

#include "data/models/order_insurance_refund_filter_builder.h"
