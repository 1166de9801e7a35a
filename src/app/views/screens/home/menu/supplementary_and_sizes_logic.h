#pragma once

#include "data/models/product_size.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Product;
class RestaurantOrderController;
class RestaurantOrderItemController;
class RestaurantOrderSupplementaryOptionController;
class SupplementaryCategory;
class SupplementaryOption;
struct SupplementaryOptionChoice;

// The options of one product under one catalogue category (none: options
// whose category is not in the catalogue).
struct SupplementaryCategoryGroup
{
    std::shared_ptr<SupplementaryCategory> category;
    QList<std::shared_ptr<SupplementaryOption>> options;
};

// A catalogue option chosen in the dialog, and its count per unit.
struct SelectedSupplementaryOption
{
    std::shared_ptr<SupplementaryOption> option;
    qint64 count = 1;
};

// The product's options in catalogue order, grouped under their categories
// in the order the options first name them.
QList<SupplementaryCategoryGroup> supplementaryOptionsByCategory(
    qint64 productId, const QList<std::shared_ptr<SupplementaryOption>> &catalogue);

// The catalogue options an edited line's option rows name, with the rows'
// counts; rows naming no catalogue option are left out.
QList<SelectedSupplementaryOption> preselectedSupplementaryOptions(
    const QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> &rows,
    const QList<std::shared_ptr<SupplementaryOption>> &catalogue);

// Index of the option among the selected ones, or -1.
int selectedIndexOf(const QList<SelectedSupplementaryOption> &selected, const SupplementaryOption *option);

// A tap on an option: a chosen one loses one of its count (and goes at 0);
// another is added once unless its category already holds its maximum of
// different options, which gives the text to show and changes nothing.
std::optional<QString> toggleSupplementaryOption(
    QList<SelectedSupplementaryOption> &selected, const std::shared_ptr<SupplementaryOption> &option);

// The line's price with VAT as the dialog shows it: the weight, size or
// product price plus every option rounded per unit, times the quantity; none
// while a weight or a size is still missing.
std::optional<double> supplementaryAndSizesPrice(const Product &product, std::optional<qint64> salesChannelId,
    const std::optional<ProductSize> &size, std::optional<qint64> weightInGrams,
    const QList<SelectedSupplementaryOption> &selected, qint64 quantity);

// The stock left for one more unit: the product's (or the chosen size's)
// station stock, less the quantity, plus what the edited line held.
qint64 remainingStock(const Product &product, const std::optional<ProductSize> &size, qint64 quantity,
    qint64 quantityWhenUpdated);

// Whether the stock limits the plus button and shows its label.
bool stockLimitApplies(const Product &product, const std::optional<ProductSize> &size);

// The first rule Done breaks, as the text to show; none when it may go on.
std::optional<QString> supplementaryAndSizesDoneError(const Product &product,
    const std::optional<ProductSize> &size, std::optional<qint64> weightInGrams,
    const QList<SupplementaryCategoryGroup> &groups, const QList<SelectedSupplementaryOption> &selected);

QList<SupplementaryOptionChoice> chosenSupplementaryOptions(
    const QList<SelectedSupplementaryOption> &selected);

// Rewrites a line not yet sent to the kitchen; a refusal of the order
// service is shown with the failure alert.
QCoro::Task<> onUpdateProductSupplementaryOptionsAndSize(std::optional<QString> notes,
    std::shared_ptr<RestaurantOrderController> order, std::optional<ProductSize> productSize, qint64 quantity,
    std::shared_ptr<RestaurantOrderItemController> item,
    QList<SupplementaryOptionChoice> supplementaryOptions, std::optional<qint64> weightInGrams);
