#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/restaurant_settings.h"
#include "data/models/sales_channel.h"
#include "data/models/supplementary_category.h"
#include "data/models/supplementary_option.h"
#include "data/models/table.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

// The catalogue service: what the back-end says about the restaurant, held
// for the whole run. Lists hold shared objects so that a reload can merge
// into the instances screens and order lines already hold. Model getters
// read these fields at the moment they need them, without subscribing.
class RestaurantProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit RestaurantProvider(QObject *parent = nullptr);
    ~RestaurantProvider() override;

    // Absent until the first settings load; replaced by every load that reads.
    std::shared_ptr<const RestaurantSettings> restaurantSettings;
    // In the order of the back-end's lists.
    QList<std::shared_ptr<SupplementaryCategory>> supplementaryCategories;
    QList<std::shared_ptr<Product>> products;
    QList<std::shared_ptr<SupplementaryOption>> supplementaryOptions;
    QList<std::shared_ptr<Table>> tables;
    QList<std::shared_ptr<SalesChannel>> salesChannels;
    // Units of a product (by product id) and of a size (by size id) this
    // station has put on orders since the product list was last loaded.
    QHash<qint64, qint64> productUsedQuantity;
    QHash<qint64, qint64> sizeUsedQuantity;
    // Station switch: order numbers from the shift's counter (true or
    // absent) or from a shuffled pool (false).
    std::optional<bool> ordersNumbersAreIncremental;

    // Records a signed quantity of a stock-tracked product as used: on the
    // size's entry when a size is given, else on the product's; then notifies.
    void productQuantityUsed(const Product &product, qint64 quantity, const ProductSize *size = nullptr);

    // The first catalogue entry with that id, or nothing.
    std::shared_ptr<Product> productById(qint64 id) const;
};
