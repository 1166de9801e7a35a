#pragma once

#include "views/widgets/riyal_money_amount.h"

// An amount of money with the riyal sign on its left. The sign is black unless
// an icon colour is given; the gap between sign and number defaults to 2.
class RiyalMoneyLabelWithAmount : public RiyalMoneyAmount
{
    Q_OBJECT

public:
    struct Options
    {
        double amount = 0;
        QFont textStyle;
        QColor textColor = Qt::black;
        Qt::Alignment alignment = Qt::AlignCenter;
        QColor iconColor = Qt::black;
        double gap = 2;
        // 12 rather than 12.00 (set at nearly every use).
        bool shortForm = false;
    };

    explicit RiyalMoneyLabelWithAmount(const Options &options, QWidget *parent = nullptr);
};
