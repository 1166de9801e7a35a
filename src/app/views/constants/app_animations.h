#pragma once

#include <QString>

// The vector animations of the interface, Lottie JSON files built into the
// resources (":/" + path), played by LottieView.
class AppAnimations
{
public:
    // The coupon buttons and dialog of the customer display.
    static QString coupon() { return QStringLiteral("assets/animations/coupon.json"); }
    static QString coupon2() { return QStringLiteral("assets/animations/coupon_2.json"); }
    // The online-order alert dialog.
    static QString notificationAlert() { return QStringLiteral("assets/animations/alert.json"); }
};
