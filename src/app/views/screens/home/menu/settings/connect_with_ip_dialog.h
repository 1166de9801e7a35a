#pragma once

#include <QWidget>

class AppForm;

// Asks for the IP address of a station to add; created empty each time.
class ConnectWithIpDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectWithIpDialog(QWidget *parent = nullptr);

    void onSend();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppForm *m_form = nullptr;
};
