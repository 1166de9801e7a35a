#pragma once

#include <QWidget>

// Stands in until the screen is built: its name, centred.
class InsuranceMenu : public QWidget
{
    Q_OBJECT

public:
    explicit InsuranceMenu(QWidget *parent = nullptr);
};
