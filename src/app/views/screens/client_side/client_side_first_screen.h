#pragma once

#include <QWidget>

// Stands in for the page until it is built: its name, centred.
class ClientSideFirstScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ClientSideFirstScreen(QWidget *parent = nullptr);
};
