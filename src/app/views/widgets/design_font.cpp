/*
 * Rescales a stored font by the ratio of the present width factor to the one at construction: 20
 * pixels taken at 1.0 become 30 at 1.5.
 */
#include "views/widgets/design_font.h"

#include "views/constants/design_units.h"

#include <algorithm>
#include <cmath>

DesignFont::DesignFont()
    : m_widthFactor(DesignUnits::instance().widthFactor())
{ }

DesignFont::DesignFont(const QFont &scaledFont)
    : m_font(scaledFont)
    , m_widthFactor(DesignUnits::instance().widthFactor())
{ }

QFont DesignFont::current() const
{
    // Scaling starts from the untouched original, so rounding doesn't add up over repeated
    // changes.
    QFont font = m_font;
    const double now = DesignUnits::instance().widthFactor();
    if (m_widthFactor > 0 && now != m_widthFactor) {
        if (font.pixelSize() > 0) {
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * now / m_widthFactor))));
        } else if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * now / m_widthFactor);
        }
    }
    return font;
}
