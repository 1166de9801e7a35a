/*
 * Measures a tree of elements into a tree of placed frames, which then paints itself. The factory
 * functions at the end build the nodes; a node's layout() takes constraints from its parent, lays
 * out its children under constraints of its own and returns a frame whose children carry offsets
 * relative to it. Painting walks the frames from an origin, adds borders, images, rules and text
 * lines to the context's display list, and draws pixels when a painter is present. Nodes stay
 * unchanged during layout, so parsed SVGs and shaped texts are shared through tables in the
 * LayoutContext.
 */
#include "data/providers/restaurant/printing/layout/print_layout.h"

#include "data/providers/restaurant/printing/layout/layout_node.h"
#include "data/providers/restaurant/printing/layout/print_fonts.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace PrintLayout {

// A plain frame draws nothing of its own; it exists to place its children.
void LayoutFrame::paint(PaintContext &context, QPointF origin) const
{
    paintChildren(context, origin);
}

// Children paint in list order, so a later one covers an earlier one where they overlap.
void LayoutFrame::paintChildren(PaintContext &context, QPointF origin) const
{
    for (const auto &child : children) {
        child.frame->paint(context, origin + child.offset);
    }
}

namespace {

// Where a child of the given size sits inside a box, by alignment.
QPointF alignedOffset(Alignment alignment, QSizeF box, QSizeF child)
{
    // Maps -1, 0 and 1 to start, centre and end. A child 40 wide in a box of 100 lands at x 0, 30
    // or 60. A child larger than the box gets a negative offset, so when centred it sticks out
    // equally on both sides.
    return {(box.width() - child.width()) / 2 * (1 + alignment.x),
        (box.height() - child.height()) / 2 * (1 + alignment.y)};
}

// A rectangle of the aspect ratio of `source` inside `box`, as large as fits.
QRectF containRect(QSizeF source, QSizeF box, Alignment alignment)
{
    // An empty source has no aspect ratio and would divide by zero below; callers get an empty
    // rectangle and skip drawing.
    if (source.width() <= 0 || source.height() <= 0) {
        return {};
    }
    // The tighter axis decides. A 200 x 100 source in a 100 x 100 box gives min(0.5, 1) = 0.5, so
    // it becomes 100 x 50 and, centred, starts at y 25.
    const double scale = std::min(box.width() / source.width(), box.height() / source.height());
    const QSizeF fitted = source * scale;
    return {alignedOffset(alignment, box, fitted), fitted};
}

std::unique_ptr<LayoutFrame> layoutOrEmpty(
    const Element &child, const Constraints &constraints, const LayoutContext &context)
{
    if (child) {
        return child->layout(constraints, context);
    }
    auto frame = std::make_unique<LayoutFrame>();
    frame->size = constraints.smallest();
    return frame;
}

// Puts one child frame inside a parent frame. The size is the parent's own and is taken as given,
// so callers constrain it first.
std::unique_ptr<LayoutFrame> wrap(QSizeF size, QPointF offset, std::unique_ptr<LayoutFrame> child)
{
    auto frame = std::make_unique<LayoutFrame>();
    frame->size = size;
    frame->children.push_back({offset, std::move(child)});
    return frame;
}

// ---- Flex (row and column) ----

class FlexNode final : public LayoutNode
{
public:
    // Null children are dropped here so that layout() can dereference each entry, and so that they
    // do not count as cells when space is spread between children.
    FlexNode(bool vertical, std::vector<Element> children, FlexOptions options)
        : m_vertical(vertical)
        , m_children(std::move(children))
        , m_options(options)
    {
        std::erase(m_children, nullptr);
    }

    // Works in two passes along the main axis (vertical for a column, horizontal for a row):
    // children without a flex factor are measured first, then the flexible ones divide what is
    // left. With 550 available, 150 used by fixed children and factors 1 and 3, the shares are 100
    // and 300. Afterwards the frame's size is settled and the children are placed in list order.
    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        const double maxMain = m_vertical ? c.maxHeight : c.maxWidth;
        const double minMain = m_vertical ? c.minHeight : c.minWidth;
        const double maxCross = m_vertical ? c.maxWidth : c.maxHeight;
        const double minCross = m_vertical ? c.minWidth : c.minHeight;

        std::vector<std::unique_ptr<LayoutFrame>> frames(m_children.size());
        double allocated = 0;
        double crossSize = 0;
        int totalFlex = 0;
        // Fixed children get no limit along the main axis, so they may overflow it, and a flexible
        // cell nested in one along the same axis has nothing to divide and throws. Their cross
        // minimum is 0, so they are not stretched.
        const Constraints fixedChild
            = m_vertical ? Constraints {0, maxCross, 0, unbounded} : Constraints {0, unbounded, 0, maxCross};
        for (size_t i = 0; i < m_children.size(); ++i) {
            const int flex = m_children[i]->flexFactor();
            if (flex > 0) {
                totalFlex += flex;
                continue;
            }
            frames[i] = m_children[i]->layout(fixedChild, context);
            allocated += mainOf(frames[i]->size);
            crossSize = std::max(crossSize, crossOf(frames[i]->size));
        }
        if (totalFlex > 0) {
            // Without a limit there is no free space to share out, so this is an error rather than
            // a guess.
            if (!(maxMain < unbounded)) {
                throw LayoutError(m_vertical ? "a flexible cell in a column of unbounded height"
                                             : "a flexible cell in a row of unbounded width");
            }
            // Held at 0 when the fixed children already overflow, which keeps the shares from
            // turning negative.
            const double freeSpace = std::max(0.0, maxMain - allocated);
            for (size_t i = 0; i < m_children.size(); ++i) {
                const int flex = m_children[i]->flexFactor();
                if (flex <= 0) {
                    continue;
                }
                // freeSpace is settled before this loop. A cell that uses less than its share
                // therefore does not enlarge the others; what it leaves over goes to the main axis
                // alignment below.
                const double share = freeSpace * flex / totalFlex;
                // A filling cell gets equal minimum and maximum and must take its whole share;
                // otherwise the share is just an upper limit.
                const double minShare = m_children[i]->fillsFlexShare() ? share : 0;
                const Constraints cell = m_vertical ? Constraints {0, maxCross, minShare, share}
                                                    : Constraints {minShare, share, 0, maxCross};
                frames[i] = m_children[i]->layout(cell, context);
                allocated += mainOf(frames[i]->size);
                crossSize = std::max(crossSize, crossOf(frames[i]->size));
            }
        }

        double mainSize = allocated;
        if (m_options.mainAxisSize == MainAxisSize::Max && maxMain < unbounded) {
            mainSize = maxMain;
        }
        // The upper bound is raised to the minimum where needed because std::clamp requires its
        // bounds in order.
        mainSize = std::clamp(mainSize, minMain, std::max(minMain, maxMain));
        crossSize = std::clamp(crossSize, minCross, std::max(minCross, maxCross));

        // Zero when the children overflow: with 600 allocated in a room of 550 they are packed
        // from the start and the last ones pass the edge.
        const double remaining = std::max(0.0, mainSize - allocated);
        double position = 0;
        double between = 0;
        switch (m_options.mainAxisAlignment) {
        case MainAxisAlignment::Start: break;
        case MainAxisAlignment::Center: position = remaining / 2; break;
        case MainAxisAlignment::End: position = remaining; break;
        case MainAxisAlignment::SpaceBetween:
            // Three children with 100 to spare get gaps of 50. A single child has no gap to fill
            // and stays at the start; the test also keeps the divisor above zero.
            between = frames.size() > 1 ? remaining / double(frames.size() - 1) : 0;
            break;
        }

        auto frame = std::make_unique<LayoutFrame>();
        frame->size = m_vertical ? QSizeF(crossSize, mainSize) : QSizeF(mainSize, crossSize);
        // Every slot holds a frame by now: the first pass filled those without a flex factor, the
        // second the rest.
        for (auto &child : frames) {
            const double childCross = crossOf(child->size);
            double crossPosition = 0;
            switch (m_options.crossAxisAlignment) {
            case CrossAxisAlignment::Start: break;
            case CrossAxisAlignment::Center: crossPosition = (crossSize - childCross) / 2; break;
            case CrossAxisAlignment::End: crossPosition = crossSize - childCross; break;
            }
            // The child's sizes are read before it is moved into the frame, because its pointer in
            // this vector is null afterwards. The same goes for the advance of position.
            const QPointF offset
                = m_vertical ? QPointF(crossPosition, position) : QPointF(position, crossPosition);
            position += mainOf(child->size) + between;
            frame->children.push_back({offset, std::move(child)});
        }
        return frame;
    }

private:
    // These two hide the direction, so the layout code above is written once for rows and columns.
    double mainOf(QSizeF size) const { return m_vertical ? size.height() : size.width(); }
    double crossOf(QSizeF size) const { return m_vertical ? size.width() : size.height(); }

    bool m_vertical;
    std::vector<Element> m_children;
    FlexOptions m_options;
};

// Carries a flex factor for its child and otherwise passes constraints and size straight through.
// FlexNode asks its direct children for the factor, so this node has to sit directly in the row or
// column it takes space from.
class FlexibleNode final : public LayoutNode
{
public:
    FlexibleNode(Element child, int flex, bool fill)
        : m_child(std::move(child))
        , m_flex(flex)
        , m_fill(fill)
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        auto child = layoutOrEmpty(m_child, c, context);
        // Copied before the call below, where the order in which arguments are evaluated is not
        // fixed and child may already have been moved from.
        const QSizeF size = child->size;
        return wrap(size, {}, std::move(child));
    }
    int flexFactor() const override { return m_flex; }
    bool fillsFlexShare() const override { return m_fill; }

private:
    Element m_child;
    int m_flex;
    bool m_fill;
};

// ---- Boxes ----

class SizedBoxNode final : public LayoutNode
{
public:
    SizedBoxNode(std::optional<double> width, std::optional<double> height, Element child)
        : m_width(width)
        , m_height(height)
        , m_child(std::move(child))
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        const Constraints inner = c.tightenedTo(m_width, m_height);
        // A box without a child serves as a gap: it takes the smallest size the tightened
        // constraints allow.
        if (!m_child) {
            auto frame = std::make_unique<LayoutFrame>();
            frame->size = inner.smallest();
            return frame;
        }
        auto child = m_child->layout(inner, context);
        // The frame reports the constrained size even when the child came back with another one,
        // so neighbours are placed by the box and not by its content.
        const QSizeF size = inner.constrain(child->size);
        return wrap(size, {}, std::move(child));
    }

private:
    std::optional<double> m_width;
    std::optional<double> m_height;
    Element m_child;
};

// Measures the child in the room less the insets, then adds them back. With 10 on the left and
// right, a child 200 wide gives a box 220 wide with the child at x 10, unless the outer
// constraints say otherwise.
class PaddingNode final : public LayoutNode
{
public:
    PaddingNode(EdgeInsets insets, Element child)
        : m_insets(insets)
        , m_child(std::move(child))
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        auto child = layoutOrEmpty(m_child, c.deflated(m_insets), context);
        const QSizeF size = c.constrain(child->size + QSizeF(m_insets.horizontal(), m_insets.vertical()));
        return wrap(size, {m_insets.left, m_insets.top}, std::move(child));
    }

private:
    EdgeInsets m_insets;
    Element m_child;
};

// Takes the full room on an axis that has a limit and the child's size on one that has none. In a
// width of 300 and an unlimited height, a centred child of 100 x 20 gives a 300 x 20 box with the
// child at x 100.
class AlignNode final : public LayoutNode
{
public:
    AlignNode(Alignment alignment, Element child)
        : m_alignment(alignment)
        , m_child(std::move(child))
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        // Loosened so that the child may stay smaller than a required minimum; otherwise there
        // would be no spare room to align it in.
        auto child = layoutOrEmpty(m_child, c.loosened(), context);
        const QSizeF size = c.constrain({c.hasBoundedWidth() ? c.maxWidth : child->size.width(),
            c.hasBoundedHeight() ? c.maxHeight : child->size.height()});
        const QPointF offset = alignedOffset(m_alignment, size, child->size);
        return wrap(size, offset, std::move(child));
    }

private:
    Alignment m_alignment;
    Element m_child;
};

// Paints its children at a reduced size by changing the context's transform. Their own sizes and
// offsets stay in unscaled units, so nothing inside has to know about the scaling.
class ScaledFrame final : public LayoutFrame
{
public:
    double scale = 1;

    void paint(PaintContext &context, QPointF origin) const override
    {
        const QTransform saved = context.transform;
        const double savedScale = context.scale;
        for (const auto &child : children) {
            const QPointF at = origin + child.offset;
            // Qt applies the leftmost factor first: scale, then move, then the transform already
            // in force. At scale 0.5 and position (100, 40), the child's point (20, 10) goes to
            // (110, 45) before the saved transform. The translation carries the position, so the
            // child is painted from a zero origin.
            context.transform
                = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(at.x(), at.y()) * saved;
            // Scales multiply through nested boxes, 0.5 inside 0.5 giving 0.25, and each display
            // item records the result.
            context.scale = savedScale * scale;
            child.frame->paint(context, {});
        }
        // Put back so that siblings painted after this frame do not inherit the scaling.
        context.transform = saved;
        context.scale = savedScale;
    }
};

// Shrinks a child that is too large for its room. The child is measured under default constraints
// instead of the room's, and the difference is made up by the scale at paint time.
class FitBoxNode final : public LayoutNode
{
public:
    FitBoxNode(Element child, Alignment alignment)
        : m_child(std::move(child))
        , m_alignment(alignment)
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        auto child = layoutOrEmpty(m_child, Constraints {}, context);
        const QSizeF natural = child->size;
        const QSizeF size = c.constrain(c.loosened().constrainKeepingAspect(natural));
        double scale = 1;
        if (natural.width() > 0 && natural.height() > 0) {
            // Capped at 1, so a small child is not enlarged. A natural size of 400 x 100 in a
            // frame of 200 x 60 gives min(1, 0.5, 0.6) = 0.5: the child takes 200 x 50 and,
            // centred, starts at y 5. An empty child skips the division and keeps scale 1.
            scale = std::min({1.0, size.width() / natural.width(), size.height() / natural.height()});
        }
        auto frame = std::make_unique<ScaledFrame>();
        frame->size = size;
        frame->scale = scale;
        const QPointF offset = alignedOffset(m_alignment, size, natural * scale);
        frame->children.push_back({offset, std::move(child)});
        return frame;
    }

private:
    Element m_child;
    Alignment m_alignment;
};

// Lays its children over one another, the last on top. The box covers the largest width and the
// largest height separately: children of 100 x 20 and 40 x 60 give 100 x 60 before the constraints
// apply.
class StackNode final : public LayoutNode
{
public:
    StackNode(std::vector<Element> children, Alignment alignment)
        : m_children(std::move(children))
        , m_alignment(alignment)
    {
        std::erase(m_children, nullptr);
    }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        std::vector<std::unique_ptr<LayoutFrame>> frames;
        QSizeF largest(0, 0);
        for (const auto &child : m_children) {
            frames.push_back(child->layout(c.loosened(), context));
            largest = largest.expandedTo(frames.back()->size);
        }
        auto frame = std::make_unique<LayoutFrame>();
        frame->size = c.constrain(largest);
        // A second loop, because offsets depend on the final size, which is known once all the
        // children are measured.
        for (auto &child : frames) {
            const QPointF offset = alignedOffset(m_alignment, frame->size, child->size);
            frame->children.push_back({offset, std::move(child)});
        }
        return frame;
    }

private:
    std::vector<Element> m_children;
    Alignment m_alignment;
};

// Draws a border around its content. The border comes first, so children that reach into it paint
// over it.
class FramedFrame final : public LayoutFrame
{
public:
    Border border;
    double radius = 0;

    void paint(PaintContext &context, QPointF origin) const override
    {
        if (!border.isEmpty()) {
            DisplayItem item;
            item.kind = DisplayItem::Kind::Box;
            // The rectangle is recorded after the transform, while border widths and radius stay
            // in the frame's own units; a reader of the display list needs the item's scale to
            // relate the two.
            item.rect = context.transform.mapRect(QRectF(origin, size));
            item.scale = context.scale;
            item.border = border;
            item.radius = radius;
            context.displayList->append(std::move(item));
            // The item above is added with or without a painter, so a layout without pixels gives
            // the same list.
            if (context.painter) {
                paintBorder(*context.painter, context.transform, QRectF(origin, size));
            }
        }
        paintChildren(context, origin);
    }

private:
    void paintBorder(QPainter &painter, const QTransform &transform, QRectF box) const
    {
        // Set again before drawing because the painter is shared and a frame painted earlier may
        // have left another transform on it.
        painter.setWorldTransform(transform);
        // A ring has one width and one colour, so it needs equal sides; the top side then speaks
        // for all four. A border with differing sides is drawn with square corners even when a
        // radius is set.
        if (radius > 0 && border.isUniform()) {
            const double w = border.top.width;
            QPainterPath outer;
            outer.addRoundedRect(box, radius, radius);
            QPainterPath inner;
            // The inner curve follows the outer at the border's width: radius 8 and width 2 leave
            // 6. A border wider than the radius gets square inner corners.
            const double innerRadius = std::max(0.0, radius - w);
            inner.addRoundedRect(box.adjusted(w, w, -w, -w), innerRadius, innerRadius);
            painter.fillPath(outer.subtracted(inner), border.top.color);
            return;
        }
        // Square corners: each side a band along its edge.
        const auto side = [&](const BorderSide &s, QRectF band) {
            if (s.width > 0) {
                painter.fillRect(band, s.color);
            }
        };
        side(border.top, {box.left(), box.top(), box.width(), border.top.width});
        side(border.bottom,
            {box.left(), box.bottom() - border.bottom.width, box.width(), border.bottom.width});
        // The bands overlap at the corners. Left and right are drawn last, so their colours win
        // there.
        side(border.left, {box.left(), box.top(), border.left.width, box.height()});
        side(border.right, {box.right() - border.right.width, box.top(), border.right.width, box.height()});
    }
};

// Combines size limits, border, padding and optional alignment in one box. The child is laid out
// in the room left inside border and padding.
class FramedBoxNode final : public LayoutNode
{
public:
    FramedBoxNode(Element child, FrameOptions options)
        : m_child(std::move(child))
        , m_options(options)
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        const Constraints own
            = Constraints {m_options.minWidth, m_options.maxWidth, m_options.minHeight, m_options.maxHeight}
                  .enforcedBy(c);
        // Border and padding both take room from the content: a border of 1 and padding of 8 on
        // each side put the child at (9, 9) and make the box 18 larger than it each way.
        const EdgeInsets insets = m_options.border.insets() + m_options.padding;
        const Constraints inner = own.deflated(insets);
        std::unique_ptr<LayoutFrame> child;
        if (m_options.alignment) {
            // With an alignment the content fills a limited room, as AlignNode does; without one
            // the box closes around the child. A temporary node is enough, since the frame it
            // returns keeps no reference to it.
            child = AlignNode(*m_options.alignment, m_child).layout(inner, context);
        } else {
            child = layoutOrEmpty(m_child, inner, context);
        }
        auto frame = std::make_unique<FramedFrame>();
        frame->size = own.constrain(child->size + QSizeF(insets.horizontal(), insets.vertical()));
        frame->border = m_options.border;
        frame->radius = m_options.radius;
        frame->children.push_back({{insets.left, insets.top}, std::move(child)});
        return frame;
    }

private:
    Element m_child;
    FrameOptions m_options;
};

// ---- Images ----

class RasterImageFrame final : public LayoutFrame
{
public:
    QImage image;
    QRectF target;

    void paint(PaintContext &context, QPointF origin) const override
    {
        const QRectF at = target.translated(origin);
        DisplayItem item;
        item.kind = DisplayItem::Kind::Image;
        item.rect = context.transform.mapRect(at);
        item.scale = context.scale;
        item.sourceSize = image.size();
        context.displayList->append(std::move(item));
        if (context.painter && !at.isEmpty()) {
            context.painter->setWorldTransform(context.transform);
            context.painter->drawImage(at, image);
        }
    }
};

// Holds either encoded bytes or a ready image, depending on the factory used. Bytes are decoded in
// layout(), and a failure there stops the layout with an exception instead of leaving a gap.
class RasterImageNode final : public LayoutNode
{
public:
    RasterImageNode(QByteArray encoded, QImage image, ImageOptions options)
        : m_encoded(std::move(encoded))
        , m_image(std::move(image))
        , m_options(options)
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &) const override
    {
        // A local copy, since layout() is const: the decoded image goes to the frame and is not
        // kept on the node, so another layout decodes the bytes again.
        QImage image = m_image;
        if (image.isNull() && !m_encoded.isEmpty()) {
            image = QImage::fromData(m_encoded);
        }
        if (image.isNull()) {
            throw LayoutError("an image that cannot be decoded");
        }
        auto frame = std::make_unique<RasterImageFrame>();
        // The frame's size and the drawn area are separate: when width and height are both fixed
        // to another aspect ratio, the image is fitted inside and placed by the alignment, not
        // stretched.
        frame->size = c.tightenedTo(m_options.width, m_options.height).constrainKeepingAspect(image.size());
        frame->target = containRect(image.size(), frame->size, m_options.alignment);
        frame->image = std::move(image);
        return frame;
    }

private:
    QByteArray m_encoded;
    QImage m_image;
    ImageOptions m_options;
};

class SvgImageFrame final : public LayoutFrame
{
public:
    // Shared, because frames showing the same SVG on a page can hold one renderer between them.
    std::shared_ptr<QSvgRenderer> renderer;
    QSizeF sourceSize;
    QRectF target;

    void paint(PaintContext &context, QPointF origin) const override
    {
        const QRectF at = target.translated(origin);
        DisplayItem item;
        item.kind = DisplayItem::Kind::Svg;
        item.rect = context.transform.mapRect(at);
        item.scale = context.scale;
        item.sourceSize = sourceSize;
        context.displayList->append(std::move(item));
        if (context.painter && !at.isEmpty()) {
            context.painter->setWorldTransform(context.transform);
            renderer->render(context.painter, at);
        }
    }
};

// The same few images (the currency sign beside every amount) come back all
// over a page: each is parsed once per page and drawn as before.
std::shared_ptr<QSvgRenderer> parsedSvg(const QByteArray &svg, const LayoutContext &context)
{
    // Without a table in the context the renderer belongs to this one image.
    if (!context.svgRenderers) {
        return std::make_shared<QSvgRenderer>(svg);
    }
    auto &parsed = *context.svgRenderers;
    // The key is the SVG's full content, so separate elements with equal bytes find the same
    // renderer.
    if (const auto found = parsed.constFind(svg); found != parsed.constEnd()) {
        return *found;
    }
    auto renderer = std::make_shared<QSvgRenderer>(svg);
    // Stored before its validity is known; layout() checks it on each use, so unreadable content
    // throws for a cached renderer too.
    parsed.insert(svg, renderer);
    return renderer;
}

class SvgImageNode final : public LayoutNode
{
public:
    SvgImageNode(QByteArray svg, ImageOptions options)
        : m_svg(std::move(svg))
        , m_options(options)
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        std::shared_ptr<QSvgRenderer> renderer = parsedSvg(m_svg, context);
        if (!renderer->isValid()) {
            throw LayoutError("an SVG image that cannot be read");
        }
        QSizeF source = renderer->viewBoxF().size();
        // The view box gives the aspect ratio; a file without a usable one falls back to the
        // renderer's default size.
        if (source.isEmpty()) {
            source = renderer->defaultSize();
        }
        auto frame = std::make_unique<SvgImageFrame>();
        frame->size = c.tightenedTo(m_options.width, m_options.height).constrainKeepingAspect(source);
        frame->target = containRect(source, frame->size, m_options.alignment);
        frame->sourceSize = source;
        frame->renderer = std::move(renderer);
        return frame;
    }

private:
    QByteArray m_svg;
    ImageOptions m_options;
};

// ---- Rule ----

class RuleFrame final : public LayoutFrame
{
public:
    double thickness = 1;
    QColor color;

    void paint(PaintContext &context, QPointF origin) const override
    {
        // The line is centred in the frame's height: a height of 10 and thickness of 2 leave 4
        // above and below.
        const QRectF line(origin.x(), origin.y() + (size.height() - thickness) / 2, size.width(), thickness);
        DisplayItem item;
        item.kind = DisplayItem::Kind::Rule;
        item.rect = context.transform.mapRect(line);
        item.scale = context.scale;
        context.displayList->append(std::move(item));
        if (context.painter && !line.isEmpty()) {
            context.painter->setWorldTransform(context.transform);
            context.painter->fillRect(line, color);
        }
    }
};

class RuleNode final : public LayoutNode
{
public:
    RuleNode(double height, double thickness, QColor color)
        : m_height(height)
        , m_thickness(thickness)
        , m_color(color)
    { }

    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &) const override
    {
        auto frame = std::make_unique<RuleFrame>();
        // Spans a limited width. Where the width has no limit, as for a fixed child of a row, it
        // falls to the minimum, possibly 0, and no line is drawn; there the rule needs a sized or
        // expanded cell.
        frame->size = c.constrain({c.hasBoundedWidth() ? c.maxWidth : 0, m_height});
        // Capped so that the line does not stick out of a frame that was squeezed below its
        // thickness.
        frame->thickness = std::min(m_thickness, frame->size.height());
        frame->color = m_color;
        return frame;
    }

private:
    double m_height;
    double m_thickness;
    QColor m_color;
};

// ---- Text ----

QFont fontFor(const TextStyle &style)
{
    QFont font(style.family.isEmpty() ? PrintFonts::receiptFamily() : style.family);
    // Qt accepts only point sizes above zero, so zero or less becomes 1.
    font.setPointSizeF(style.fontSize > 0 ? style.fontSize : 1);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // Unhinted outlines scale linearly with the size, as on paper.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace

// A text broken into lines and shaped for one room, its lines placed.
struct ShapedText
{
    // Owned here and treated as read-only once shaping is done, since several frames may draw from
    // it.
    std::unique_ptr<QTextLayout> textLayout;
    QSizeF size;
    // The family the font system actually chose, which can differ from the one asked for.
    QString resolvedFamily;
};

namespace {

class TextFrame final : public LayoutFrame
{
public:
    // Shared by the frames of the same text in the same room on a page:
    // shaping gives the same lines each time, and drawing changes nothing.
    std::shared_ptr<const ShapedText> shaped;
    // Points into shaped and stays valid as long as this frame holds it.
    const QTextLayout *textLayout = nullptr;
    TextStyle style;
    QString resolvedFamily;
    TextDirection direction = TextDirection::RightToLeft;

    // Adds one display item per line, measured by the line's natural width and not by the frame's.
    // Family, size and weight come from a single style, so a text of several spans is described by
    // its first span.
    void paint(PaintContext &context, QPointF origin) const override
    {
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            DisplayItem item;
            item.kind = DisplayItem::Kind::Text;
            item.rect = context.transform.mapRect(
                QRectF(origin + line.position(), QSizeF(line.naturalTextWidth(), line.height())));
            item.scale = context.scale;
            item.text = textLayout->text().mid(line.textStart(), line.textLength());
            item.fontFamily = style.family.isEmpty() ? PrintFonts::receiptFamily() : style.family;
            item.resolvedFamily = resolvedFamily;
            item.fontSize = style.fontSize;
            item.bold = style.bold;
            item.direction = direction;
            context.displayList->append(std::move(item));
        }
        if (context.painter) {
            context.painter->setWorldTransform(context.transform);
            // Colours text that has no format of its own; in a text of several spans each range
            // brings its own foreground.
            context.painter->setPen(style.color);
            textLayout->draw(context.painter, origin);
        }
    }
};

class TextNode final : public LayoutNode
{
public:
    TextNode(std::vector<TextSpan> spans, TextDirection direction)
        : m_spans(std::move(spans))
        , m_direction(direction)
    {
        // layout() and shape() read the first span without checking, so an empty list becomes one
        // empty span.
        if (m_spans.empty()) {
            m_spans.push_back({});
        }
    }

    // Looks the text up by its key when the context has a table, and shapes it on a miss. Equal
    // text in equal room then shares one result, while style and direction are still set on each
    // frame.
    std::unique_ptr<LayoutFrame> layout(const Constraints &c, const LayoutContext &context) const override
    {
        std::shared_ptr<const ShapedText> shaped;
        QByteArray key;
        if (context.shapedTexts) {
            key = cacheKey(c);
            shaped = context.shapedTexts->value(key);
        }
        if (!shaped) {
            shaped = shape(c, context);
            if (context.shapedTexts) {
                context.shapedTexts->insert(key, shaped);
            }
        }
        auto frame = std::make_unique<TextFrame>();
        frame->size = shaped->size;
        // Taken before shaped is moved into the frame below; the local pointer is null after that.
        frame->textLayout = shaped->textLayout.get();
        frame->resolvedFamily = shaped->resolvedFamily;
        frame->shaped = std::move(shaped);
        frame->style = m_spans.front().style;
        frame->direction = m_direction;
        return frame;
    }

private:
    // Everything the shaping reads: the room, the direction and each span,
    // as raw bytes.
    QByteArray cacheKey(const Constraints &c) const
    {
        QByteArray key;
        const auto raw = [&key](const auto &value) {
            key.append(reinterpret_cast<const char *>(&value), sizeof(value));
        };
        const auto text = [&key, &raw](const QString &value) {
            // The length goes first so that adjoining fields cannot run together and make two
            // different inputs produce the same bytes.
            raw(value.size());
            key.append(reinterpret_cast<const char *>(value.constData()), value.size() * 2);
        };
        raw(m_direction);
        raw(c.minWidth);
        raw(c.maxWidth);
        raw(c.minHeight);
        raw(c.maxHeight);
        for (const auto &span : m_spans) {
            text(span.style.family);
            raw(span.style.fontSize);
            raw(span.style.bold);
            // Colour belongs in the key because a text of several spans carries it in the shaped
            // layout's formats.
            raw(span.style.color.rgba64());
            text(span.text);
        }
        return key;
    }

    // Joins the spans into one string, lets Qt break it into lines stacked from y 0, then shifts
    // each line sideways once the widest is known.
    std::shared_ptr<const ShapedText> shape(const Constraints &c, const LayoutContext &context) const
    {
        QString all;
        QList<QTextLayout::FormatRange> formats;
        for (const auto &span : m_spans) {
            // One span needs no format range: the base font and the painter's pen cover it. For
            // several, ranges follow the running length, so spans of 6 and 2 characters get start
            // 0, length 6 and start 6, length 2.
            if (m_spans.size() > 1) {
                QTextLayout::FormatRange range;
                range.start = int(all.size());
                range.length = int(span.text.size());
                range.format.setFont(fontFor(span.style));
                range.format.setForeground(span.style.color);
                formats.push_back(range);
            }
            all += span.text;
        }
        const QFont base = fontFor(m_spans.front().style);
        auto textLayout = std::make_unique<QTextLayout>(all, base, context.metricsDevice);
        QTextOption option;
        option.setTextDirection(
            m_direction == TextDirection::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // Lines are placed by hand below; Qt only breaks and shapes them.
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        textLayout->setTextOption(option);
        textLayout->setFormats(formats);
        // Keeps the shaping data after endLayout(), which suits a layout that is drawn later,
        // perhaps several times.
        textLayout->setCacheEnabled(true);

        // With no limit the line is made so wide that ordinary text does not wrap.
        const double lineWidth = c.hasBoundedWidth() ? std::max(0.0, c.maxWidth) : 1e6;
        double y = 0;
        double widest = 0;
        textLayout->beginLayout();
        for (QTextLine line = textLayout->createLine(); line.isValid(); line = textLayout->createLine()) {
            // Setting the width is what fills the line, so its height and natural width can be
            // read only afterwards.
            line.setLineWidth(lineWidth);
            line.setPosition({0, y});
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
        textLayout->endLayout();

        auto shaped = std::make_shared<ShapedText>();
        // The text takes the width of its widest line, not of the room, unless the constraints
        // demand more; placing it within a wider room is left to the parent.
        shaped->size = c.constrain({widest, y});
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            QTextLine line = textLayout->lineAt(i);
            // Right-to-left lines end at the right edge: in a text 200 wide, a line of 150 starts
            // at x 50. Left-to-right lines start at 0.
            const double x = m_direction == TextDirection::RightToLeft
                ? shaped->size.width() - line.naturalTextWidth()
                : 0;
            line.setPosition({x, line.y()});
        }
        shaped->resolvedFamily = QFontInfo(QFont(base, context.metricsDevice)).family();
        shaped->textLayout = std::move(textLayout);
        return shaped;
    }

    std::vector<TextSpan> m_spans;
    TextDirection m_direction;
};

} // namespace

// Null entries are allowed and dropped, so callers can leave out optional parts in place.
Element column(std::vector<Element> children, FlexOptions options)
{
    return std::make_shared<FlexNode>(true, std::move(children), options);
}

Element row(std::vector<Element> children, FlexOptions options)
{
    return std::make_shared<FlexNode>(false, std::move(children), options);
}

// The factor is raised to at least 1 because FlexNode treats 0 or less as a fixed child. The child
// must fill its share.
Element expanded(Element child, int flex)
{
    return std::make_shared<FlexibleNode>(std::move(child), std::max(1, flex), true);
}

// Like expanded(), but the child may stay smaller than its share.
Element flexible(Element child, int flex)
{
    return std::make_shared<FlexibleNode>(std::move(child), std::max(1, flex), false);
}

Element sizedBox(std::optional<double> width, std::optional<double> height, Element child)
{
    return std::make_shared<SizedBoxNode>(width, height, std::move(child));
}

Element padding(EdgeInsets insets, Element child)
{
    return std::make_shared<PaddingNode>(insets, std::move(child));
}

Element align(Alignment alignment, Element child)
{
    return std::make_shared<AlignNode>(alignment, std::move(child));
}

Element fitBox(Element child, Alignment alignment)
{
    return std::make_shared<FitBoxNode>(std::move(child), alignment);
}

Element stack(std::vector<Element> children, Alignment alignment)
{
    return std::make_shared<StackNode>(std::move(children), alignment);
}

Element framedBox(Element child, FrameOptions options)
{
    return std::make_shared<FramedBoxNode>(std::move(child), options);
}

// The bytes are not looked at here; a broken image shows up as a LayoutError during layout.
Element rasterImage(QByteArray encoded, ImageOptions options)
{
    return std::make_shared<RasterImageNode>(std::move(encoded), QImage(), options);
}

// Takes an image that is already decoded; a null one also throws at layout, as there are no bytes
// to fall back on.
Element rasterImage(QImage image, ImageOptions options)
{
    return std::make_shared<RasterImageNode>(QByteArray(), std::move(image), options);
}

Element svgImage(QByteArray svg, ImageOptions options)
{
    return std::make_shared<SvgImageNode>(std::move(svg), options);
}

Element horizontalRule(double height, double thickness, QColor color)
{
    return std::make_shared<RuleNode>(height, thickness, color);
}

Element text(QString text, TextStyle style, TextDirection direction)
{
    return std::make_shared<TextNode>(std::vector<TextSpan> {{std::move(text), std::move(style)}}, direction);
}

// The first span supplies the base font and the style shown in the display list, so the order of
// spans matters beyond the text itself.
Element richText(std::vector<TextSpan> spans, TextDirection direction)
{
    return std::make_shared<TextNode>(std::move(spans), direction);
}

} // namespace PrintLayout
