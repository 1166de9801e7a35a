/*
 * Lists the provider's tickets as rows while holding only their uuids. That copy is what refresh()
 * compares with the provider's current list to choose between inserted rows and a reset; the
 * tickets themselves are read live through receiptAt().
 */
#include "views/screens/kds/kds_receipts_model.h"

#include "data/providers/kds/kds_provider.h"

namespace {
// source() returns a reference, so the empty list has to outlive the call.
const QList<KdsReceiptCollection> &noTickets()
{
    static const QList<KdsReceiptCollection> none;
    return none;
}

QStringList uuidsOf(const QList<KdsReceiptCollection> &tickets)
{
    QStringList uuids;
    uuids.reserve(tickets.size());
    for (const auto &ticket : tickets) {
        // A ticket without a uuid still takes a row, which keeps row numbers equal to list
        // positions.
        uuids.append(ticket.uuid.value_or(QString()));
    }
    return uuids;
}
} // namespace

KdsReceiptsModel::KdsReceiptsModel(KdsProvider *provider, QObject *parent)
    : QAbstractListModel(parent)
    , m_provider(provider)
{
    if (provider) {
        connect(provider, &MainApiController::changed, this, &KdsReceiptsModel::refresh);
    }
    m_uuids = uuidsOf(source());
}

const QList<KdsReceiptCollection> &KdsReceiptsModel::source() const
{
    if (!m_provider) {
        return noTickets();
    }
    return m_showCompleted ? m_provider->completedReceipts() : m_provider->receipts();
}

void KdsReceiptsModel::setShowCompleted(bool showCompleted)
{
    if (showCompleted == m_showCompleted) {
        return;
    }
    beginResetModel();
    // The flag and the uuids change together inside the reset, so views see both from the same
    // list.
    m_showCompleted = showCompleted;
    m_uuids = uuidsOf(source());
    endResetModel();
}

int KdsReceiptsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_uuids.size());
}

QVariant KdsReceiptsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_uuids.size() || role != Qt::DisplayRole) {
        return {};
    }
    return m_uuids.at(index.row());
}

const KdsReceiptCollection &KdsReceiptsModel::receiptAt(int row) const
{
    static const KdsReceiptCollection empty;
    const auto &tickets = source();
    // Checked against the live list, which may differ in length from the uuids until refresh() has
    // run.
    return row >= 0 && row < tickets.size() ? tickets.at(row) : empty;
}

void KdsReceiptsModel::refresh()
{
    const QStringList fresh = uuidsOf(source());
    const qsizetype held = m_uuids.size();
    // Going from a, b to a, b, c inserts row 2 alone. An unchanged list still resets, because a
    // ticket's content may differ under the same uuid.
    if (fresh.size() > held && fresh.mid(0, held) == m_uuids) {
        beginInsertRows(QModelIndex(), int(held), int(fresh.size() - 1));
        m_uuids = fresh;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_uuids = fresh;
    endResetModel();
}
