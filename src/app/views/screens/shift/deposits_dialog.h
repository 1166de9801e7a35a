#pragma once

#include "logic/task_scope.h"

#include <QWidget>

#include <functional>

class QLabel;

// Which float the float page asks for.
enum class DepositsDialogType { openingShift, closingShift };

// The float page: a greeting beside a keypad box for the amount of cash in
// the drawer; the amount is confirmed in a question (Yes / Edit) before it
// is handed to the result callback and the page closes.
class DepositsDialog : public QWidget
{
    Q_OBJECT

public:
    DepositsDialog(DepositsDialogType type, std::function<void(double)> onResult, QWidget *parent = nullptr);
    ~DepositsDialog() override;

    DepositsDialogType type() const { return m_type; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void submit(double amount);
    void retranslate();

    DepositsDialogType m_type;
    std::function<void(double)> m_onResult;
    bool m_asking = false;
    std::function<void()> m_retranslate;
    QLabel *m_hello;
    QLabel *m_welcome;
    QWidget *m_logo;
    TaskScope m_tasks;
};
