#pragma once

#include <QWidget>

// Stands in until the real page is built: it only names itself.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit HomeScreen(QWidget *parent = nullptr);
};
