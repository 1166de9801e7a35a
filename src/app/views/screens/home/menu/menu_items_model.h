#pragma once

#include "data/models/category.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>
#include <optional>

class Product;

// What the menu grid shows, one row per tile: the category tiles while no
// category is chosen (menu style only), else the products of the chosen
// category that may be sold on the active order's sales channel, in
// catalogue order. It holds the catalogue's own shared objects, so prices
// and stock are read when a tile is painted.
class MenuItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // "category" or "product".
        KindRole = Qt::UserRole + 1,
        // The catalogue id of the category or product.
        IdRole,
    };

    struct Inputs
    {
        QList<std::shared_ptr<Category>> categories;
        QList<std::shared_ptr<Product>> products;
        std::optional<Category> selectedCategory;
        // The active order's sales channel.
        std::optional<qint64> salesChannelId;
        HomeMenuViewStyle style = HomeMenuViewStyle::categoryList;
    };

    explicit MenuItemsModel(QObject *parent = nullptr);

    // Recomputes the tiles; a model reset only when the list of tiles changed,
    // else every tile is told to redraw.
    void setInputs(Inputs inputs);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool showsProducts() const { return m_inputs.selectedCategory.has_value(); }
    std::optional<qint64> salesChannelId() const { return m_inputs.salesChannelId; }
    // The entry of a row, or none for a row of the other kind.
    std::shared_ptr<Category> categoryAt(int row) const;
    std::shared_ptr<Product> productAt(int row) const;
    // The categories the menu lists: the combo category (id 1) only while a
    // product belongs to it.
    const QList<std::shared_ptr<Category>> &shownCategories() const { return m_shownCategories; }

    // A product of the category that may be sold on the channel: no channel;
    // or a size listing the channel (for a product with sizes); or the
    // product itself listing it.
    static bool isVisible(
        const Product &product, std::optional<qint64> categoryId, std::optional<qint64> salesChannelId);
    static QList<std::shared_ptr<Category>> categoriesToShow(
        const QList<std::shared_ptr<Category>> &categories, const QList<std::shared_ptr<Product>> &products);

    static constexpr qint64 comboCategoryId = 1;

private:
    Inputs m_inputs;
    QList<std::shared_ptr<Category>> m_shownCategories;
    QList<std::shared_ptr<Category>> m_categoryTiles;
    QList<std::shared_ptr<Product>> m_productTiles;
};
