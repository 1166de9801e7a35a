/*
 * Gives each interface icon one shared AppImageIcon, built from a picture name, a folder and a
 * file extension. Each accessor holds its icon in a static local, so nothing is built until the
 * accessor is first called, and later calls return the same object. The accessors do not depend on
 * one another and may be called in any order; all() calls every one of them and so builds whatever
 * is not built yet. The picture name is written out by hand and does not always follow the
 * accessor's name.
 */
#include "views/constants/app_icons.h"

// The other accessors follow this pattern. C++ runs the initialiser of a static local once, even
// if several threads arrive together, so the reference is to a complete object and stays valid
// until the program's statics are destroyed. A new icon needs this function, a declaration in the
// header and a line in all().
const AppImageIcon &AppIcons::addNote()
{
    static const AppImageIcon icon(
        QStringLiteral("add_note"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The picture is "add_user"; the "Icon" ending belongs to the accessor alone, so look for the file
// by the string.
const AppImageIcon &AppIcons::addUserIcon()
{
    static const AppImageIcon icon(
        QStringLiteral("add_user"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::alert()
{
    static const AppImageIcon icon(QStringLiteral("alert"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// A picture of its own, not a variant of alert(), so replacing one file leaves the other as it
// was.
const AppImageIcon &AppIcons::alertSuccess()
{
    static const AppImageIcon icon(
        QStringLiteral("alert_success"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::backArrow()
{
    static const AppImageIcon icon(
        QStringLiteral("back_arrow"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The accessor names the scanner, but the picture is plain "barcode".
const AppImageIcon &AppIcons::barcodeScanner()
{
    static const AppImageIcon icon(QStringLiteral("barcode"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::check()
{
    static const AppImageIcon icon(QStringLiteral("check"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::checkSquare()
{
    static const AppImageIcon icon(
        QStringLiteral("check_square"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::close()
{
    static const AppImageIcon icon(QStringLiteral("close"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::coupon()
{
    static const AppImageIcon icon(QStringLiteral("coupon"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// No underscore before the digit here, unlike "delete_2" below. The string has to match the file
// name, so the two styles cannot be evened out without renaming the files too.
const AppImageIcon &AppIcons::coupon2()
{
    static const AppImageIcon icon(QStringLiteral("coupon2"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::coupon3()
{
    static const AppImageIcon icon(QStringLiteral("coupon3"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// Only the C++ name carries the trailing underscore; inside the string "delete" is ordinary text
// and names the file as it is.
const AppImageIcon &AppIcons::delete_()
{
    static const AppImageIcon icon(QStringLiteral("delete"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The digit follows an underscore in the picture's name but not in the accessor's.
const AppImageIcon &AppIcons::delete2()
{
    static const AppImageIcon icon(
        QStringLiteral("delete_2"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::doubleCheck()
{
    static const AppImageIcon icon(
        QStringLiteral("double_check"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::edit()
{
    static const AppImageIcon icon(QStringLiteral("edit"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::editNotes()
{
    static const AppImageIcon icon(
        QStringLiteral("edit_notes"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// Start, pause, end and exit of a shift each have their own picture: "start_shift", "pause_shift",
// "end_shift" and "exit_shift". The accessors for pause and end carry the prefix "more", so they
// stand further down.
const AppImageIcon &AppIcons::exitShift()
{
    static const AppImageIcon icon(
        QStringLiteral("exit_shift"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::hidePassword()
{
    static const AppImageIcon icon(
        QStringLiteral("hide_password"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The one kds accessor whose picture has no "kds_" prefix; the other four keep it in the string.
const AppImageIcon &AppIcons::kdsCategories()
{
    static const AppImageIcon icon(
        QStringLiteral("categories"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The accessor and the picture name share this spelling. A change to the string must go together
// with the file's name, and a change to the accessor with the header and all().
const AppImageIcon &AppIcons::kdsDienIn()
{
    static const AppImageIcon icon(
        QStringLiteral("kds_dienin"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::kdsOrderDone()
{
    static const AppImageIcon icon(
        QStringLiteral("kds_order_done"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::kdsSettings()
{
    static const AppImageIcon icon(
        QStringLiteral("kds_settings"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::kdsTakeaway()
{
    static const AppImageIcon icon(
        QStringLiteral("kds_takeaway"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::kitchen()
{
    static const AppImageIcon icon(QStringLiteral("kitchen"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The string is "language", without the accessor's ending.
const AppImageIcon &AppIcons::languageIcon()
{
    static const AppImageIcon icon(
        QStringLiteral("language"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// Uses "gift", while receiptGift() uses "receipt_gift", so the two can be redrawn separately.
const AppImageIcon &AppIcons::menuGift()
{
    static const AppImageIcon icon(QStringLiteral("gift"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::minus()
{
    static const AppImageIcon icon(QStringLiteral("minus"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::more()
{
    static const AppImageIcon icon(QStringLiteral("more"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// Of the accessors that begin with "more" and go on, only moreReports() and moreSettings() keep
// the prefix in the picture name. This one, moreEndShift(), morePauseShift() and moreSyncData()
// drop it.
const AppImageIcon &AppIcons::moreCashRegister()
{
    static const AppImageIcon icon(
        QStringLiteral("cash_register"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::moreEndShift()
{
    static const AppImageIcon icon(
        QStringLiteral("end_shift"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::morePauseShift()
{
    static const AppImageIcon icon(
        QStringLiteral("pause_shift"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::moreReports()
{
    static const AppImageIcon icon(
        QStringLiteral("more_reports"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// One of four separate settings pictures, beside "kds_settings", "settings" and "settings_gear".
// Check the string before swapping one for another, since the accessor names are close.
const AppImageIcon &AppIcons::moreSettings()
{
    static const AppImageIcon icon(
        QStringLiteral("more_settings"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The picture is called just "sync".
const AppImageIcon &AppIcons::moreSyncData()
{
    static const AppImageIcon icon(QStringLiteral("sync"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::noTable()
{
    static const AppImageIcon icon(
        QStringLiteral("no_table"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::onlineOrders()
{
    static const AppImageIcon icon(
        QStringLiteral("online_orders"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The blue version is a second file rather than a tint applied to "online_orders", so a change of
// shape has to be made in both.
const AppImageIcon &AppIcons::onlineOrdersBlue()
{
    static const AppImageIcon icon(
        QStringLiteral("online_orders_blue"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::paper()
{
    static const AppImageIcon icon(QStringLiteral("paper"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The only entry with the extension "png"; asking for "svg" here would name a different file. The
// picture name is spelt "riyal" although the accessor says "Rial", so a search for one spelling
// misses the other.
const AppImageIcon &AppIcons::paymentCashRial()
{
    static const AppImageIcon icon(
        QStringLiteral("payment_cash_riyal"), QStringLiteral("icons"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppIcons::paymentDelivery()
{
    static const AppImageIcon icon(
        QStringLiteral("payment_delivery"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::paymentLater()
{
    static const AppImageIcon icon(
        QStringLiteral("payment_later"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::paymentMix()
{
    static const AppImageIcon icon(
        QStringLiteral("payment_mix"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::plus()
{
    static const AppImageIcon icon(QStringLiteral("plus"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::printer()
{
    static const AppImageIcon icon(QStringLiteral("printer"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::productUnavailable()
{
    static const AppImageIcon icon(
        QStringLiteral("product_unavailable"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// Separate from close(), which uses "close". The receipt accessors all keep the "receipt_" prefix
// in the picture name, so here the string can be worked out from the accessor.
const AppImageIcon &AppIcons::receiptClose()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_close"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::receiptGift()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_gift"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::receiptOrderNumber()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_order_number"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::receiptPager()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_pager"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::receiptPhone()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_phone"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::receiptTable()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_table"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::receiptTakeout()
{
    static const AppImageIcon icon(
        QStringLiteral("receipt_takeout"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The currency sign alone, under "riyal"; paymentCashRial() has a different picture and extension.
const AppImageIcon &AppIcons::riyalIcon()
{
    static const AppImageIcon icon(QStringLiteral("riyal"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The picture name is "search", without the ending.
const AppImageIcon &AppIcons::searchIcon()
{
    static const AppImageIcon icon(QStringLiteral("search"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::settings()
{
    static const AppImageIcon icon(
        QStringLiteral("settings"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::settingsGear()
{
    static const AppImageIcon icon(
        QStringLiteral("settings_gear"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::startShift()
{
    static const AppImageIcon icon(
        QStringLiteral("start_shift"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::stockQuantity()
{
    static const AppImageIcon icon(
        QStringLiteral("stock_quantity"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// `switch` is a keyword and cannot name a method, hence the ending; the string stays "switch".
const AppImageIcon &AppIcons::switchIcon()
{
    static const AppImageIcon icon(QStringLiteral("switch"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

const AppImageIcon &AppIcons::tables()
{
    static const AppImageIcon icon(QStringLiteral("tables"), QStringLiteral("icons"), QStringLiteral("svg"));
    return icon;
}

// The pointers lead to the accessors' static objects, so none is null and the caller must not
// delete them. Each call makes a new list, but the icons in it are the same ones, so a pointer
// kept from an earlier call still matches.
QList<const AppImageIcon *> AppIcons::all()
{
    // Kept by hand: an accessor left out here still compiles and works, but anything that walks
    // the list will miss it. A braced list is evaluated from left to right, so icons not built
    // before are built in this order.
    return {
        &addNote(),
        &addUserIcon(),
        &alert(),
        &alertSuccess(),
        &backArrow(),
        &barcodeScanner(),
        &check(),
        &checkSquare(),
        &close(),
        &coupon(),
        &coupon2(),
        &coupon3(),
        &delete_(),
        &delete2(),
        &doubleCheck(),
        &edit(),
        &editNotes(),
        &exitShift(),
        &hidePassword(),
        &kdsCategories(),
        &kdsDienIn(),
        &kdsOrderDone(),
        &kdsSettings(),
        &kdsTakeaway(),
        &kitchen(),
        &languageIcon(),
        &menuGift(),
        &minus(),
        &more(),
        &moreCashRegister(),
        &moreEndShift(),
        &morePauseShift(),
        &moreReports(),
        &moreSettings(),
        &moreSyncData(),
        &noTable(),
        &onlineOrders(),
        &onlineOrdersBlue(),
        &paper(),
        &paymentCashRial(),
        &paymentDelivery(),
        &paymentLater(),
        &paymentMix(),
        &plus(),
        &printer(),
        &productUnavailable(),
        &receiptClose(),
        &receiptGift(),
        &receiptOrderNumber(),
        &receiptPager(),
        &receiptPhone(),
        &receiptTable(),
        &receiptTakeout(),
        &riyalIcon(),
        &searchIcon(),
        &settings(),
        &settingsGear(),
        &startShift(),
        &stockQuantity(),
        &switchIcon(),
        &tables(),
    };
}
