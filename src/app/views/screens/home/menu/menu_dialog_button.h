#pragma once

#include <QColor>
#include <QPushButton>

// The filled or outlined push button of the menu's dialogs, sized in design
// units, with a bold label.
class MenuDialogButton : public QPushButton
{
    Q_OBJECT

public:
    MenuDialogButton(const QString &objectName, const QColor &fill, const QColor &text,
        std::optional<QColor> border, double width, double height, double fontSize,
        QWidget *parent = nullptr);
};
