/*
 * Declares the picture catalogue as static accessors, so no AppImages object is needed. A caller
 * takes the const reference and calls paint or pixmap on it, giving colour and fit there, because
 * an entry stores neither. Getting an entry succeeds even when its file can't be loaded; isShipped
 * tells beforehand whether the file exists, and otherwise the first drawing shows the red "x".
 */
#pragma once

#include "views/constants/app_image_icon.h"

#include <QList>

// The pictures of the interface (42), in the folder "images", each
// "png" unless its entry says otherwise. Each entry is made on first use
// and kept for the program's life.
class AppImages
{
public:
    // A new picture needs a declaration here, a definition with its path, and a line in the list
    // that all() returns.
    static const AppImageIcon &alert();
    static const AppImageIcon &appLogoName();
    static const AppImageIcon &appLogoNameBlack();
    static const AppImageIcon &appLogoNameWhite();
    static const AppImageIcon &cancelledWatermark();
    static const AppImageIcon &cloudDownload();
    static const AppImageIcon &combo(); // jpg
    static const AppImageIcon &completedOrdersCart();
    static const AppImageIcon &editProduct();
    static const AppImageIcon &flag();
    static const AppImageIcon &foundingDay();
    static const AppImageIcon &insurance();
    static const AppImageIcon &insuranceBlue();
    static const AppImageIcon &invalidTime();
    static const AppImageIcon &localSynchronization();
    static const AppImageIcon &loginConfirmed();
    static const AppImageIcon &logo();
    static const AppImageIcon &logoWhite();
    static const AppImageIcon &orderTypeDeliveryApps();
    // The spelling is part of the interface: callers use it as it stands, and the file name is
    // spelt differently again.
    static const AppImageIcon &orderTypeDienIn();
    static const AppImageIcon &orderTypeTakeaway();
    static const AppImageIcon &paymentMada();
    static const AppImageIcon &paymentSplitMulti();
    static const AppImageIcon &paymentVisa();
    static const AppImageIcon &paymentWifi();
    static const AppImageIcon &printer1NotSelected();
    static const AppImageIcon &printer1Selected();
    static const AppImageIcon &printerTest();
    static const AppImageIcon &requestMoney();
    static const AppImageIcon &restaurantMapPin();
    static const AppImageIcon &returnInsurance();
    static const AppImageIcon &returnItem();
    static const AppImageIcon &returnItemBlue();
    static const AppImageIcon &scale();
    static const AppImageIcon &scaleGray();
    static const AppImageIcon &pelmoraLogoWhite();
    static const AppImageIcon &tableGreen();
    static const AppImageIcon &tableRed();
    static const AppImageIcon &tableYellow();
    static const AppImageIcon &quovaBackground();
    static const AppImageIcon &quovaLogoWhite();
    static const AppImageIcon &userPin();

    // Every entry, in the order above.
    static QList<const AppImageIcon *> all();
};
