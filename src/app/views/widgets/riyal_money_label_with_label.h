#pragma once

#include "views/widgets/riyal_money_amount.h"

// A ready-made money text with the riyal sign on its left; the text style
// defaults to bold white 22, and the sign keeps its own colours unless an icon
// colour is given.
class RiyalMoneyLabelWithLabel : public RiyalMoneyAmount
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        std::optional<QFont> textStyle;
        QColor textColor = Qt::white;
        Qt::Alignment alignment = Qt::AlignCenter;
        std::optional<QColor> iconColor;
    };

    explicit RiyalMoneyLabelWithLabel(const Options &options, QWidget *parent = nullptr);
};
