#pragma once

#include "data/providers/restaurant/printing/layout/layout_types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The building blocks of a printed page. A template composes elements into one
// column, wraps it in a PrintDocument and hands it to PageRenderer. Elements
// are immutable and may be shared between documents and threads.
//
// Layout follows box constraints: a parent offers each child a range of sizes,
// the child picks one, the parent places it. Rows run left to right.
namespace PrintLayout {

class LayoutNode;
using Element = std::shared_ptr<const LayoutNode>;

struct FlexOptions
{
    FlexOptions(MainAxisAlignment main = MainAxisAlignment::Start,
        CrossAxisAlignment cross = CrossAxisAlignment::Center, MainAxisSize size = MainAxisSize::Max)
        : mainAxisAlignment(main)
        , crossAxisAlignment(cross)
        , mainAxisSize(size)
    { }
    FlexOptions(CrossAxisAlignment cross)
        : crossAxisAlignment(cross)
    { }

    FlexOptions withMain(MainAxisAlignment value) const
    {
        auto o = *this;
        o.mainAxisAlignment = value;
        return o;
    }
    FlexOptions withCross(CrossAxisAlignment value) const
    {
        auto o = *this;
        o.crossAxisAlignment = value;
        return o;
    }
    FlexOptions withSize(MainAxisSize value) const
    {
        auto o = *this;
        o.mainAxisSize = value;
        return o;
    }

    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::Start;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::Center;
    MainAxisSize mainAxisSize = MainAxisSize::Max;
};

// Children from top to bottom. Each child may be as tall as it likes and at
// most as wide as the column; flexible children share the height left over
// (which must then be bounded).
Element column(std::vector<Element> children, FlexOptions options = {});
// Children from left to right; flexible children share the width left over
// (which must then be bounded). Other children get unbounded width.
Element row(std::vector<Element> children, FlexOptions options = {});

// A flexible cell of a row or column: takes flex / (sum of flexes) of the
// space the fixed children leave. `expanded` fills its share exactly,
// `flexible` may stay smaller.
Element expanded(Element child, int flex = 1);
Element flexible(Element child, int flex = 1);

// A box of a fixed width and/or height (an absent side follows the child, or
// is 0 without one).
Element sizedBox(std::optional<double> width, std::optional<double> height, Element child = {});
Element padding(EdgeInsets insets, Element child);
// Places the child inside all the room it is offered; on an unbounded side the
// box is as large as the child.
Element align(Alignment alignment, Element child);
// Shrinks the child (laid out without limits) to fit the room offered, never
// enlarges it.
Element fitBox(Element child, Alignment alignment = Alignment::center());
// Children painted in order, the first underneath; as large as the largest.
Element stack(std::vector<Element> children, Alignment alignment = Alignment::topLeft());

struct FrameOptions
{
    FrameOptions withBorder(Border value) const
    {
        auto o = *this;
        o.border = value;
        return o;
    }
    FrameOptions withRadius(double value) const
    {
        auto o = *this;
        o.radius = value;
        return o;
    }
    FrameOptions withPadding(EdgeInsets value) const
    {
        auto o = *this;
        o.padding = value;
        return o;
    }
    FrameOptions withMinWidth(double value) const
    {
        auto o = *this;
        o.minWidth = value;
        return o;
    }
    FrameOptions withMaxWidth(double value) const
    {
        auto o = *this;
        o.maxWidth = value;
        return o;
    }
    FrameOptions withMinHeight(double value) const
    {
        auto o = *this;
        o.minHeight = value;
        return o;
    }
    FrameOptions withMaxHeight(double value) const
    {
        auto o = *this;
        o.maxHeight = value;
        return o;
    }
    FrameOptions withAlignment(Alignment value) const
    {
        auto o = *this;
        o.alignment = value;
        return o;
    }

    Border border;
    double radius = 0;
    EdgeInsets padding;
    double minWidth = 0;
    double maxWidth = unbounded;
    double minHeight = 0;
    double maxHeight = unbounded;
    // Set: the child is laid out loosely and placed inside the frame.
    std::optional<Alignment> alignment;
};
// A box with border sides, rounded corners (uniform borders only), padding
// inside the border and size limits.
Element framedBox(Element child, FrameOptions options);

struct ImageOptions
{
    ImageOptions(std::optional<double> fixedWidth = std::nullopt,
        std::optional<double> fixedHeight = std::nullopt, Alignment placement = Alignment::center())
        : width(fixedWidth)
        , height(fixedHeight)
        , alignment(placement)
    { }

    std::optional<double> width;
    std::optional<double> height;
    Alignment alignment = Alignment::center();
};
// A raster image (PNG or any format Qt reads), scaled to "contain" inside its
// box. Its natural size is its pixel size in points.
Element rasterImage(QByteArray encoded, ImageOptions options = {});
Element rasterImage(QImage image, ImageOptions options = {});
// An SVG image, scaled to "contain"; its natural size is the SVG's own size.
Element svgImage(QByteArray svg, ImageOptions options = {});

// A horizontal rule of the thickness, centred in a band of the height, across
// the width offered.
Element horizontalRule(double height, double thickness, QColor color = Qt::black);

struct TextSpan
{
    QString text;
    TextStyle style;
};
// Text laid out with a base direction (shaped, bidirectional, wrapped at the
// width offered). The block is as wide as its widest line; lines sit at the
// start side of the base direction.
Element text(QString text, TextStyle style = {}, TextDirection direction = TextDirection::RightToLeft);
Element richText(std::vector<TextSpan> spans, TextDirection direction = TextDirection::RightToLeft);

} // namespace PrintLayout
