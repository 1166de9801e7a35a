#pragma once

#include <QWidget>

// Stands in until the screen is built: its name, centred.
class CouponsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit CouponsDialog(QWidget *parent = nullptr);
};
