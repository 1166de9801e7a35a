#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The dialog of the paired customer display: its station id and the button
// that drops the pairing. Drawn again whenever the display link changes.
class ConnectedClientDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectedClientDialog(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    QLabel *m_title = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_idTitle = nullptr;
    QLabel *m_id = nullptr;
    QPushButton *m_disconnect = nullptr;
};
