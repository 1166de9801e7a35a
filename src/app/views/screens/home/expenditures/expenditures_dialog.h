#pragma once

#include <QWidget>

// Stands in until the screen is built: its name, centred.
class ExpendituresDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ExpendituresDialog(QWidget *parent = nullptr);
};
