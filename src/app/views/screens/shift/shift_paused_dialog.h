#pragma once

#include "logic/task_scope.h"

#include <QList>
#include <QWidget>

class IconLabelButton;
class NumbersForm;
class PasswordBoxesRow;
class QLabel;
class QPushButton;

// The lock over a paused shift: six masked digits of the staff member's
// password, which reopen the station. It ignores back requests and taps
// outside it; after a rejected password the boxes keep their error look.
class ShiftPausedDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ShiftPausedDialog(QWidget *parent = nullptr);
    ~ShiftPausedDialog() override;

    // Counts every change of the digits, the error flag or the masking.
    int redrawCounter() const { return m_redrawCounter; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onInputClick(int digit);
    void onDelete();
    void toggleHidePassword();
    void onResumeShift();
    void changed();
    void applySizes();

    QList<int> m_digits;
    bool m_hide = true;
    bool m_error = false;
    bool m_checking = false;
    int m_redrawCounter = 0;
    QLabel *m_title;
    PasswordBoxesRow *m_boxes;
    IconLabelButton *m_toggle;
    NumbersForm *m_keypad;
    QPushButton *m_resume;
    TaskScope m_tasks;
};
