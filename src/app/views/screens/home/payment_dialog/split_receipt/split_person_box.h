#pragma once

#include <QFrame>
#include <QList>

#include <functional>
#include <memory>

class PaymentMethod;
class PaymentMethodInMultiPayment;
class QHBoxLayout;
class QLabel;
class QPushButton;
class RiyalMoneyAmount;

// One person's card on the split page: the number badge, a button per
// payment method, the amount as typed and the "unlike the others" marker.
// A tap outside the method buttons selects the person.
class SplitPersonBox : public QFrame
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(PaymentMethodInMultiPayment *person)> onPerson;
        std::function<void(const std::shared_ptr<PaymentMethod> &method, PaymentMethodInMultiPayment *person)>
            onMethod;
    };

    SplitPersonBox(
        int number, PaymentMethodInMultiPayment *person, Callbacks callbacks, QWidget *parent = nullptr);

    // The buttons follow the restaurant's list (rebuilt only when it changed).
    void setMethods(const QList<std::shared_ptr<PaymentMethod>> &methods);
    void show(bool selected, bool unlikeOthers);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void styleMethodButtons();

    int m_number;
    PaymentMethodInMultiPayment *m_person;
    Callbacks m_callbacks;
    QLabel *m_badge;
    QHBoxLayout *m_methodsRow;
    RiyalMoneyAmount *m_amount;
    QLabel *m_unlike;
    QList<std::shared_ptr<PaymentMethod>> m_methods;
    QList<QPushButton *> m_methodButtons;
};
