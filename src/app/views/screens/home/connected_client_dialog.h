#pragma once

#include <QWidget>

// The dialog of the paired customer display.
class ConnectedClientDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectedClientDialog(QWidget *parent = nullptr);
};
