#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class RestaurantOrderController;
class RestaurantOrderItemController;
class SlidableRow;

// The receipt column of the home screen: the order tabs (with two or more
// open orders), the header with the order type and notes, and the active
// order's receipt (or an online order's). It holds no order data: it reads
// the order service and follows it whenever a service it shows changes,
// redrawing only the parts (tabs, header, receipt top, single lines) whose
// content changed.
class ReceiptMenu : public QWidget
{
    Q_OBJECT

public:
    explicit ReceiptMenu(QWidget *parent = nullptr);

    // Draws the whole panel again from the services now.
    void rebuild();
    // Brings the panel up to date with the services now, keeping every part
    // whose content is unchanged.
    void refresh();
    // How many lines of the order shown have their widgets now.
    int linesShown() const { return int(m_rows.size()); }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct LineRow
    {
        QPointer<SlidableRow> row;
        QString key;
    };

    void scheduleRebuild();
    void replacePart(QWidget *&part, QWidget *replacement, int index);
    QWidget *buildTabs(const QList<std::shared_ptr<RestaurantOrderController>> &orders,
        const RestaurantOrderController *active);
    QWidget *buildHeader(const std::shared_ptr<RestaurantOrderController> &active, bool onlineOnDisplay);
    QWidget *buildOrderReceipt(const std::shared_ptr<RestaurantOrderController> &order);
    QWidget *buildReceiptTop(const std::shared_ptr<RestaurantOrderController> &order, QWidget *parent);
    void updateOrderReceipt(const std::shared_ptr<RestaurantOrderController> &order);

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    bool m_rebuildQueued = false;
    QTimer *m_moreLines = nullptr;

    // The parts shown and what each was drawn from.
    QWidget *m_tabs = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QString m_tabsKey;
    QString m_headerKey;
    QString m_bodyKey;
    // Of the order receipt shown.
    QVBoxLayout *m_receiptColumn = nullptr;
    QWidget *m_receiptTop = nullptr;
    QString m_receiptTopKey;
    QScrollArea *m_lineScroll = nullptr;
    QVBoxLayout *m_lineList = nullptr;
    QWidget *m_details = nullptr;
    QHash<const RestaurantOrderItemController *, LineRow> m_rows;
};
