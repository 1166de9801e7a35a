#pragma once

#include "logic/json_text.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class ClientCouponsDialog;
class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QPushButton;
class QVBoxLayout;

// The cashier's active order on the customer display: its lines with the
// names and pictures of the cashier's menu, the receipt rows and the total as
// the cashier computed them, and on a tablet the coupon keypad. It follows
// every order the cashier sends.
class OrdersTap : public QWidget
{
    Q_OBJECT

public:
    // Fade-in of the coupon keypad (700 ms) and its slide (1 s): the named
    // periods "clientCouponsFade" and "clientCouponsSlide".
    static std::chrono::milliseconds couponFadePeriod();
    static std::chrono::milliseconds couponSlidePeriod();

    explicit OrdersTap(QWidget *parent = nullptr);
    ~OrdersTap() override;

    bool showCoupons() const { return m_showCoupons; }
    // The keypad is fading or sliding.
    bool isAnimatingCoupons() const;
    void switchCouponsShow(bool show);
    QCoro::Task<bool> onDoneInputCoupon(QString code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void placeOverlay();

    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    ClientCouponsDialog *m_coupons = nullptr;
    QGraphicsOpacityEffect *m_couponsOpacity = nullptr;
    QParallelAnimationGroup *m_couponsAnimation = nullptr;
    QPushButton *m_couponButton = nullptr;
    double m_slide = 0; // 0 shown in place .. 1 off by the full offset
    bool m_showCoupons = false;
    std::string m_shownOrder;
};
