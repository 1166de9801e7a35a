#pragma once

#include "data/providers/restaurant/printing/layout/layout_types.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace PrintLayout {

// One thing the engine painted, in page coordinates (points = pixels).
struct DisplayItem
{
    enum class Kind { Text, Box, Image, Svg, Rule };

    Kind kind = Kind::Box;
    QRectF rect;
    // Fit boxes shrink what they hold; 1 when nothing is scaled.
    double scale = 1;

    // Text: one laid-out line of a text block. The font is the one asked for
    // (size before any fit-box scaling) and the family the font system chose.
    QString text;
    QString fontFamily;
    QString resolvedFamily;
    double fontSize = 0;
    bool bold = false;
    TextDirection direction = TextDirection::RightToLeft;

    // Box: the frame's border and corner radius.
    Border border;
    double radius = 0;

    // Image and Svg: the source's own size.
    QSizeF sourceSize;
};

// What a page painted, in painting order (the first item is underneath).
class DisplayList
{
public:
    void append(DisplayItem item) { m_items.push_back(std::move(item)); }

    const std::vector<DisplayItem> &items() const { return m_items; }
    std::vector<DisplayItem> ofKind(DisplayItem::Kind kind) const;
    std::vector<DisplayItem> texts() const { return ofKind(DisplayItem::Kind::Text); }
    // The first text line equal to the text, or nullptr.
    const DisplayItem *findText(const QString &text) const;
    bool isEmpty() const { return m_items.empty(); }

private:
    std::vector<DisplayItem> m_items;
};

} // namespace PrintLayout
