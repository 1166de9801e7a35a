#pragma once

#include <QWidget>

// Stands in until the real page is built: it only names itself.
class ShiftPausedDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ShiftPausedDialog(QWidget *parent = nullptr);
};
