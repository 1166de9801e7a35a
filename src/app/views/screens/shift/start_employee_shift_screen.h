#pragma once

#include <QWidget>

// Stands in until the real page is built: it only names itself.
class StartEmployeeShiftScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StartEmployeeShiftScreen(QWidget *parent = nullptr);
};
