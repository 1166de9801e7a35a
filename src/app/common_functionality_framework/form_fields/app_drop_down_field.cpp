/*
 * Draws a form field with its current value or a hint and, when clicked, a list of choices in a
 * layer over the whole window. open() creates the layer, which copies the header and builds a row
 * for each item. A click on a row comes back queued to _onSelectedItem(), which stores the value
 * through _onChange() and then closes the list. m_list is the shared state: it is set while the
 * list is open, and painting and the event filter depend on it. While open, the field paints
 * nothing, because the copy in the layer takes its place.
 */
#include "common_functionality_framework/form_fields/app_drop_down_field.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr double errorTextSize = 8;
// These gaps and the elevation are in design units; DesignUnits scales them where they are used.
constexpr double errorStartGap = 15;
constexpr double errorBottomGap = 5;
constexpr double separatorGap = 10;
constexpr double spaceAfterLastItem = 10;
constexpr double listElevation = 1.5;

QFont styleFont(const ItemStyle &style)
{
    return style.textStyle.value_or(AppTextStyle::textStyle14());
}

// One line of text in its rect, shrunk to fit (never grown), at the style's
// alignment in the widget's reading direction.
void drawFittedText(QPainter &painter, const QRectF &rect, const QString &text, const ItemStyle &style,
    Qt::LayoutDirection direction)
{
    // Padding wider than the widget leaves a rect of no or negative width; leaving here also keeps
    // the scale below meaningful.
    if (rect.width() < 1 || text.isEmpty()) {
        return;
    }
    QFont font = styleFont(style);
    const QFontMetricsF metrics(font);
    const double natural = metrics.horizontalAdvance(text);
    double scale = 1;
    // A text 200 wide in a rect of 100 is scaled by 0.5; one 80 wide keeps its size.
    if (natural > rect.width()) {
        scale = std::max(rect.width(), 1.0) / natural;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(style.color);
    // Swaps left and right for right-to-left reading, so the code below deals with plain screen
    // sides. With no flag set, text goes to the left and to the vertical middle.
    const Qt::Alignment alignment = QStyle::visualAlignment(direction, style.alignment);
    const QSizeF textSize(natural * scale, metrics.height() * scale);
    double x = rect.left();
    if (alignment & Qt::AlignRight) {
        x = rect.right() - textSize.width();
    } else if (alignment & Qt::AlignHCenter) {
        x = rect.center().x() - textSize.width() / 2;
    }
    double y = rect.center().y() - textSize.height() / 2;
    if (alignment & Qt::AlignTop) {
        y = rect.top();
    } else if (alignment & Qt::AlignBottom) {
        y = rect.bottom() - textSize.height();
    }
    // Moving comes before scaling, so that x and y remain in unscaled pixels. drawText() takes the
    // baseline, and the ascent places the top of the line at y.
    painter.translate(x, y);
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, metrics.ascent()), text);
    painter.restore();
}

void paintDecoration(
    QPainter &painter, const QRectF &rect, const BoxDecoration &decoration, bool squareCorners)
{
    const double radius = squareCorners ? 0 : DesignUnits::r(decoration.borderRadius);
    const double border = DesignUnits::r(decoration.borderWidth);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, decoration.color);
    if (border > 0 && decoration.borderColor.alpha() > 0) {
        QPainterPath inner;
        // The border is the area between two rounded shapes, so it lies fully inside the rect,
        // where a pen stroke would be half cut off at the edge. A radius of 8 with a border of 2
        // gives an inner radius of 6; a border thicker than the radius gives square inner corners.
        inner.addRoundedRect(rect.adjusted(border, border, -border, -border), std::max(0.0, radius - border),
            std::max(0.0, radius - border));
        painter.fillPath(path.subtracted(inner), decoration.borderColor);
    }
}

// The default trailing control: a black down arrow.
void paintDownArrow(QPainter &painter, const QRectF &box)
{
    const double side = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const double half = side * 0.22;
    QPainterPath arrow;
    arrow.moveTo(c.x() - half, c.y() - half / 2);
    arrow.lineTo(c.x(), c.y() + half / 2);
    arrow.lineTo(c.x() + half, c.y() - half / 2);
    QPen pen(Qt::black, std::max(1.5, side * 0.09));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setPen(pen);
    painter.drawPath(arrow);
    painter.restore();
}

// The width kept free for the arrow, shared by the size hint, the field and the header copy so
// that the text does not shift when the list opens.
double trailingSide()
{
    return DesignUnits::r(24);
}

// A click on it does nothing (a separator, the space after the last item).
class TapAbsorber : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Accepting the press stops it from travelling up to ListColumn, which would close the list.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

// One choice in the list. It acts on release within its bounds, so a press dragged off the row
// selects nothing.
class ItemRow : public QWidget
{
public:
    ItemRow(QString text, ItemStyle style, QMarginsF padding, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_style(std::move(style))
        , m_padding(padding)
        , m_onTap(std::move(onTap))
    {
        setAttribute(Qt::WA_Hover);
    }

    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(styleFont(m_style));
        // Rounded up, since a lost fraction of a pixel would make drawFittedText() shrink the
        // text.
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text) + m_padding.left() + m_padding.right())),
            int(std::ceil(metrics.height() + m_padding.top() + m_padding.bottom())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_style.backgroundColor) {
            painter.fillRect(rect(), *m_style.backgroundColor);
        }
        drawFittedText(painter, QRectF(rect()).marginsRemoved(m_padding), m_text, m_style, layoutDirection());
    }
    // Taking the press makes Qt deliver the matching release to this row and keeps ListColumn from
    // closing the list first.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (rect().contains(event->position().toPoint()) && m_onTap) {
            // The row goes away with the list; run after this handler.
            QMetaObject::invokeMethod(parentWidget(), m_onTap, Qt::QueuedConnection);
        }
    }

private:
    QString m_text;
    ItemStyle m_style;
    QMarginsF m_padding;
    std::function<void()> m_onTap;
};

// The copy of the header at the top of the open list; clicks pass through it.
class HeaderCopy : public QWidget
{
public:
    HeaderCopy(QString text, ItemStyle style, BoxDecoration decoration, QMarginsF padding, bool hasTrailing,
        QWidget *parent)
        : QWidget(parent)
        , m_text(std::move(text))
        , m_style(std::move(style))
        , m_decoration(decoration)
        , m_padding(padding)
        , m_hasTrailing(hasTrailing)
    {
        // The clicks land on ListColumn instead, so clicking the header of an open list closes it.
        // The attribute covers child widgets too, including a custom trailing one.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // With a border of its own, a line would part the header from the rows below it.
        m_decoration.borderColor = Qt::transparent;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDecoration(painter, rect(), m_decoration, true);
        if (m_style.backgroundColor) {
            painter.fillRect(rect(), *m_style.backgroundColor);
        }
        QRectF content = QRectF(rect()).marginsRemoved(m_padding);
        const double side = trailingSide();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QRectF trailing = rtl ? QRectF(content.left(), content.top(), side, content.height())
                              : QRectF(content.right() - side, content.top(), side, content.height());
        // The text gives up the same strip that the trailing control takes, on the left in
        // right-to-left reading.
        content = rtl ? content.adjusted(side, 0, 0, 0) : content.adjusted(0, 0, -side, 0);
        drawFittedText(painter, content, m_text, m_style, layoutDirection());
        // A custom trailing widget is a child of this one and paints itself; build() has placed
        // it.
        if (!m_hasTrailing) {
            paintDownArrow(painter, trailing);
        }
    }

private:
    QString m_text;
    ItemStyle m_style;
    BoxDecoration m_decoration;
    QMarginsF m_padding;
    bool m_hasTrailing;
};

// The header copy and the list, painted with the open decoration and clipped
// to its corners; a click on it (not taken by an item or a separator) closes.
class ListColumn : public QWidget
{
public:
    ListColumn(BoxDecoration decoration, std::function<void()> onOutsideTap, QWidget *parent)
        : QWidget(parent)
        , m_decoration(decoration)
        , m_onOutsideTap(std::move(onOutsideTap))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDecoration(painter, rect(), m_decoration, false);
    }
    void resizeEvent(QResizeEvent *) override
    {
        const double radius = DesignUnits::r(m_decoration.borderRadius);
        if (radius > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), radius, radius);
            // The children paint over this widget's rounded corners, so painting alone would not
            // keep them round. The mask is a fixed region and is rebuilt at each resize.
            setMask(QRegion(path.toFillPolygon().toPolygon()));
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        // Queued, so that closing begins after this handler has returned.
        QMetaObject::invokeMethod(this, m_onOutsideTap, Qt::QueuedConnection);
    }

private:
    BoxDecoration m_decoration;
    std::function<void()> m_onOutsideTap;
};
} // namespace

// The layer above the whole window that holds an open list.
class AppDropDownListLayer : public QWidget
{
public:
    AppDropDownListLayer(AppDropDownField *field, QWidget *window)
        : QWidget(window)
        , m_field(field)
    {
        setObjectName(field->name() + QStringLiteral("_list"));
        setAttribute(Qt::WA_NoSystemBackground);
        // Covering the whole window lets the layer catch presses anywhere outside the column.
        setGeometry(window->rect());
        build();
        raise();
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        show();
    }

    QWidget *column() const { return m_column; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        closeLater();
    }

private:
    void closeLater()
    {
        // The layer belongs to the window, not to the field, so the field may be destroyed before
        // the queued call runs; the guarded pointer is then null.
        QPointer<AppDropDownField> field(m_field);
        QMetaObject::invokeMethod(
            this,
            [field] {
                if (field) {
                    field->_closeDropDown(true);
                }
            },
            Qt::QueuedConnection);
    }

    // Lays out the header copy above a scrolling column of rows and then computes the list's
    // height. It runs once, from the constructor, with the sizes and texts of that moment; nothing
    // here follows later changes.
    void build()
    {
        AppDropDownField *f = m_field;
        // The field's place in window coordinates. The layer starts at the window's origin, so the
        // same numbers hold inside it.
        const QRect header(f->mapTo(parentWidget(), QPoint(0, 0)), f->size());

        m_column = new ListColumn(
            f->currentDecoration(true), [this] { closeLater(); }, this);
        m_column->setObjectName(f->name() + QStringLiteral("_listColumn"));
        auto *shadow = new QGraphicsDropShadowEffect(m_column);
        shadow->setBlurRadius(DesignUnits::r(listElevation * 2));
        shadow->setOffset(0, DesignUnits::r(listElevation));
        shadow->setColor(QColor(0, 0, 0, 60));
        m_column->setGraphicsEffect(shadow);

        auto *columnLayout = new QVBoxLayout(m_column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);

        // The builder runs a second time, with true where the field's constructor passed false. A
        // null result makes HeaderCopy paint the default arrow.
        QWidget *trailing = f->m_options.trailingBuilder ? f->m_options.trailingBuilder(true) : nullptr;
        auto *copy = new HeaderCopy(f->headerText(), f->headerStyle(), f->currentDecoration(true),
            f->paddingPixels(), trailing != nullptr, m_column);
        copy->setObjectName(f->name() + QStringLiteral("_headerCopy"));
        copy->setFixedHeight(header.height());
        if (trailing) {
            trailing->setParent(copy);
            const QMarginsF pad = f->paddingPixels();
            const QSize ts = trailing->sizeHint();
            // The copy has not been laid out yet, so its own width is not usable; the field's
            // width stands in. Otherwise this is the calculation of placeTrailing().
            const int x = copy->layoutDirection() == Qt::RightToLeft
                ? int(pad.left())
                : header.width() - int(pad.right()) - ts.width();
            trailing->setGeometry(x, (header.height() - ts.height()) / 2, ts.width(), ts.height());
        }
        columnLayout->addWidget(copy);

        m_scroll = new QScrollArea(m_column);
        m_scroll->setObjectName(f->name() + QStringLiteral("_listScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // Lets the content take the viewport's width, so rows fill the list from side to side.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->viewport()->setAutoFillBackground(false);

        // As a TapAbsorber it also takes presses on the empty space after the last item, which
        // would otherwise close the list.
        auto *content = new TapAbsorber(m_scroll);
        content->setObjectName(f->name() + QStringLiteral("_listContent"));
        content->setAutoFillBackground(false);
        auto *listLayout = new QVBoxLayout(content);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(0);
        const QVariantList &items = f->m_options.items;
        for (int i = 0; i < items.size(); ++i) {
            const QString text
                = f->m_options.itemToString ? f->m_options.itemToString(items.at(i)) : items.at(i).toString();
            QPointer<AppDropDownField> field(f);
            // The row keeps its index and a guarded pointer, since its queued call may run after
            // the field is gone.
            auto *row = new ItemRow(
                text, f->listItemStyleFor(i), f->itemPaddingPixels(),
                [field, i] {
                    if (field) {
                        field->_onSelectedItem(i);
                    }
                },
                content);
            row->setObjectName(f->name() + QStringLiteral("_item_%1").arg(i));
            listLayout->addWidget(row);
            // Separators go between rows only, so three items get two.
            if (i + 1 < items.size()) {
                QWidget *separator
                    = f->m_options.separatorBuilder ? f->m_options.separatorBuilder(i) : nullptr;
                // Reached without a builder and also when the builder returns null for this
                // position.
                if (!separator) {
                    separator = new TapAbsorber(content);
                    separator->setFixedHeight(DesignUnits::hi(separatorGap));
                }
                separator->setParent(content);
                listLayout->addWidget(separator);
            }
        }
        listLayout->addSpacing(DesignUnits::hi(spaceAfterLastItem));
        // Takes up surplus height when the minimum is taller than the rows, which then keep their
        // natural height at the top.
        listLayout->addStretch(1);
        m_scroll->setWidget(content);
        columnLayout->addWidget(m_scroll, 1);

        const double minHeight = DesignUnits::h(f->m_options.minListHeight);
        // In a window 600 high, a header 40 high at y 100 has its bottom at 139, which leaves 460.
        // Rows wanting 700 get 460 and scroll; rows wanting 30 with a minimum of 50 get 50.
        const double room = height() - header.bottom() - 1;
        // std::clamp() requires the lower bound not to exceed the upper one. Near the window's
        // lower edge the room can be less than the minimum, and the minimum then wins.
        const double maxHeight = std::max(minHeight, room);
        const double wanted = content->sizeHint().height();
        const int listHeight = int(std::lround(std::clamp(wanted, minHeight, maxHeight)));
        m_column->setGeometry(header.x(), header.y(), header.width(), header.height() + listHeight);
        m_column->show();
    }

    AppDropDownField *m_field;
    QWidget *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// The base class is built first, so it reads the name before options is moved from. The current
// value comes from m_options, which therefore has to be declared ahead of it in the class.
AppDropDownField::AppDropDownField(Options options, QWidget *parent)
    : AppFormField(options.name, parent)
    , m_options(std::move(options))
    , _currentValue(m_options.initialValue)
{
    setObjectName(m_options.name);
    setAttribute(Qt::WA_Hover);
    if (m_options.trailingBuilder) {
        // The builder may return null; the field then draws the default arrow.
        m_trailing = m_options.trailingBuilder(false);
        if (m_trailing) {
            m_trailing->setParent(this);
            // Clicks on the icon reach the field beneath it and open the list like clicks
            // elsewhere on the header.
            m_trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySize(); });
    applySize();
    // Filters the whole application because a key press goes to whichever widget has the focus,
    // not necessarily to this field. Qt removes the filter when the field is destroyed.
    qApp->installEventFilter(this);
}

// The open layer is the window's child and would outlive the field, so it is removed here. Passing
// false skips the repaint and the trailing widget, which are pointless during destruction.
AppDropDownField::~AppDropDownField()
{
    _closeDropDown(false);
}

// Validates the initial value before any input, in the mode that asks for it. The constructor does
// not do this, so it has to be called separately.
void AppDropDownField::start()
{
    if (_appFormAutoValidateMode == AppFormAutoValidateMode::always) {
        validate();
    }
}

// Without a validator the field counts as valid. m_valid controls the red border and m_errorText
// the message, so both are reset together before the validator is asked.
bool AppDropDownField::validate()
{
    m_valid = true;
    m_errorText.reset();
    if (m_options.validator) {
        m_errorText = m_options.validator(_currentValue);
        m_valid = !m_errorText.has_value();
    }
    update();
    return m_valid;
}

void AppDropDownField::clear()
{
    // Goes through the normal change path, so the callback receives an invalid QVariant and
    // automatic validation runs as after a selection.
    _onChange(std::nullopt);
}

QWidget *AppDropDownField::listLayer() const
{
    return m_list.data();
}

void AppDropDownField::_onChange(const std::optional<QVariant> &value)
{
    // Stored before the callbacks run, so they and the validator see the new value. An absent
    // value stays absent here, which brings the hint back, though the callback gets an invalid
    // QVariant for it.
    _currentValue = value;
    if (m_options.onChanged) {
        m_options.onChanged(value.value_or(QVariant()));
    }
    onChange();
    // In other modes an earlier error stays visible until validate() is called.
    if (_appFormAutoValidateMode == AppFormAutoValidateMode::always
        || _appFormAutoValidateMode == AppFormAutoValidateMode::onUserInteraction) {
        validate();
    }
    update();
}

void AppDropDownField::_onSelectedItem(int index)
{
    if (index < 0 || index >= m_options.items.size()) {
        return;
    }
    // The value is set first, so the header that reappears on closing already shows it.
    _onChange(m_options.items.at(index));
    _closeDropDown(true);
}

void AppDropDownField::open()
{
    // Read-only blocks opening the list; clear() and validate() still work.
    if (m_options.readOnly) {
        return;
    }
    update();
    _createFloatingDropdown();
}

void AppDropDownField::_createFloatingDropdown()
{
    // Opening again while a list is shown changes nothing, so there is one layer at most.
    if (m_list || !window()) {
        return;
    }
    m_list = new AppDropDownListLayer(this, window());
    if (m_trailing) {
        // The layer shows its own trailing control in the same place.
        m_trailing->hide();
    }
    update();
}

// Closes the list if there is one. useSetState also brings the field's own display back and must
// be false while the field is being destroyed.
void AppDropDownField::_closeDropDown(bool useSetState)
{
    if (m_list) {
        QWidget *list = m_list;
        // Cleared before hiding, so that code triggered by the hide already sees the list as
        // closed. Deletion is deferred because the call can come from an event still being
        // handled.
        m_list = nullptr;
        list->hide();
        list->deleteLater();
    }
    if (useSetState) {
        if (m_trailing) {
            m_trailing->show();
        }
        update();
    }
}

QString AppDropDownField::headerText() const
{
    if (_currentValue) {
        return m_options.itemToString ? m_options.itemToString(*_currentValue) : _currentValue->toString();
    }
    return m_options.hintText;
}

ItemStyle AppDropDownField::headerStyle() const
{
    if (_currentValue) {
        return m_options.itemStyle;
    }
    return m_options.hintStyle.value_or(m_options.itemStyle);
}

bool AppDropDownField::isItemSelected(int index) const
{
    // Compares values, not positions: equal items in the list are all marked as selected, and with
    // no current value none is.
    return _currentValue && index >= 0 && index < m_options.items.size()
        && m_options.items.at(index) == *_currentValue;
}

ItemStyle AppDropDownField::listItemStyleFor(int index) const
{
    const ItemStyle list = m_options.listItemStyle.value_or(m_options.itemStyle);
    if (isItemSelected(index)) {
        if (m_options.selectedItemStyle) {
            return *m_options.selectedItemStyle;
        }
        // Falls back from the selected style to the list style and then to the header's. A
        // selected item implies a current value, so that last step yields itemStyle.
        return m_options.listItemStyle.value_or(headerStyle());
    }
    return list;
}

BoxDecoration AppDropDownField::currentDecoration(bool open) const
{
    BoxDecoration d = open ? m_options.openDecoration.value_or(m_options.decoration) : m_options.decoration;
    // An invalid field drops the open decoration even while open and keeps the base colour and
    // corners with a red border one unit wide.
    if (!m_valid) {
        d = m_options.decoration;
        d.borderColor = AppColors::red();
        d.borderWidth = 1;
    }
    return d;
}

QMarginsF AppDropDownField::paddingPixels() const
{
    const QMarginsF p = m_options.padding.value_or(QMarginsF(15, 0, 15, 0));
    return QMarginsF(DesignUnits::w(p.left()), DesignUnits::h(p.top()), DesignUnits::w(p.right()),
        DesignUnits::h(p.bottom()));
}

QMarginsF AppDropDownField::itemPaddingPixels() const
{
    if (!m_options.itemPadding) {
        // Using the header's padding lines the item texts up with the header text.
        return paddingPixels();
    }
    const QMarginsF p = *m_options.itemPadding;
    return QMarginsF(DesignUnits::w(p.left()), DesignUnits::h(p.top()), DesignUnits::w(p.right()),
        DesignUnits::h(p.bottom()));
}

QSize AppDropDownField::sizeHint() const
{
    const QFontMetricsF metrics(styleFont(headerStyle()));
    const QMarginsF pad = paddingPixels();
    // A configured width ignores the text, which is then shrunk to fit when painted; without one
    // the width follows the current text or hint.
    const double width = m_options.width
        ? DesignUnits::w(*m_options.width)
        : metrics.horizontalAdvance(headerText()) + pad.left() + pad.right() + trailingSide();
    const double height = m_options.height
        ? DesignUnits::h(*m_options.height)
        : std::max(metrics.height(), trailingSide()) + pad.top() + pad.bottom();
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void AppDropDownField::applySize()
{
    const QSize hint = sizeHint();
    // Fixes just the dimensions that were configured and leaves the others to the layout. Runs at
    // construction and again whenever the scale changes.
    if (m_options.width) {
        setFixedWidth(hint.width());
    }
    if (m_options.height) {
        setFixedHeight(hint.height());
    }
    updateGeometry();
    placeTrailing();
    update();
}

void AppDropDownField::placeTrailing()
{
    if (!m_trailing) {
        return;
    }
    const QMarginsF pad = paddingPixels();
    const QSize ts = m_trailing->sizeHint();
    // There is no layout for this child, so it is placed by hand: a field 200 wide with 15 of
    // right padding and a trailing widget 24 wide gives x = 161.
    const int x
        = layoutDirection() == Qt::RightToLeft ? int(pad.left()) : width() - int(pad.right()) - ts.width();
    m_trailing->setGeometry(x, (height() - ts.height()) / 2, ts.width(), ts.height());
}

void AppDropDownField::resizeEvent(QResizeEvent *event)
{
    AppFormField::resizeEvent(event);
    placeTrailing();
}

void AppDropDownField::paintEvent(QPaintEvent *)
{
    if (m_list) {
        // The header is drawn in the list layer while the list is open.
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    paintDecoration(painter, box, currentDecoration(false), false);
    const ItemStyle style = headerStyle();
    if (style.backgroundColor) {
        painter.fillRect(box, *style.backgroundColor);
    }
    QRectF content = box.marginsRemoved(paddingPixels());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A custom trailing widget reserves its own width; the default arrow reserves trailingSide().
    const double side = m_trailing ? m_trailing->sizeHint().width() : trailingSide();
    const QRectF trailing = rtl ? QRectF(content.left(), content.top(), side, content.height())
                                : QRectF(content.right() - side, content.top(), side, content.height());
    content = rtl ? content.adjusted(side, 0, 0, 0) : content.adjusted(0, 0, -side, 0);
    drawFittedText(painter, content, headerText(), style, layoutDirection());
    if (!m_trailing) {
        paintDownArrow(painter, trailing);
    }
    if (m_errorText) {
        ItemStyle errorStyle;
        errorStyle.textStyle = AppTextStyle::createTextStyle(errorTextSize);
        errorStyle.color = AppColors::red();
        errorStyle.alignment = Qt::AlignLeft | Qt::AlignBottom;
        // The gap goes on the side where reading starts. The left alignment set above is mirrored
        // by drawFittedText(), so the message begins at that gap in both directions.
        const QRectF errorArea = box.adjusted(rtl ? 0 : DesignUnits::w(errorStartGap), 0,
            rtl ? -DesignUnits::w(errorStartGap) : 0, -DesignUnits::h(errorBottomGap));
        drawFittedText(painter, errorArea, *m_errorText, errorStyle, layoutDirection());
    }
}

void AppDropDownField::mouseReleaseEvent(QMouseEvent *event)
{
    // Opens on release within the field, so a press dragged away does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        open();
    }
    AppFormField::mouseReleaseEvent(event);
}

bool AppDropDownField::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list) {
        // An application-wide filter also sees keys sent to objects that are not widgets, such as
        // the native window; those are skipped.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Back) {
                // A back request closes the list and goes on to whoever
                // handles it next.
                _closeDropDown(true);
            }
        } else if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)
            && (watched == window() || watched == this)) {
            // The list was placed for the header where it was.
            _closeDropDown(true);
        }
    }
    return AppFormField::eventFilter(watched, event);
}
