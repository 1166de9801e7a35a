/*
 * Mada is tested before the type numbers, so a Mada method keeps its own picture whatever its
 * type; callers must handle the null answer.
 */
#include "views/screens/home/payment_dialog/payment_method_icon.h"

#include "data/models/payment_method.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"

const AppImageIcon *paymentMethodIcon(const PaymentMethod &method)
{
    if (method.isMada()) {
        return &AppImages::paymentMada();
    }
    if (method.type == 2) {
        return &AppImages::paymentVisa();
    }
    if (method.type == 1) {
        return &AppIcons::paymentCashRial();
    }
    return nullptr;
}
