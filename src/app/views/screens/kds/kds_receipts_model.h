#pragma once

#include "data/models/kds_receipt_collection.h"

#include <QAbstractListModel>
#include <QPointer>

class KdsProvider;

// The kitchen tickets the display shows, read from the kitchen display's
// service: the active ones, or the completed ones. A notification of the
// service refreshes it; tickets appended at the end arrive as inserted rows,
// anything else as a reset. Display role: the ticket's uuid.
class KdsReceiptsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit KdsReceiptsModel(KdsProvider *provider, QObject *parent = nullptr);

    void setShowCompleted(bool showCompleted);
    bool showCompleted() const { return m_showCompleted; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The ticket at that row as the service holds it now.
    const KdsReceiptCollection &receiptAt(int row) const;

    // Reads the service's list again.
    void refresh();

private:
    const QList<KdsReceiptCollection> &source() const;

    QPointer<KdsProvider> m_provider;
    bool m_showCompleted = false;
    QStringList m_uuids;
};
