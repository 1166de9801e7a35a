#pragma once

#include <QWidget>

#include <memory>

class Product;
class RestaurantOrderItemController;

// The options, sizes, weight and notes of a product line.
class SupplementaryAndSizesDialog : public QWidget
{
    Q_OBJECT

public:
    static SupplementaryAndSizesDialog *newItem(std::shared_ptr<Product> product);
    static SupplementaryAndSizesDialog *updateItem(
        std::shared_ptr<RestaurantOrderItemController> item, std::shared_ptr<Product> product, double dy);

private:
    SupplementaryAndSizesDialog();
};
