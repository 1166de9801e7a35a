#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class Product;
class QPainter;

// One product tile of the menu: the picture, the name (or a given title
// view), the price with tax, the struck-through list price, the stock badge,
// the scale tab of a weight product and the veil of an unavailable one. The
// grid paints the same tile through paintTile, without a widget per tile.
class MenuProductItem : public QWidget
{
    Q_OBJECT

public:
    // What a tile shows, read from the catalogue at the moment it is painted.
    struct Look
    {
        QString name;
        QString imageUrl;
        // No sizes, or sold by weight.
        bool showsPrice = false;
        double price = 0;
        // Only without a sales channel and when it differs from the price.
        std::optional<double> originalPrice;
        QString priceText;
        QString originalPriceText;
        // Prices are per kilogram, followed by the unit text.
        bool perKilogram = false;
        QString unitText;
        // A stock-tracked product without sizes.
        std::optional<qint64> stock;
        bool weightTab = false;
        bool unavailable = false;
        QString unavailableText;
    };

    static Look lookOf(const Product &product, std::optional<qint64> salesChannelId);

    // Paints the tile into `box`. A null picture draws the placeholder logo
    // (no address, still loading or failed). Without a name the title area is
    // left for a title view.
    static void paintTile(QPainter &painter, const QRectF &box, const Look &look, const QImage &picture,
        Qt::LayoutDirection direction, bool paintName = true);
    // The picture area of a tile in `box`.
    static QRectF pictureArea(const QRectF &box);
    // The placeholder of a missing picture: the logo, 50 high, centred.
    static void paintPlaceholder(QPainter &painter, const QRectF &area);
    // The pale blue-grey gradient behind pictures, rounded.
    static void paintPictureBackground(QPainter &painter, const QRectF &area);
    // Paints `picture` cover-fitted into the rounded area.
    static void paintCover(QPainter &painter, const QRectF &area, const QImage &picture);

    MenuProductItem(std::shared_ptr<Product> product, std::optional<qint64> salesChannelId,
        QWidget *title = nullptr, QWidget *parent = nullptr);

    const std::shared_ptr<Product> &product() const { return m_product; }
    Look look() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void loadPicture();

    std::shared_ptr<Product> m_product;
    std::optional<qint64> m_salesChannelId;
    QPointer<QWidget> m_title;
    QImage m_picture;
};
