#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class AppDropDownField;
class DeliveryWorker;
class IconLabelButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class OrdersTableModel;
class RestaurantOrderController;

// Which orders the list shows.
enum class OrdersDialogType { normalOrders, onlineOrders };
// The list's filter chips, in their order.
enum class OrdersDialogFilter { all, paid, notPaid, cancelled };

// The cashier's list of the shift's orders taken here (newest first) or of
// the online orders received: four chips, a search, for local orders a
// delivery driver filter and the driver's report, and a table with one row
// per order. A row's tap closes the list and opens that order in the receipt
// panel. It follows the order, online-order and restaurant services live.
class OrdersDialog : public QWidget
{
    Q_OBJECT

public:
    OrdersDialog(OrdersDialogType type, OrdersDialogFilter initialFilter, QWidget *parent = nullptr);
    ~OrdersDialog() override;

    OrdersDialogType type() const { return m_type; }
    OrdersDialogFilter initialFilter() const { return m_initialFilter; }
    OrdersDialogFilter selectedFilter() const { return m_selectedFilter; }
    bool isUsedForOnlineOrders() const { return m_type == OrdersDialogType::onlineOrders; }
    OrdersTableModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    const std::optional<qint64> &selectedDeliveryWorkerId() const { return m_selectedWorkerId; }

    void changeFilter(OrdersDialogFilter filter);
    void changeSelectedDeliveryWorker(std::optional<qint64> workerId);
    void printDeliveryReport();

    static QString filterName(OrdersDialogFilter filter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void readInputs();
    void redraw();
    void rebuildDriverFilter();
    void retranslate();
    void applySizes();
    void onOrderClick(const QModelIndex &index);
    void _pop();

    OrdersDialogType m_type;
    OrdersDialogFilter m_initialFilter;
    OrdersDialogFilter m_selectedFilter;
    std::optional<qint64> m_selectedWorkerId;
    QString m_searchText;
    bool m_activateTakeoutDelivery = true;
    bool m_loadedOnOpen = false;
    QList<std::shared_ptr<DeliveryWorker>> m_deliveryWorkers;
    QList<std::shared_ptr<RestaurantOrderController>> m_shownLocalOrders;

    QLineEdit *m_search;
    QHBoxLayout *m_topRow;
    AppDropDownField *m_driver = nullptr;
    QLabel *m_title;
    QList<QPushButton *> m_chips;
    OrdersTableModel *m_model;
    QTableView *m_view;
    IconLabelButton *m_report;
};
