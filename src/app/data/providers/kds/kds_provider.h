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

    QSet<qint64> categories; // empty: every category
    QList<KdsReceiptCollection> receipts; // oldest first
    QList<KdsReceiptCollection> completedReceipts;
    QSet<QString> receivedUuids;

    // Writes both ticket lists; true when the store took them. Replaceable
    // (tests make the store fail).
    std::function<QCoro::Task<bool>()> storeReceipts;

    bool isThisKDSDevice() const;

    QCoro::Task<Taken> onReceiveOrderItems(KdsReceiptCollection ticket);
    QCoro::Task<bool> saveKDSReceiptsToLocalStorage();
    QCoro::Task<void> loadSavedKDSReceiptsFromLocalStorage();
    // Moves the ticket (by uuid) to the completed list.
    QCoro::Task<void> completeReceipt(KdsReceiptCollection ticket);
    QCoro::Task<void> categoryToggle(Category category);
    // The chosen categories that the menu still has (all of them while no
    // menu is loaded); empty: every line is shown.
    QSet<qint64> categoriesInMenu() const;
    QCoro::Task<void> clearAllCategories();
    QCoro::Task<void> saveCategoriesToLocalStorage();
    QCoro::Task<void> deleteKDSReceipts();

private:
    void _removeOldCompletedReceipts();
    std::optional<QString> membershipNumber() const;

    std::shared_ptr<StationLink> m_link;
};
