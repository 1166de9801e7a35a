/*
 * A flow layout in which arrange() does all the placing: setGeometry() runs it to move the items,
 * and heightForWidth() runs it only to measure.
 */
#include "views/screens/home/menu/settings/widgets/wrap_layout.h"

#include <QWidget>

#include <algorithm>

WrapLayout::WrapLayout(int horizontalGap, int verticalGap, QWidget *parent)
    : QLayout(parent)
    , m_hGap(horizontalGap)
    , m_vGap(verticalGap)
{
    // arrange() uses the whole rectangle and reads no margins, so they are set to zero.
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    return m_items.takeAt(index);
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void WrapLayout::setGaps(int horizontalGap, int verticalGap)
{
    m_hGap = horizontalGap;
    m_vGap = verticalGap;
    invalidate();
}

// Returns the height used. In a width of 100 with gaps of 10, three items of 40 start at 0 and 50,
// and the third wraps because 100 + 40 > 100.
int WrapLayout::arrange(const QRect &rect, bool apply) const
{
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = rect.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        // The first item of a row never wraps, however wide it is.
        if (x > 0 && x + size.width() > rect.width()) {
            x = 0;
            y += rowHeight + m_vGap;
            rowHeight = 0;
        }
        if (apply) {
            // QRect::right() is the last pixel inside, hence the + 1.
            const int left = rtl ? rect.right() + 1 - x - size.width() : rect.x() + x;
            item->setGeometry(QRect(QPoint(left, y), size));
        }
        x += size.width() + m_hGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight - rect.y();
}
