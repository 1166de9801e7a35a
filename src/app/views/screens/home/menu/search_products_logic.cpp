/*
 * Scans the products once, gathers the matches by category id, then turns each id into a group in
 * first-match order.
 */
#include "views/screens/home/menu/search_products_logic.h"

#include "data/models/category.h"
#include "data/models/product.h"

#include <QHash>

ProductSearchResult searchProducts(const QList<std::shared_ptr<Category>> &categories,
    const QList<std::shared_ptr<Product>> &products, const QString &text)
{
    ProductSearchResult result;
    if (text.isEmpty()) {
        return result;
    }
    // A missing name never matches, so one present name is enough.
    auto contains = [&text](const std::optional<QString> &name) {
        return name && name->contains(text, Qt::CaseSensitive);
    };
    QList<std::optional<qint64>> order;
    QHash<qint64, QList<std::shared_ptr<Product>>> byCategory;
    for (const auto &product : products) {
        if (!product || !(contains(product->ar_name) || contains(product->en_name))) {
            continue;
        }
        ++result.count;
        // A match without a category is counted but gets no group, so count can exceed the grouped
        // products.
        if (!product->category_id) {
            continue;
        }
        auto &group = byCategory[*product->category_id];
        if (group.isEmpty()) {
            // QHash has no fixed order, so ids are noted at their first match: categories 7, 3, 7
            // give groups 7, 3.
            order << product->category_id;
        }
        group << product;
    }
    for (const auto &id : order) {
        const auto category = std::find_if(categories.begin(), categories.end(),
            [&id](const auto &candidate) { return candidate && candidate->id == id; });
        if (category == categories.end()) {
            continue;
        }
        result.groups << ProductSearchGroup {*category, byCategory.value(*id)};
    }
    return result;
}
