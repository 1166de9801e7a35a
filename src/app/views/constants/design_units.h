#pragma once

#include <QObject>
#include <QSizeF>

#include <cmath>

// Every size on a screen is written in units of the 1133 x 776 design and read
// through here: widths and font sizes scale by window width / 1133, heights by
// window height / 776, radii and squares by the smaller of the two. The root
// view feeds the window size on every resize; widgets that size themselves in
// design units connect to changed() (with themselves as context) and re-apply
// their sizes there. The system's text scale plays no part.
class DesignUnits : public QObject
{
    Q_OBJECT

public:
    static constexpr double designWidth = 1133;
    static constexpr double designHeight = 776;

    static DesignUnits &instance();

    // The window's logical size; factors are 1 until the first call.
    void setWindowSize(const QSizeF &logical);
    QSizeF windowSize() const { return m_window; }

    double widthFactor() const { return m_widthFactor; }
    double heightFactor() const { return m_heightFactor; }
    double radiusFactor() const { return std::min(m_widthFactor, m_heightFactor); }

    // Width, height, radius/square and font units; fractions of the window.
    static double w(double x) { return x * instance().m_widthFactor; }
    static double h(double y) { return y * instance().m_heightFactor; }
    static double r(double z) { return z * instance().radiusFactor(); }
    static double sp(double f) { return f * instance().m_widthFactor; }
    static double fw(double fraction) { return fraction * instance().m_window.width(); }
    static double fh(double fraction) { return fraction * instance().m_window.height(); }

    // The same, rounded to whole logical pixels.
    static int wi(double x) { return int(std::lround(w(x))); }
    static int hi(double y) { return int(std::lround(h(y))); }
    static int ri(double z) { return int(std::lround(r(z))); }
    static int spi(double f) { return int(std::lround(sp(f))); }

signals:
    // After the factors changed.
    void changed();

private:
    DesignUnits() = default;

    QSizeF m_window {designWidth, designHeight};
    double m_widthFactor = 1.0;
    double m_heightFactor = 1.0;
};
