#pragma once

#include "data/models/online_order.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;
class RestaurantOrderController;

// The receipt of an online order in the receipt panel: its number, table and
// "Online" in the header, the status with the actions it allows, the
// delivery panel, the customer, the stock warning, the lines, the totals and
// the total bar. It keeps nothing: it redraws from the services whenever one
// of them notifies (the online order as last loaded).
class OnlineOrderReceipt : public QWidget
{
    Q_OBJECT

public:
    // A new online order, not accepted yet.
    static OnlineOrderReceipt *forNewOnlineOrder(OnlineOrder onlineOrder, QWidget *parent = nullptr);
    // The local order of an accepted online order; its online order is
    // looked up in the received list.
    static OnlineOrderReceipt *forAcceptedOnlineOrder(
        std::shared_ptr<RestaurantOrderController> localOrder, QWidget *parent = nullptr);

    const std::optional<OnlineOrder> &onlineOrder() const { return m_onlineOrder; }
    bool isNewOnlineOrder() const { return m_isNewOnlineOrder; }
    // The paid state shown.
    bool isPaid() const;

    void onAccept();
    void onCancel();
    void onCompleteOrder();
    void onPaymentButton();
    void onIgnore();

protected:
    void changeEvent(QEvent *event) override;

private:
    OnlineOrderReceipt(std::optional<OnlineOrder> onlineOrder,
        std::shared_ptr<RestaurantOrderController> localOrder, bool isNewOnlineOrder, QWidget *parent);

    void refreshOrder();
    void scheduleRedraw();
    void redraw();
    QWidget *buildHeader();
    QWidget *buildStatusRow();
    QWidget *buildDeliveryPanel();
    QWidget *buildCustomerBox();
    QWidget *buildLines();
    QWidget *buildTotalBar();

    std::optional<OnlineOrder> m_onlineOrder;
    std::shared_ptr<RestaurantOrderController> m_localOrder;
    bool m_isNewOnlineOrder;
    bool m_redrawPending = false;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};
