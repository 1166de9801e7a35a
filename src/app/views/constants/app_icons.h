/*
 * Declares the one place where the interface's icons are looked up, so that callers name an icon
 * by a function and not by a file path. A misspelt accessor is then a compile error, whereas a
 * wrong string in the source file would show only when the program runs. Everything is static, so
 * no AppIcons object is needed. Single icons come as references, and all() gives pointers to the
 * same objects for code that has to go through the whole set.
 */
#pragma once

#include "views/constants/app_image_icon.h"

#include <QList>

// The icons of the interface (61), in the folder "icons", each
// "svg" unless its entry says otherwise. Each entry is made on first use
// and kept for the program's life.
class AppIcons
{
public:
    // Bind the result to a reference or take its address. Because repeated calls give the same
    // object, comparing addresses is enough to tell whether two icons are the same entry.
    static const AppImageIcon &addNote();
    static const AppImageIcon &addUserIcon();
    static const AppImageIcon &alert();
    static const AppImageIcon &alertSuccess();
    static const AppImageIcon &backArrow();
    static const AppImageIcon &barcodeScanner();
    static const AppImageIcon &check();
    static const AppImageIcon &checkSquare();
    static const AppImageIcon &close();
    static const AppImageIcon &coupon();
    static const AppImageIcon &coupon2();
    static const AppImageIcon &coupon3();
    static const AppImageIcon &delete_(); // "delete" is a keyword in C++
    static const AppImageIcon &delete2();
    static const AppImageIcon &doubleCheck();
    static const AppImageIcon &edit();
    static const AppImageIcon &editNotes();
    static const AppImageIcon &exitShift();
    static const AppImageIcon &hidePassword();
    static const AppImageIcon &kdsCategories();
    static const AppImageIcon &kdsDienIn();
    static const AppImageIcon &kdsOrderDone();
    static const AppImageIcon &kdsSettings();
    static const AppImageIcon &kdsTakeaway();
    static const AppImageIcon &kitchen();
    static const AppImageIcon &languageIcon();
    static const AppImageIcon &menuGift();
    static const AppImageIcon &minus();
    static const AppImageIcon &more();
    static const AppImageIcon &moreCashRegister();
    // Not the same picture as exitShift(): this one is "end_shift", the other "exit_shift".
    static const AppImageIcon &moreEndShift();
    static const AppImageIcon &morePauseShift();
    static const AppImageIcon &moreReports();
    static const AppImageIcon &moreSettings();
    static const AppImageIcon &moreSyncData();
    static const AppImageIcon &noTable();
    static const AppImageIcon &onlineOrders();
    static const AppImageIcon &onlineOrdersBlue();
    static const AppImageIcon &paper();
    static const AppImageIcon &paymentCashRial(); // png
    static const AppImageIcon &paymentDelivery();
    static const AppImageIcon &paymentLater();
    static const AppImageIcon &paymentMix();
    static const AppImageIcon &plus();
    static const AppImageIcon &printer();
    static const AppImageIcon &productUnavailable();
    static const AppImageIcon &receiptClose();
    static const AppImageIcon &receiptGift();
    static const AppImageIcon &receiptOrderNumber();
    static const AppImageIcon &receiptPager();
    static const AppImageIcon &receiptPhone();
    static const AppImageIcon &receiptTable();
    static const AppImageIcon &receiptTakeout();
    static const AppImageIcon &riyalIcon();
    static const AppImageIcon &searchIcon();
    static const AppImageIcon &settings();
    static const AppImageIcon &settingsGear();
    static const AppImageIcon &startShift();
    static const AppImageIcon &stockQuantity();
    // Named with an ending because `switch`, like `delete`, is reserved in C++.
    static const AppImageIcon &switchIcon();
    static const AppImageIcon &tables();

    // Every entry, in the order above.
    static QList<const AppImageIcon *> all();
};
