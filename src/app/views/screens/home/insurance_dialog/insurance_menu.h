#pragma once

#include <QWidget>

class ChoiceCard;

// The deposit menu: a card to take a deposit and a card to refund one.
class InsuranceMenu : public QWidget
{
    Q_OBJECT

public:
    explicit InsuranceMenu(QWidget *parent = nullptr);

    // Close the menu, then open the chosen dialog.
    void addInsurance();
    void returnInsurance();

private:
    void applySizes();

    ChoiceCard *m_add;
    ChoiceCard *m_refund;
};
