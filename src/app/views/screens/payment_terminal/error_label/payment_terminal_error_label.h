#pragma once

#include <QWidget>

class QLabel;

// The payment terminal's view while it cannot take card payments: "Not
// configured", the conditions for activation, this station's device id (to
// send to technical support) and "Check", which loads the tokens again.
// Follows this station's record on the station network.
class PaymentTerminalErrorLabel : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentTerminalErrorLabel(QWidget *parent = nullptr);

    QString deviceId() const;
    static void onCheck();

private:
    QWidget *_detailsLabel(const QString &text);
    void refresh();

    QLabel *m_deviceId;
};
