/*
 * Binds withdrawal rows to their table and answers the two queries made per shift. The schema
 * pairs column names with members once, and the static queries start from a throwaway record whose
 * select() yields the filter builder.
 */
#include "data/models/withdrawal.h"

#include "data/models/shift.h"
#include "orm/table_record_impl.h"

Withdrawal::Withdrawal()
{
    applyNewRecordDefaults();
}

std::shared_ptr<NorvaneTableBase> Withdrawal::definition()
{
    return TableWithdrawal::shared();
}

const RecordSchema<Withdrawal> &Withdrawal::schema()
{
    static const RecordSchema<Withdrawal> shared = [] {
        // The lambda runs on the first call only, and later calls return the same object. Column
        // names are plain text that the compiler does not check against the members, so renaming
        // one side leaves the other as it was.
        RecordSchema<Withdrawal> s(TableWithdrawal::shared());
        s.column(QStringLiteral("shiftId"), &Withdrawal::shiftId);
        s.column(QStringLiteral("expenditure_id"), &Withdrawal::expenditure_id);
        s.column(QStringLiteral("reason"), &Withdrawal::reason);
        s.column(QStringLiteral("notes"), &Withdrawal::notes);
        s.column(QStringLiteral("amount"), &Withdrawal::amount);
        s.column(QStringLiteral("sent_to_server"), &Withdrawal::sent_to_server);
        s.column(QStringLiteral("payment_id"), &Withdrawal::payment_id);
        s.column(QStringLiteral("vat_rate"), &Withdrawal::vat_rate);
        s.complete();
        s.parent<Shift>(&Withdrawal::shiftId, &Withdrawal::loadedShift);
        s.builderDeleteAlwaysHard = true;
        return s;
    }();
    return shared;
}

WithdrawalFilterBuilder Withdrawal::select() const
{
    return WithdrawalFilterBuilder(*this);
}

QCoro::Task<std::optional<Shift>> Withdrawal::getShift(bool loadParents) const
{
    return parentOf<Shift>(shiftId, loadParents);
}

QCoro::Task<QList<Withdrawal>> Withdrawal::ofShift(qint64 shiftId)
{
    auto query = Withdrawal().select();
    query.shiftId().equals(shiftId);
    return query.toList(true, true);
}

QCoro::Task<QList<Withdrawal>> Withdrawal::toUpload(qint64 activeShiftId)
{
    auto query = Withdrawal().select();
    // Both conditions must hold: an unsent withdrawal of another shift is not returned.
    query.sent_to_server().equals(false).and_().shiftId().equals(activeShiftId);
    return query.toList(true, true);
}

const WithdrawalManager &Withdrawal::_mnWithdrawal() const
{
    // The cast is unchecked, so manager() has to deliver a WithdrawalManager for this record type.
    return static_cast<const WithdrawalManager &>(*manager());
}

// Supplies the code that the extern template declaration in the header tells other units not to
// generate.
template class TableRecord<Withdrawal>;
