/*
 * Turns the catalogue, the chosen category, the sales channel and the view style into the rows of
 * the menu grid. Everything enters through setInputs, which filters afresh, compares the result
 * with the current tiles and then either resets the model or asks for a redraw. At most one of the
 * two tile lists holds entries at a time, so a row number indexes whichever is filled, without an
 * offset.
 */
#include "views/screens/home/menu/menu_items_model.h"

#include "data/models/product.h"
#include "data/models/product_size.h"
#include "l10n/app_localizations.h"

namespace {
// An absent channel list counts as listing no channel, not as open to all of them.
bool listsChannel(const std::optional<std::set<std::optional<qint64>>> &channels, qint64 channel)
{
    return channels && channels->count(channel) > 0;
}
} // namespace

MenuItemsModel::MenuItemsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

bool MenuItemsModel::isVisible(
    const Product &product, std::optional<qint64> categoryId, std::optional<qint64> salesChannelId)
{
    // The empty id is tested first, so a missing category never matches a product that has none
    // either.
    if (!categoryId || product.category_id != categoryId) {
        return false;
    }
    if (!salesChannelId) {
        return true;
    }
    // For a product with sizes the sizes alone decide. On channel 3, sizes listing {1} and {3}
    // show it; sizes listing {1} and {2} hide it even if the product itself lists 3.
    if (product.hasSizes()) {
        for (const ProductSize &size : *product.product_size) {
            if (listsChannel(size.salesChannelIds(), *salesChannelId)) {
                return true;
            }
        }
        return false;
    }
    return listsChannel(product.salesChannelIds(), *salesChannelId);
}

QList<std::shared_ptr<Category>> MenuItemsModel::categoriesToShow(
    const QList<std::shared_ptr<Category>> &categories, const QList<std::shared_ptr<Product>> &products)
{
    // The sales channel plays no part here: a combo product that is hidden on the current channel
    // still keeps the combo category listed.
    bool showCombo = false;
    for (const auto &product : products) {
        if (product && product->category_id == comboCategoryId) {
            showCombo = true;
            break;
        }
    }
    QList<std::shared_ptr<Category>> shown;
    shown.reserve(categories.size());
    for (const auto &category : categories) {
        if (category && (showCombo || category->id != comboCategoryId)) {
            shown.append(category);
        }
    }
    return shown;
}

void MenuItemsModel::setInputs(Inputs inputs)
{
    // Stored before the comparison below, so the accessors give the new values even when no reset
    // follows.
    m_inputs = std::move(inputs);
    m_shownCategories = categoriesToShow(m_inputs.categories, m_inputs.products);

    QList<std::shared_ptr<Category>> categoryTiles;
    QList<std::shared_ptr<Product>> productTiles;
    if (m_inputs.selectedCategory) {
        productTiles.reserve(m_inputs.products.size());
        for (const auto &product : m_inputs.products) {
            if (product && isVisible(*product, m_inputs.selectedCategory->id, m_inputs.salesChannelId)) {
                productTiles.append(product);
            }
        }
    } else if (m_inputs.style == HomeMenuViewStyle::menu) {
        // In the other style with nothing chosen, both lists stay empty and the grid has no rows.
        categoryTiles = m_shownCategories;
    }

    // Pointers are compared, not contents. A price edited inside the same object therefore counts
    // as unchanged and needs dataChanged to be redrawn, while a catalogue of new objects causes a
    // reset.
    if (categoryTiles == m_categoryTiles && productTiles == m_productTiles) {
        if (rowCount() > 0) {
            emit dataChanged(index(0), index(rowCount() - 1));
        }
        return;
    }
    beginResetModel();
    m_categoryTiles = std::move(categoryTiles);
    m_productTiles = std::move(productTiles);
    endResetModel();
}

int MenuItemsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: tiles have no children.
    if (parent.isValid()) {
        return 0;
    }
    return int(m_categoryTiles.size() + m_productTiles.size());
}

std::shared_ptr<Category> MenuItemsModel::categoryAt(int row) const
{
    return row >= 0 && row < m_categoryTiles.size() ? m_categoryTiles.at(row) : nullptr;
}

std::shared_ptr<Product> MenuItemsModel::productAt(int row) const
{
    return row >= 0 && row < m_productTiles.size() ? m_productTiles.at(row) : nullptr;
}

QVariant MenuItemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    // Read on every call, so names follow a language change at the next repaint.
    const bool english = AppLocalizations::of().isEnglish();
    if (const auto category = categoryAt(index.row())) {
        switch (role) {
        case Qt::DisplayRole: return (english ? category->en_name : category->ar_name).value_or(QString());
        case KindRole: return QStringLiteral("category");
        case IdRole: return category->id ? QVariant(*category->id) : QVariant();
        default: return {};
        }
    }
    if (const auto product = productAt(index.row())) {
        switch (role) {
        case Qt::DisplayRole: return (english ? product->en_name : product->ar_name).value_or(QString());
        case KindRole: return QStringLiteral("product");
        case IdRole: return product->id ? QVariant(*product->id) : QVariant();
        default: return {};
        }
    }
    return {};
}
