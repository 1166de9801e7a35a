#pragma once

#include <QWidget>

// Stands in until the screen is built: its name, centred.
class GiftCodeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit GiftCodeScreen(QWidget *parent = nullptr);
};
