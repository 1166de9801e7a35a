/*
 * Describes toasts as plain values: an error toast keeps the struct's default colours, while a
 * success toast overrides colours, text size and shadow.
 */
#include "common_functionality_framework/app_toast.h"

namespace {
constexpr QRgb successBackground = 0xFFE1F1C2;
constexpr QRgb successText = 0xFF2C9A45;
// The leading byte is alpha: 0x40 is 64 of 255, about a quarter opaque.
constexpr QRgb successShadow = 0x40E1F1C2;
} // namespace

AppToast AppToast::message(const QString &text)
{
    AppToast toast;
    toast.text = text;
    return toast;
}

AppToast AppToast::success(const QString &text)
{
    AppToast toast;
    toast.text = text;
    toast.background = QColor::fromRgba(successBackground);
    toast.textColor = QColor::fromRgba(successText);
    toast.textSize = 12;
    toast.fontWeight = 500;
    toast.shadow = Shadow {QColor::fromRgba(successShadow), QPointF(0, 8), 24};
    return toast;
}

bool AppToast::isSuccess() const
{
    // Success is recognised by its two colours alone, so recolouring a toast changes the answer.
    return background == QColor::fromRgba(successBackground) && textColor == QColor::fromRgba(successText);
}
