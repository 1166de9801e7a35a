/*
 * Paints each grid cell from the model's row: a product if the row has one, otherwise a category.
 * Both kinds get their picture from `picture`, which answers at once from its own table and starts
 * a load the first time an address is seen. When the load ends, the table entry is filled and
 * `pictureArrived` lets the view repaint, and that paint finds the image.
 */
#include "views/screens/home/menu/menu_item_delegate.h"

#include "data/models/category.h"
#include "data/models/product.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/menu_items_model.h"
#include "views/screens/home/menu/menu_product_item.h"
#include "views/widgets/network_image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace {
constexpr double rowGap = 12;
constexpr double columnGap = 6;
constexpr double radius = 10;
// Pictures are kept at most this wide; a tile never shows more.
constexpr int keptPictureWidth = 480;
} // namespace

MenuItemDelegate::MenuItemDelegate(MenuItemsModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{ }

// Takes half the column gap off each side, so two neighbouring tiles stand 6 units apart, and the
// whole row gap off the bottom. Hit testing in the grid uses the same rectangle, so painted and
// clickable areas agree.
QRectF MenuItemDelegate::tileRect(const QRect &cell)
{
    const double half = DesignUnits::w(columnGap) / 2;
    return QRectF(cell).adjusted(half, 0, -half, -DesignUnits::h(rowGap));
}

QSize MenuItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return option.rect.size();
}

QImage MenuItemDelegate::picture(const QString &url) const
{
    if (url.isEmpty()) {
        return {};
    }
    auto found = m_pictures.find(url);
    if (found != m_pictures.end()) {
        return found->image;
    }
    // The empty entry goes in before the load is asked for: paints that follow find it and return
    // its null image instead of asking again. The entry is never removed here, so an address whose
    // load gave no image is not retried.
    m_pictures.insert(url, Picture {});
    QPointer<const MenuItemDelegate> self(this);
    NetworkImageLoader::instance().load(
        QUrl(url), const_cast<MenuItemDelegate *>(this), [self, url](const QImage &image) {
            // The image can arrive after the delegate is gone; the guarded pointer is null then.
            if (!self) {
                return;
            }
            auto *me = const_cast<MenuItemDelegate *>(self.data());
            Picture &entry = me->m_pictures[url];
            entry.done = true;
            // Only wider pictures are scaled, keeping their proportions: 960 by 600 becomes 480 by
            // 300. A null image has width 0 and is stored as it is.
            entry.image = image.width() > keptPictureWidth
                ? image.scaledToWidth(keptPictureWidth, Qt::SmoothTransformation)
                : image;
            emit me->pictureArrived();
        });
    return {};
}

void MenuItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRectF tile = tileRect(option.rect);
    const Qt::LayoutDirection direction = option.direction;
    if (const auto product = m_model->productAt(index.row())) {
        const MenuProductItem::Look look = MenuProductItem::lookOf(*product, m_model->salesChannelId());
        MenuProductItem::paintTile(*painter, tile, look, picture(look.imageUrl), direction);
        return;
    }
    paintCategory(*painter, tile, index, direction);
}

void MenuItemDelegate::paintCategory(
    QPainter &painter, const QRectF &tile, const QModelIndex &index, Qt::LayoutDirection direction) const
{
    const auto category = m_model->categoryAt(index.row());
    // A row with neither product nor category paints nothing.
    if (!category) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(tile, DesignUnits::r(radius), DesignUnits::r(radius));
    painter.fillPath(path, Qt::white);

    const double pad = DesignUnits::r(8);
    const QFont nameFont = AppTextStyle::createTextStyle(16);
    const QFontMetricsF metrics(nameFont);
    // The name takes one line at the bottom and the picture gets the rest. In a tile 260 high with
    // a 20 high line and a scale of 1, the name starts at 232 and the picture runs from 8 to 226.
    const QRectF nameBox(
        tile.left() + pad, tile.bottom() - pad - metrics.height(), tile.width() - 2 * pad, metrics.height());
    const QRectF area(tile.left() + pad, tile.top() + pad, tile.width() - 2 * pad,
        nameBox.top() - DesignUnits::h(6) - tile.top() - pad);
    MenuProductItem::paintPictureBackground(painter, area);
    if (category->id == MenuItemsModel::comboCategoryId) {
        // The inner save and restore limit the rounded clip to the combo picture, so the name
        // below is drawn unclipped.
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(area, DesignUnits::r(radius), DesignUnits::r(radius));
        painter.setClipPath(clip);
        AppImages::combo().paint(painter, area, std::nullopt, Qt::KeepAspectRatioByExpanding);
        painter.restore();
    } else {
        const QImage image = picture(category->image);
        // Null while the picture loads, when it failed or when the category has no address; the
        // placeholder stands in for all three.
        if (image.isNull()) {
            MenuProductItem::paintPlaceholder(painter, area);
        } else {
            MenuProductItem::paintCover(painter, area, image);
        }
    }
    painter.setFont(nameFont);
    painter.setPen(Qt::black);
    const QString name = index.data(Qt::DisplayRole).toString();
    painter.drawText(nameBox,
        (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
        metrics.elidedText(name, Qt::ElideRight, nameBox.width()));
    painter.restore();
}
