#pragma once

#include "views/constants/app_image_icon.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace PaymentDialogParts {

// A selectable tile of the payment dialog's method sections: the icon (if
// any) above the label, which shrinks to fit. Selected: light grey with a
// bold brand-coloured label; otherwise white with a grey label.
class MethodBox : public QAbstractButton
{
    Q_OBJECT

public:
    MethodBox(bool isSelected, std::optional<QString> label, std::function<void()> onPressed,
        std::optional<AppImageIcon> icon, QWidget *parent = nullptr);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isSelected;
    std::optional<AppImageIcon> m_icon;
};

} // namespace PaymentDialogParts
