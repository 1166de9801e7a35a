#pragma once

#include "data/models/kds_receipt_collection.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QWidget>

class AppAssetImageBox;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One kitchen ticket in the kitchen display's grid: who sent it and when,
// its order number, dining type, table, pager and channel, a status badge
// and a running timer, its lines (tap to tick one off), its notes, the
// print button and "Complete Order". On the completed view it is read-only
// apart from printing. The grid reuses cards: setReceipt binds another
// ticket, and the grid's shared ticker calls tick().
class OrderCard : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCard(QWidget *parent = nullptr);
    OrderCard(const KdsReceiptCollection &receipt, bool isInTheCompletedPage, QWidget *parent = nullptr);
    ~OrderCard() override;

    void setReceipt(const KdsReceiptCollection &receipt, bool isInTheCompletedPage);
    const KdsReceiptCollection &receipt() const { return m_receipt; }
    QString uuid() const { return m_receipt.uuid.value_or(QString()); }
    bool isInTheCompletedPage() const { return m_isInTheCompletedPage; }
    // The card shows a running timer (active view, a send time known).
    bool hasTimer() const;

    QString badgeText() const;
    QColor badgeColor() const;
    QString timerText() const;
    bool isLate() const { return m_late; }

    // One tick of the shared order timer.
    void tick(const QDateTime &now);

    // Ticks a line off or on (on with setToTrue); with useSetState the card
    // redraws and the ticket lists are stored. Nothing on the completed view.
    void onItem(int index, bool setToTrue = false, bool useSetState = true);
    // Every line done: the ticket is completed; otherwise every line is
    // ticked off first.
    void onCompleteOrder();
    void onPrint();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refresh();
    void refreshLines();
    void storeFlags();
    bool allDone() const;
    bool someDone() const;
    bool allReturned() const;

    KdsReceiptCollection m_receipt;
    bool m_isInTheCompletedPage = false;
    bool m_late = false;
    QString m_timerText;

    QLabel *m_cashier = nullptr;
    QAbstractButton *m_print = nullptr;
    QWidget *m_header = nullptr;
    AppAssetImageBox *m_diningIcon = nullptr;
    QLabel *m_number = nullptr;
    QWidget *m_online = nullptr;
    QLabel *m_pager = nullptr;
    QWidget *m_channelLogo = nullptr;
    QLabel *m_type = nullptr;
    QWidget *m_table = nullptr;
    QLabel *m_tableNumber = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_itemsCount = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_timer = nullptr;
    QScrollArea *m_linesArea = nullptr;
    QVBoxLayout *m_linesColumn = nullptr;
    QList<QWidget *> m_lines;
    QWidget *m_notes = nullptr;
    QLabel *m_notesText = nullptr;
    QAbstractButton *m_complete = nullptr;
};
