/*
 * Shows one shipped image in a widget whose size hint comes from the image and the optional width
 * and height. The setters only store values and ask Qt for a new layout or repaint; the drawing is
 * left to the icon, which gets the whole widget area. The hint and the loaded check both rest on a
 * size cache shared by all boxes.
 */
#include "views/widgets/app_asset_image_box.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

AppAssetImageBox::AppAssetImageBox(const AppImageIcon &icon, QWidget *parent)
    : AppAssetImageBox(icon, Options(), parent)
{ }

AppAssetImageBox::AppAssetImageBox(const AppImageIcon &icon, Options options, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_options(std::move(options))
{ }

void AppAssetImageBox::setIcon(const AppImageIcon &icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void AppAssetImageBox::setBoxSize(std::optional<double> width, std::optional<double> height)
{
    m_options.width = width;
    m_options.height = height;
    updateGeometry();
    update();
}

// A tint does not change the size, so a repaint is enough.
void AppAssetImageBox::setColor(std::optional<QColor> color)
{
    m_options.color = color;
    update();
}

QSizeF AppAssetImageBox::naturalSize() const
{
    // Asked on every layout pass (an alert relays itself each animation
    // frame): read each shipped picture's size once.
    static QHash<QString, QSizeF> known;
    if (const auto found = known.constFind(m_icon.link); found != known.constEnd()) {
        return *found;
    }
    QSizeF size;
    if (m_icon.isShipped()) {
        if (m_icon.isSvgImage()) {
            QSvgRenderer renderer(m_icon.resourcePath());
            size = renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF();
        } else {
            const QSize read = QImageReader(m_icon.resourcePath()).size();
            size = read.isValid() ? QSizeF(read) : QSizeF();
        }
    }
    // An empty size is stored too, so an image that could not be read is not tried again while the
    // program runs.
    known.insert(m_icon.link, size);
    return size;
}

bool AppAssetImageBox::isLoaded() const
{
    return !naturalSize().isEmpty();
}

QSize AppAssetImageBox::sizeHint() const
{
    QSizeF natural = naturalSize();
    if (natural.isEmpty()) {
        // Room for the red "x".
        natural = QSizeF(24, 24);
    }
    // An absent, zero or negative side counts as not given. A 200 x 100 image with only a width of
    // 50 hints 50 x 25; fractions are rounded up so nothing is cut off.
    const double w = m_options.width.value_or(0);
    const double h = m_options.height.value_or(0);
    QSizeF size = natural;
    if (w > 0 && h > 0) {
        size = QSizeF(w, h);
    } else if (w > 0) {
        size = QSizeF(w, w * natural.height() / natural.width());
    } else if (h > 0) {
        size = QSizeF(h * natural.width() / natural.height(), h);
    }
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void AppAssetImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_icon.paint(painter, QRectF(rect()), m_options.color, m_options.fit);
}
