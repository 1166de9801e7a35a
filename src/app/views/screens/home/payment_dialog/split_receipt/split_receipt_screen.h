#pragma once

#include "views/screens/home/payment_dialog/split_receipt/split_receipt_logic.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class PaymentMethod;
class PaymentMethodInMultiPayment;
class QGridLayout;
class QLabel;
class QPushButton;
class RestaurantOrderController;
class SplitPersonBox;

// The page on which one amount is divided among 2 to 10 people, each with a
// payment method and an amount. "Confirm split" hands one payment per person
// to the opener's callback once the amounts add up to the bill; the page
// keeps no records of its own.
class SplitReceiptScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minPeople = 2;
    static constexpr int maxPeople = 10;

    SplitReceiptScreen(std::shared_ptr<RestaurantOrderController> orderController, double amount,
        SplitReceipt::OnMultipleMethods onMultipleMethods, QWidget *parent = nullptr);
    ~SplitReceiptScreen() override;

    double fullAmount() const { return m_amount; }
    int peopleCount() const { return int(m_people.size()); }
    double peopleDivisionsSum() const;
    bool wasTheAmountDividedEqually() const;
    bool canSend() const;

    void onPeoplePlus(bool notify = true, bool reCalculateAmounts = true);
    void onPeopleMinus();
    void onNumberButton(int digit);
    void onDotButton();
    void onDeleteButton();
    void onPerson(PaymentMethodInMultiPayment *person);
    void onChangePersonsMethod(
        const std::shared_ptr<PaymentMethod> &method, PaymentMethodInMultiPayment *person);
    void onPay();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> pay();
    void readPaymentMethods();
    void divideAmountOnPeopleEqually();
    void editSelected(const std::function<void(PaymentMethodInMultiPayment &)> &edit);
    void retranslate();
    void redraw();

    std::shared_ptr<RestaurantOrderController> m_order;
    double m_amount;
    SplitReceipt::OnMultipleMethods m_onMultipleMethods;
    QList<std::shared_ptr<PaymentMethod>> m_paymentMethods;
    std::vector<std::unique_ptr<PaymentMethodInMultiPayment>> m_people;
    PaymentMethodInMultiPayment *m_selected = nullptr;
    bool m_paying = false;

    QPushButton *m_back;
    QLabel *m_title;
    QWidget *m_tableChip;
    QLabel *m_tableNumber;
    QLabel *m_totalCaption;
    QLabel *m_peopleCaption;
    QLabel *m_count;
    QPushButton *m_confirm;
    QLabel *m_amongPeople;
    QLabel *m_remaining;
    QPushButton *m_reSplit;
    QGridLayout *m_cards;
    QList<SplitPersonBox *> m_boxes;
};
