#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppTextInputField;
class QLabel;
class QPushButton;
class RestaurantOrderController;

// Asks whether the order's bill is to be returned, with an optional reason.
// "Return Order" hands a typed reason over, then closes with true; "Keep it"
// and the close button close with false.
class ConfirmCancelDialog : public QWidget
{
    Q_OBJECT

public:
    ConfirmCancelDialog(std::shared_ptr<RestaurantOrderController> order,
        std::function<void(const QString &)> onReason, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onAccept();
    void retranslate();

    std::function<void(const QString &)> m_onReason;
    // Null until the field first changes.
    std::optional<QString> m_reason;
    std::shared_ptr<RestaurantOrderController> m_order;
    QLabel *m_number = nullptr;
    QLabel *m_question = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_keep = nullptr;
    AppTextInputField *m_field = nullptr;
};
