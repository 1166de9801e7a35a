#include "views/constants/design_units.h"

DesignUnits &DesignUnits::instance()
{
    static DesignUnits units;
    return units;
}

void DesignUnits::setWindowSize(const QSizeF &logical)
{
    // An empty window (not laid out yet) keeps the last factors rather than
    // collapsing every size to zero.
    if (logical.width() <= 0 || logical.height() <= 0 || logical == m_window) {
        return;
    }
    m_window = logical;
    m_widthFactor = logical.width() / designWidth;
    m_heightFactor = logical.height() / designHeight;
    emit changed();
}
