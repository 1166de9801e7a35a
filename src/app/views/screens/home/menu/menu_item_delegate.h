#pragma once

#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>

class MenuItemsModel;

// Paints the tiles of the menu grid from the model's catalogue objects:
// category tiles and product tiles (MenuProductItem's painter), inside the
// grid cell less the gaps between rows and columns. Pictures come through
// the program's caching image loader; each address is asked once and the
// grid repaints when it arrives.
class MenuItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MenuItemDelegate(MenuItemsModel *model, QObject *parent = nullptr);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The tile inside a grid cell.
    static QRectF tileRect(const QRect &cell);
    // The picture of an address: null while it loads, when it failed or
    // without an address.
    QImage picture(const QString &url) const;
    // Addresses asked so far.
    int picturesAsked() const { return int(m_pictures.size()); }

Q_SIGNALS:
    void pictureArrived();

private:
    struct Picture
    {
        bool done = false;
        QImage image;
    };

    void paintCategory(
        QPainter &painter, const QRectF &tile, const QModelIndex &index, Qt::LayoutDirection direction) const;

    MenuItemsModel *m_model;
    mutable QHash<QString, Picture> m_pictures;
};
