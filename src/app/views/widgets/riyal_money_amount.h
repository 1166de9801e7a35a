#pragma once

#include "views/widgets/design_font.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

// What both money labels draw: the Saudi riyal sign, a square of 75 % of the
// line height, then a gap, then the text, always in this order from left to
// right (also in Arabic). The label is exactly as high as "000.00" laid out
// in its text style, whatever its text, and as wide as its content; inside a
// wider box the content sits by the alignment.
//
// The amount's text comes from the shared money formatter: the short form
// drops needless decimals (12, 12.5, 12.25), the fixed form has two (12.00).
class RiyalMoneyAmount : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QFont textStyle;
        QColor textColor = Qt::black;
        Qt::Alignment alignment = Qt::AlignCenter;
        // None: the sign keeps its own colours.
        std::optional<QColor> iconColor;
        // Design units.
        double gap = 2;
    };

    static RiyalMoneyAmount *fromAmount(
        double amount, bool shortForm, Style style, QWidget *parent = nullptr);
    static RiyalMoneyAmount *fromLabel(const QString &label, Style style, QWidget *parent = nullptr);

    // The text an amount is shown with.
    static QString amountText(double amount, bool shortForm);

    void setAmount(double amount);
    void setLabel(const QString &label);
    void setStyle(Style style);

    QString text() const { return m_text; }
    // The height of "000.00" in the text style.
    double lineHeight() const { return m_lineHeight; }
    // Where the sign and the text are drawn, in the label's coordinates.
    QRectF signRect() const;
    QRectF textRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    RiyalMoneyAmount(std::optional<double> amount, std::optional<QString> label, bool shortForm, Style style,
        QWidget *parent);
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QFont font() const { return m_currentFont; }
    double contentWidth() const;
    double contentLeft() const;

    std::optional<double> m_amount;
    std::optional<QString> m_label;
    bool m_shortForm;
    Style m_style;
    DesignFont m_font;
    QString m_text;
    QFont m_currentFont;
    double m_lineHeight = 0;
    double m_textAdvance = 0;
};
