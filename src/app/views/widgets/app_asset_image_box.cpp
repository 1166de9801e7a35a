#include "views/widgets/app_asset_image_box.h"

#include "views/widgets/asset_image_painter.h"
#include "views/widgets/control_assets.h"

#include <QPainter>

#include <cmath>

AppAssetImageBox::AppAssetImageBox(const QString &link, QWidget *parent)
    : AppAssetImageBox(link, Options(), parent)
{ }

AppAssetImageBox::AppAssetImageBox(const QString &link, Options options, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_options(std::move(options))
{ }

void AppAssetImageBox::setLink(const QString &link)
{
    m_link = link;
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

void AppAssetImageBox::setColor(std::optional<QColor> color)
{
    m_options.color = color;
    update();
}

bool AppAssetImageBox::isLoaded() const
{
    return !AssetImagePainter::naturalSize(ControlAssets::resourcePath(m_link)).isEmpty();
}

QSize AppAssetImageBox::sizeHint() const
{
    QSizeF natural = AssetImagePainter::naturalSize(ControlAssets::resourcePath(m_link));
    if (natural.isEmpty()) {
        // Room for the red "x".
        natural = QSizeF(24, 24);
    }
    const QSizeF size = BoxFit::boxSize(natural, m_options.width.value_or(0), m_options.height.value_or(0));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void AppAssetImageBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box(rect());
    if (!AssetImagePainter::paint(
            painter, box, ControlAssets::resourcePath(m_link), m_options.color, m_options.fit)) {
        AssetImagePainter::paintRedX(painter, box);
    }
}
