#pragma once

#include "data/models/online_order.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// Where an online order goes: the customer's name and phone, how far the
// delivery point is from the station once the station's position is known,
// and, for an order under preparation or completed, "Share Info", which
// hands the order's data and a map link to the share sheet.
class OnlineDeliveryLocationDialog : public QWidget
{
    Q_OBJECT

public:
    explicit OnlineDeliveryLocationDialog(OnlineOrder onlineOrder, QWidget *parent = nullptr);

    const std::optional<double> &distance() const { return m_distance; }
    // The distance text shown; empty while the distance is unknown.
    QString distanceText() const;

    // Asks for the permission, reads the position and measures the distance;
    // started when the dialog opens.
    QCoro::Task<> addRestaurantLocationToMap();

    static QString distanceLabel(bool isArabic, double distance);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onShareInfo();
    void retranslate();
    void applySizes();

    OnlineOrder m_onlineOrder;
    std::optional<double> m_distance;
    QLabel *m_title;
    QWidget *m_panel;
    QLabel *m_name;
    QLabel *m_phone;
    QLabel *m_distanceLabel;
    QPushButton *m_share;
};
