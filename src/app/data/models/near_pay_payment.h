#pragma once

#include "data/models/table_manager.h"
#include "data/models/table_near_pay_payment.h"
#include "orm/table_record.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

template<typename R> class RecordSchema;
class NearPayPaymentFilterBuilder;

using NearPayPaymentManager = TableManager<TableNearPayPayment>;

// One row of the table "nearPayPayment".
class NearPayPayment : public TableRecord<NearPayPayment>
{
public:
    using Definition = TableNearPayPayment;
    using Manager = NearPayPaymentManager;
    using FilterBuilder = NearPayPaymentFilterBuilder;

    // A new record with the table's defaults.
    NearPayPayment();

    std::optional<QString> transaction_uuid;
    std::optional<QString> customer_reference_number;
    std::optional<QString> shift_server_id;
    std::optional<double> amount;

    // A query over the table, hiding marked rows when this record soft-deletes.
    NearPayPaymentFilterBuilder select() const;

    // An earlier successful payment of the same operation, amount and shift.
    static QCoro::Task<std::optional<NearPayPayment>> earlierPayment(
        const QString &customerReferenceNumber, double amount, const QString &shiftServerId);
    // The successful payments of a shift.
    static QCoro::Task<QList<NearPayPayment>> paymentsOfShift(const QString &shiftServerId);

    const NearPayPaymentManager &_mnNearPayPayment() const;

    static std::shared_ptr<NorvaneTableBase> definition();
    static const RecordSchema<NearPayPayment> &schema();
};

extern template class TableRecord<NearPayPayment>;

#include "data/models/near_pay_payment_filter_builder.h"
