#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/category.h"
#include "data/models/kds_receipt_collection.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class StationLink;

// The kitchen display's tickets: those of its own branch, once each, cut to
// the categories it shows; kept until completed, and completed ones for four
// hours after they went to the kitchen.
class KdsProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit KdsProvider(QObject *parent = nullptr);
    ~KdsProvider() override;

    void setLink(std::shared_ptr<StationLink> link);

    static QString receiptsItem() { return QStringLiteral("kdsReceipts"); }
    static QString completedReceiptsItem() { return QStringLiteral("completedKdsReceipts"); }
    static QString categoriesItemSuffix() { return QStringLiteral(":kdsCategories"); }
    static constexpr std::chrono::seconds completedLifetime {14400};

    // What became of a received ticket. Everything but notStored counts as
    // delivered for the cashier.
    enum class Taken { stored, duplicate, otherBranch, noMatchingLine, notStored };

    const QSet<qint64> &categories() const { return m_categories; }
    const QList<KdsReceiptCollection> &receipts() const { return m_receipts; }
    const QList<KdsReceiptCollection> &completedReceipts() const { return m_completedReceipts; }
    const QSet<QString> &receivedUuids() const { return m_receivedUuids; }

    // Writes both ticket lists; true when the store took them. Replaceable
    // (tests make the store fail).
    std::function<QCoro::Task<bool>()> storeReceipts;

    bool isThisKDSDevice() const;

    QCoro::Task<Taken> onReceiveOrderItems(KdsReceiptCollection ticket);
    QCoro::Task<bool> saveKDSReceiptsToLocalStorage();
    QCoro::Task<void> loadSavedKDSReceiptsFromLocalStorage();
    // Moves the ticket (by uuid) to the completed list.
    QCoro::Task<void> completeReceipt(KdsReceiptCollection ticket);
    // The done flags of the lines of the held ticket with that uuid, in line
    // order; false when no such ticket is held. Nothing is stored or notified.
    bool setReceiptLineFlags(const QString &uuid, const QList<bool> &flags);
    // Test-only: the chosen categories and the held tickets without the
    // store or the cashier.
    void setCategoriesForTest(QSet<qint64> categories) { m_categories = std::move(categories); }
    void setReceiptsForTest(QList<KdsReceiptCollection> receipts, QList<KdsReceiptCollection> completed,
        QSet<QString> receivedUuids)
    {
        m_receipts = std::move(receipts);
        m_completedReceipts = std::move(completed);
        m_receivedUuids = std::move(receivedUuids);
    }
    void appendReceiptForTest(KdsReceiptCollection receipt) { m_receipts.append(std::move(receipt)); }
    void removeLastReceiptForTest() { m_receipts.removeLast(); }
    QCoro::Task<void> categoryToggle(Category category);
    // The chosen categories that the menu still has (all of them while no
    // menu is loaded); empty: every line is shown.
    QSet<qint64> categoriesInMenu() const;
    QCoro::Task<void> clearAllCategories();
    QCoro::Task<void> saveCategoriesToLocalStorage();
    QCoro::Task<void> deleteKDSReceipts();

private:
    QSet<qint64> m_categories;
    QList<KdsReceiptCollection> m_receipts;
    QList<KdsReceiptCollection> m_completedReceipts;
    QSet<QString> m_receivedUuids;

    void _removeOldCompletedReceipts();
    std::optional<QString> membershipNumber() const;

    std::shared_ptr<StationLink> m_link;
};
