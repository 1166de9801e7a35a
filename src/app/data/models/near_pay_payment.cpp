/*
 * Ties rows of the NearPay payment table to the record's members and offers two queries over them.
 * Both start from a fresh record's select() and treat a row as a successful payment only when it
 * has a transaction uuid.
 */
#include "data/models/near_pay_payment.h"

#include "orm/table_record_impl.h"

NearPayPayment::NearPayPayment()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> NearPayPayment::definition()
{
    return TableNearPayPayment::shared();
}

const RecordSchema<NearPayPayment> &NearPayPayment::schema()
{
    // Built by the lambda on first use, then shared; complete() comes after the last column is
    // added.
    static const RecordSchema<NearPayPayment> shared = [] {
        RecordSchema<NearPayPayment> s(TableNearPayPayment::shared());
        s.column(QStringLiteral("transaction_uuid"), &NearPayPayment::transaction_uuid);
        s.column(QStringLiteral("customer_reference_number"), &NearPayPayment::customer_reference_number);
        s.column(QStringLiteral("shift_server_id"), &NearPayPayment::shift_server_id);
        s.column(QStringLiteral("amount"), &NearPayPayment::amount);
        s.complete();
        return s;
    }();
    return shared;
}

NearPayPaymentFilterBuilder NearPayPayment::select() const
{
    return NearPayPaymentFilterBuilder(*this);
}

QCoro::Task<std::optional<NearPayPayment>> NearPayPayment::earlierPayment(
    const QString &customerReferenceNumber, double amount, const QString &shiftServerId)
{
    auto query = NearPayPayment().select();
    // The conditions gather in query itself, so the chain's result can be dropped. All four must
    // hold; the last one, not_() before isNull(), leaves out rows without a transaction uuid.
    query.customer_reference_number()
        .equals(customerReferenceNumber)
        .and_()
        .amount()
        .equals(amount)
        .and_()
        .shift_server_id()
        .equals(shiftServerId)
        .and_()
        .transaction_uuid()
        .not_()
        .isNull();
    return query.toSingle();
}

QCoro::Task<QList<NearPayPayment>> NearPayPayment::paymentsOfShift(const QString &shiftServerId)
{
    auto query = NearPayPayment().select();
    query.shift_server_id().equals(shiftServerId).and_().transaction_uuid().not_().isNull();
    return query.toList();
}

const NearPayPaymentManager &NearPayPayment::_mnNearPayPayment() const
{
    // An unchecked cast: manager() must hold the manager type named by this record's Manager
    // alias.
    return static_cast<const NearPayPaymentManager &>(*manager());
}

// Pairs with the extern template in the header, which stops other units from instantiating these
// members themselves.
template class TableRecord<NearPayPayment>;
