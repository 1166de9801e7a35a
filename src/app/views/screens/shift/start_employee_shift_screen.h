#pragma once

#include "logic/task_scope.h"

#include <QWidget>

class IconLabelButton;
class QLabel;

// The cashier's page after a login without an open shift: a greeting, the
// working-hours notice while the restaurant is closed, "Start Shift" and
// "Exit". A back request logs out. Opening it starts the loading after the
// login in the background.
class StartEmployeeShiftScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StartEmployeeShiftScreen(QWidget *parent = nullptr);
    ~StartEmployeeShiftScreen() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onStartShift();
    void refresh();
    void applySizes();

    bool m_starting = false;
    QWidget *m_logo;
    QLabel *m_hello;
    QLabel *m_welcome;
    IconLabelButton *m_start;
    IconLabelButton *m_exit;
    QWidget *m_notice;
    QLabel *m_noticeTitle;
    QLabel *m_noticeHours;
    QLabel *m_fromRow;
    QLabel *m_toRow;
    QWidget *m_noticeIcon;
    TaskScope m_tasks;
};
