#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace PaymentDialogParts {

// The payment dialog's large action button: rounded, its colour (the brand
// colour when none) behind a white bold caption. It is never disabled: a
// dialog shows that paying is not possible yet by the colour alone.
class PayButton : public QAbstractButton
{
    Q_OBJECT

public:
    PayButton(std::function<void()> onPressed, const QString &label,
        std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace PaymentDialogParts
