#pragma once

#include "views/widgets/rebuilt_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class Coupon;
class QPushButton;
class QStackedLayout;

// Applies one coupon to the active order: a predefined one from a row of
// coupon cards, or a typed code.
class CouponsDialog : public RebuiltDialog
{
    Q_OBJECT

public:
    explicit CouponsDialog(QWidget *parent = nullptr);
    ~CouponsDialog() override;

    bool showPredefinedCoupons() const { return m_showPredefinedCoupons; }
    void changeChosenDialog(bool showPredefined);
    void onCoupon(const Coupon &coupon);
    void onApply();

private:
    void build() override;
    QWidget *buildPredefined(QWidget *parent);
    QWidget *buildInputted(QWidget *parent);
    void _pop();
    QCoro::Task<> apply(std::optional<QString> code, std::optional<Coupon> coupon);

    bool m_showPredefinedCoupons = true;
    QString m_typedCouponCode;
    QWidget *m_tab = nullptr;
    bool m_busy = false;
};
