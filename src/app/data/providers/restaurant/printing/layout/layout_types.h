#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <limits>
#include <optional>

// Value types of the print layout engine. Lengths are points; the page is
// painted at one pixel per point.
namespace PrintLayout {

inline constexpr double unbounded = std::numeric_limits<double>::infinity();

// Where a child sits inside the space its parent offers: x -1 left, 0 centre,
// 1 right; y -1 top, 0 middle, 1 bottom.
struct Alignment
{
    double x = 0;
    double y = 0;

    static constexpr Alignment topLeft() { return {-1, -1}; }
    static constexpr Alignment topCenter() { return {0, -1}; }
    static constexpr Alignment topRight() { return {1, -1}; }
    static constexpr Alignment centerLeft() { return {-1, 0}; }
    static constexpr Alignment center() { return {0, 0}; }
    static constexpr Alignment centerRight() { return {1, 0}; }
    static constexpr Alignment bottomLeft() { return {-1, 1}; }
    static constexpr Alignment bottomCenter() { return {0, 1}; }
    static constexpr Alignment bottomRight() { return {1, 1}; }

    friend constexpr bool operator==(const Alignment &, const Alignment &) = default;
};

enum class MainAxisAlignment { Start, Center, End, SpaceBetween };
enum class CrossAxisAlignment { Start, Center, End };
// Min: as small as the children; Max: all the room the parent offers.
enum class MainAxisSize { Min, Max };
enum class TextDirection { LeftToRight, RightToLeft };

struct EdgeInsets
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    static constexpr EdgeInsets symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
    constexpr EdgeInsets operator+(const EdgeInsets &o) const
    {
        return {left + o.left, top + o.top, right + o.right, bottom + o.bottom};
    }
    friend constexpr bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};

struct BorderSide
{
    double width = 0;
    QColor color = Qt::black;

    friend bool operator==(const BorderSide &, const BorderSide &) = default;
};

struct Border
{
    BorderSide left;
    BorderSide top;
    BorderSide right;
    BorderSide bottom;

    static Border all(double width, QColor color = Qt::black)
    {
        const BorderSide side {width, color};
        return {side, side, side, side};
    }
    EdgeInsets insets() const { return {left.width, top.width, right.width, bottom.width}; }
    bool isUniform() const { return left == top && top == right && right == bottom; }
    bool isEmpty() const
    {
        return left.width <= 0 && top.width <= 0 && right.width <= 0 && bottom.width <= 0;
    }
    friend bool operator==(const Border &, const Border &) = default;
};

// One style for a run of text.
struct TextStyle
{
    TextStyle(double size = 36, bool isBold = false)
        : fontSize(size)
        , bold(isBold)
    { }

    // Empty: the receipt family (Vazirmatn).
    QString family;
    double fontSize = 36;
    bool bold = false;
    QColor color = Qt::black;
};

// The room a parent offers a child: the child picks a size within it.
struct Constraints
{
    double minWidth = 0;
    double maxWidth = unbounded;
    double minHeight = 0;
    double maxHeight = unbounded;

    static Constraints tight(QSizeF size)
    {
        return {size.width(), size.width(), size.height(), size.height()};
    }
    static Constraints loose(QSizeF size) { return {0, size.width(), 0, size.height()}; }

    bool hasBoundedWidth() const { return maxWidth < unbounded; }
    bool hasBoundedHeight() const { return maxHeight < unbounded; }
    bool isTight() const { return minWidth >= maxWidth && minHeight >= maxHeight; }

    Constraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
    Constraints deflated(const EdgeInsets &insets) const;
    // These constraints kept inside the parent's.
    Constraints enforcedBy(const Constraints &parent) const;
    // Width and/or height fixed, within these constraints.
    Constraints tightenedTo(std::optional<double> width, std::optional<double> height) const;

    double constrainWidth(double width) const;
    double constrainHeight(double height) const;
    QSizeF constrain(QSizeF size) const
    {
        return {constrainWidth(size.width()), constrainHeight(size.height())};
    }
    QSizeF constrainKeepingAspect(QSizeF size) const;
    QSizeF smallest() const { return constrain({0, 0}); }
};

} // namespace PrintLayout
