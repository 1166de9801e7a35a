#pragma once

#include <QList>
#include <QString>

#include <memory>

class Category;
class Product;

// The products of one category among the matches, in catalogue order.
struct ProductSearchGroup
{
    std::shared_ptr<Category> category;
    QList<std::shared_ptr<Product>> products;
};

struct ProductSearchResult
{
    // Every matching product, those of an unknown category included.
    int count = 0;
    // In the order each category first occurs among the matches; matches
    // whose category is not in the list have no group.
    QList<ProductSearchGroup> groups;
};

// The products whose Arabic or English name contains `text` exactly as typed
// (case-sensitive, untrimmed); an empty text matches nothing. The sales
// channel and the chosen category do not narrow it.
ProductSearchResult searchProducts(const QList<std::shared_ptr<Category>> &categories,
    const QList<std::shared_ptr<Product>> &products, const QString &text);
