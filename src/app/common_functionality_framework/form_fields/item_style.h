#pragma once

#include <QColor>
#include <QFont>

#include <optional>

// How a drop-down shows one text: its font (at the current scale) and colour,
// its alignment in its box (Qt::AlignLeft is the start side and mirrors) and
// an optional fill.
struct ItemStyle
{
    std::optional<QFont> textStyle;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QColor> backgroundColor;
};
