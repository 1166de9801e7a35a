#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class AppForm;
class RestaurantOrderController;

// The customer's mobile number (and an optional name) for an order,
// pre-filled from the order. The number is stored as "0" and nine digits,
// whether it was typed with its leading 0 or not.
class AddOrderPhoneNumberDialog : public QWidget
{
    Q_OBJECT

public:
    explicit AddOrderPhoneNumberDialog(
        std::shared_ptr<RestaurantOrderController> controller, QWidget *parent = nullptr);

    void onSend();
    void onExit();
    // A tap outside or a back request: the close button's question first.
    Q_INVOKABLE void onBackRequest() { onExit(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString fieldText(const QString &name) const;

    std::shared_ptr<RestaurantOrderController> m_order;
    AppForm *m_form = nullptr;
    QString m_initialPhone;
    QString m_initialName;
};
