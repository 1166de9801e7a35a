#pragma once

#include <QWidget>

// Asks whether to close the shift: "Yes" closes with true, "Back" and the
// close button with false.
class ConfirmShiftExit : public QWidget
{
    Q_OBJECT

public:
    explicit ConfirmShiftExit(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_close;
};
