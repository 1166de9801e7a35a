/*
 * Builds the catalogue of fixed pictures that the interface draws. Each accessor holds one
 * function-local static AppImageIcon and hands out a const reference to it, so callers share a
 * single object per picture. An entry holds only a path and an extension; the file is read when
 * the icon is first painted, and the decoded result is then cached under that path. The list at
 * the end calls the accessors and collects their addresses, which lets code walk the whole
 * catalogue. No accessor depends on another, so they may be called in any order.
 */
#include "views/constants/app_images.h"

const AppImageIcon &AppImages::alert()
{
    // The arguments are base name, folder, extension, while the path puts the folder first: this
    // one gives the link "assets/images/alert.png", read from ":/assets/images/alert.png". The
    // language guarantees that a local static is initialised once, even if several threads make
    // the first call together.
    static const AppImageIcon icon(QStringLiteral("alert"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::appLogoName()
{
    // The base name leaves out the "app" of the method name. The string has to match the resource
    // file, so renaming the method doesn't call for a change here, but renaming the file does.
    static const AppImageIcon icon(
        QStringLiteral("logo_name"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::appLogoNameBlack()
{
    // The black and white variants are separate files, not tints of one picture. A tint in
    // AppImageIcon::paint keeps only the transparency and replaces every colour, which would
    // flatten a picture of several colours.
    static const AppImageIcon icon(
        QStringLiteral("logo_name_black"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::appLogoNameWhite()
{
    static const AppImageIcon icon(
        QStringLiteral("logo_name_white"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::cancelledWatermark()
{
    static const AppImageIcon icon(
        QStringLiteral("cancelled_watermark"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::cloudDownload()
{
    static const AppImageIcon icon(
        QStringLiteral("cloud_download"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::combo()
{
    // The extension becomes part of the link, here "assets/images/combo.jpg". JPEG has no
    // transparency, so painting this entry with a colour would fill its whole rectangle with that
    // colour instead of tinting a shape.
    static const AppImageIcon icon(QStringLiteral("combo"), QStringLiteral("images"), QStringLiteral("jpg"));
    return icon;
}

const AppImageIcon &AppImages::completedOrdersCart()
{
    // The file is "completed_orders"; the "Cart" of the method name is not part of the path.
    static const AppImageIcon icon(
        QStringLiteral("completed_orders"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::editProduct()
{
    static const AppImageIcon icon(
        QStringLiteral("edit_product"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::flag()
{
    static const AppImageIcon icon(QStringLiteral("flag"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::foundingDay()
{
    static const AppImageIcon icon(
        QStringLiteral("founding_day"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::insurance()
{
    static const AppImageIcon icon(
        QStringLiteral("insurance"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::insuranceBlue()
{
    // A different link from the plain variant, so the two compare unequal and are decoded and
    // cached separately.
    static const AppImageIcon icon(
        QStringLiteral("insurance_blue"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::invalidTime()
{
    static const AppImageIcon icon(
        QStringLiteral("invalid_time"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::localSynchronization()
{
    static const AppImageIcon icon(
        QStringLiteral("local_synchronization"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::loginConfirmed()
{
    static const AppImageIcon icon(
        QStringLiteral("login_confirmed"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::logo()
{
    // A file of its own, distinct from "logo_name" above; the two paths differ only after "logo",
    // so they are easy to mix up when editing.
    static const AppImageIcon icon(QStringLiteral("logo"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::logoWhite()
{
    static const AppImageIcon icon(
        QStringLiteral("logo_white"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::orderTypeDeliveryApps()
{
    static const AppImageIcon icon(
        QStringLiteral("order_type_delivery_apps"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::orderTypeDienIn()
{
    // "dienin" is written as one word here, unlike the method name, and must stay equal to the
    // resource's file name, since the lookup uses this exact string.
    static const AppImageIcon icon(
        QStringLiteral("order_type_dienin"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::orderTypeTakeaway()
{
    static const AppImageIcon icon(
        QStringLiteral("order_type_takeaway"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::paymentMada()
{
    // The base name has no "payment_" prefix, unlike the split and wifi entries, so the path can't
    // be derived from the method name by a fixed rule.
    static const AppImageIcon icon(QStringLiteral("mada"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::paymentSplitMulti()
{
    static const AppImageIcon icon(
        QStringLiteral("payment_split_multi"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::paymentVisa()
{
    // Without the "payment_" prefix as well; the link is "assets/images/visa.png".
    static const AppImageIcon icon(QStringLiteral("visa"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::paymentWifi()
{
    static const AppImageIcon icon(
        QStringLiteral("payment_wifi"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::printer1NotSelected()
{
    // The selected and unselected looks are two entries. Drawing code switches between them by
    // choosing the accessor, as an entry holds no state of its own.
    static const AppImageIcon icon(
        QStringLiteral("printer1_not_selected"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::printer1Selected()
{
    static const AppImageIcon icon(
        QStringLiteral("printer1_selected"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::printerTest()
{
    static const AppImageIcon icon(
        QStringLiteral("printer_test"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::requestMoney()
{
    static const AppImageIcon icon(
        QStringLiteral("request_money"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::restaurantMapPin()
{
    // The file is "restaurant_pin"; the "Map" of the method name does not appear in the path.
    static const AppImageIcon icon(
        QStringLiteral("restaurant_pin"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::returnInsurance()
{
    static const AppImageIcon icon(
        QStringLiteral("return_insurance"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::returnItem()
{
    static const AppImageIcon icon(
        QStringLiteral("return_item"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::returnItemBlue()
{
    static const AppImageIcon icon(
        QStringLiteral("return_item_blue"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::scale()
{
    // Returns a picture, not a scaling factor; the size drawn comes from the box given to
    // AppImageIcon::paint.
    static const AppImageIcon icon(QStringLiteral("scale"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::scaleGray()
{
    static const AppImageIcon icon(
        QStringLiteral("scale_gray"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::pelmoraLogoWhite()
{
    static const AppImageIcon icon(
        QStringLiteral("pelmora_logo_white"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::tableGreen()
{
    // Green, red and yellow are three files with three links, so equality, which compares links,
    // tells them apart.
    static const AppImageIcon icon(
        QStringLiteral("table_green"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::tableRed()
{
    static const AppImageIcon icon(
        QStringLiteral("table_red"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::tableYellow()
{
    static const AppImageIcon icon(
        QStringLiteral("table_yellow"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::quovaBackground()
{
    static const AppImageIcon icon(
        QStringLiteral("quova_background"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::quovaLogoWhite()
{
    static const AppImageIcon icon(
        QStringLiteral("quova_logo_white"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

const AppImageIcon &AppImages::userPin()
{
    static const AppImageIcon icon(
        QStringLiteral("user_pin"), QStringLiteral("images"), QStringLiteral("png"));
    return icon;
}

// The list is built anew on each call, but its pointers lead to the same statics the accessors
// return. They stay valid until the program ends and must not be deleted.
QList<const AppImageIcon *> AppImages::all()
{
    // Calling each accessor creates the entries not yet used, without reading a picture. Nothing
    // ties this list to the class at compile time: an accessor left out still works by itself but
    // is absent for code that walks the catalogue.
    return {
        &alert(),
        &appLogoName(),
        &appLogoNameBlack(),
        &appLogoNameWhite(),
        &cancelledWatermark(),
        &cloudDownload(),
        &combo(),
        &completedOrdersCart(),
        &editProduct(),
        &flag(),
        &foundingDay(),
        &insurance(),
        &insuranceBlue(),
        &invalidTime(),
        &localSynchronization(),
        &loginConfirmed(),
        &logo(),
        &logoWhite(),
        &orderTypeDeliveryApps(),
        &orderTypeDienIn(),
        &orderTypeTakeaway(),
        &paymentMada(),
        &paymentSplitMulti(),
        &paymentVisa(),
        &paymentWifi(),
        &printer1NotSelected(),
        &printer1Selected(),
        &printerTest(),
        &requestMoney(),
        &restaurantMapPin(),
        &returnInsurance(),
        &returnItem(),
        &returnItemBlue(),
        &scale(),
        &scaleGray(),
        &pelmoraLogoWhite(),
        &tableGreen(),
        &tableRed(),
        &tableYellow(),
        &quovaBackground(),
        &quovaLogoWhite(),
        &userPin(),
    };
}
