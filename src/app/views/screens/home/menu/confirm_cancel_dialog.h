#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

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

private:
    void onAccept();

    std::function<void(const QString &)> m_onReason;
    // Null until the field first changes.
    std::optional<QString> m_reason;
};
