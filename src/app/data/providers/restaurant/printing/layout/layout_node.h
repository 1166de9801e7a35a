#pragma once

#include "data/providers/restaurant/printing/layout/display_list.h"
#include "data/providers/restaurant/printing/layout/layout_types.h"

#include <QByteArray>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <stdexcept>
#include <vector>

class QPaintDevice;
class QPainter;
class QSvgRenderer;

namespace PrintLayout {

struct ShapedText;

// A layout that cannot be carried out (a flexible cell in an unbounded row, an
// image that does not decode, a page too tall to paint).
class LayoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct LayoutContext
{
    // Fonts are measured against this device: 72 dpi, so a point is a pixel.
    const QPaintDevice *metricsDevice = nullptr;
    // The SVG images parsed for this page, by their text (none: parsed each time).
    QHash<QByteArray, std::shared_ptr<QSvgRenderer>> *svgRenderers = nullptr;
    // The texts shaped for this page, by their spans, direction and room
    // (none: shaped each time).
    QHash<QByteArray, std::shared_ptr<const ShapedText>> *shapedTexts = nullptr;
};

struct PaintContext
{
    // No painter: only the display list is recorded.
    QPainter *painter = nullptr;
    // From the current local coordinates to the page.
    QTransform transform;
    double scale = 1;
    DisplayList *displayList = nullptr;
};

// The measured form of a node: its size and where its children sit.
struct LayoutFrame
{
    struct Child
    {
        QPointF offset;
        std::unique_ptr<LayoutFrame> frame;
    };

    QSizeF size;
    std::vector<Child> children;

    virtual ~LayoutFrame() = default;
    // Paints this frame with its top-left corner at origin (local coordinates).
    virtual void paint(PaintContext &context, QPointF origin) const;

protected:
    void paintChildren(PaintContext &context, QPointF origin) const;
};

// An immutable description of a piece of the page. A tree of nodes may be
// laid out any number of times, on any thread.
class LayoutNode
{
public:
    virtual ~LayoutNode() = default;
    virtual std::unique_ptr<LayoutFrame> layout(
        const Constraints &constraints, const LayoutContext &context) const = 0;
    // Above 0: a flexible cell of a row or column.
    virtual int flexFactor() const { return 0; }
    // A flexible cell that must fill its share (true) or may be smaller.
    virtual bool fillsFlexShare() const { return true; }
};

} // namespace PrintLayout
