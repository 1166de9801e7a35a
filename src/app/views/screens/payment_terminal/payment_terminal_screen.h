#pragma once

#include <QPointer>
#include <QWidget>

// The payment-terminal station's only page, laid out for a phone held
// upright: the navy header with the menu, "Payment Terminal" and the
// language toggle; the ready view or the not-configured view, as the
// station's readiness says; the staff card and "Powered by" at the foot.
// Opening it asks for portrait and starts the station's services. It is
// built afresh on every size or language change.
class PaymentTerminalScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentTerminalScreen(QWidget *parent = nullptr);
    ~PaymentTerminalScreen() override;

    // The body shown now: "paymentTerminalReady" or "paymentTerminalErrorLabel".
    QString bodyName() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refreshBody();

    QPointer<QWidget> m_home;
    QPointer<QWidget> m_bodyHost;
    QPointer<QWidget> m_body;
};
