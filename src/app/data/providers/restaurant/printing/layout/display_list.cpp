/*
 * Searches the record of what a page painted, by kind or by exact text, in painting order.
 */
#include "data/providers/restaurant/printing/layout/display_list.h"

namespace PrintLayout {

std::vector<DisplayItem> DisplayList::ofKind(DisplayItem::Kind kind) const
{
    std::vector<DisplayItem> found;
    for (const auto &item : m_items) {
        if (item.kind == kind) {
            found.push_back(item);
        }
    }
    return found;
}

// The pointer leads into the list itself, so a later append() may invalidate it.
const DisplayItem *DisplayList::findText(const QString &text) const
{
    for (const auto &item : m_items) {
        if (item.kind == DisplayItem::Kind::Text && item.text == text) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace PrintLayout
