/*
 * Sets up a dialog button once, in its constructor: the design-unit sizes, the bold font and the
 * style sheet are worked out there from the arguments.
 */
#include "views/screens/home/menu/menu_dialog_button.h"

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

MenuDialogButton::MenuDialogButton(const QString &objectName, const QColor &fill, const QColor &text,
    std::optional<QColor> border, double width, double height, double fontSize, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    // A width of zero or less leaves the width to the layout; the height is always fixed.
    if (width > 0) {
        setFixedWidth(DesignUnits::wi(width));
    }
    setFixedHeight(DesignUnits::hi(height));
    QFont font = AppTextStyle::createTextStyle(fontSize);
    font.setBold(true);
    setFont(font);
    // Fill and text colours keep their alpha; the border's `name()` gives only red, green and
    // blue. Without a border colour the style says "none".
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: %4px; }")
            .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb),
                border ? QStringLiteral("1px solid %1").arg(border->name()) : QStringLiteral("none"))
            .arg(DesignUnits::ri(10)));
}
