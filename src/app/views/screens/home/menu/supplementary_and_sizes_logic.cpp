/*
 * Works out what may be chosen for a product, what it costs and whether the choice may be
 * accepted, then sends an edited line to the order operations. Apart from the final coroutine,
 * these are plain functions that keep no state: the caller owns the selection list and passes it
 * to each call, and only the toggle changes it. Catalogue options are grouped for display, an
 * edited line's rows become the starting selection, and taps then alter it. Price, stock and the
 * final check are computed afresh from that selection. Options and categories are matched by
 * pointer, so groups and selection must share the same catalogue objects.
 */
#include "views/screens/home/menu/supplementary_and_sizes_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/product.h"
#include "data/models/supplementary_category.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/product_options_texts.h"
#include "views/widgets/toast/app_feedback_handler.h"

QList<SupplementaryCategoryGroup> supplementaryOptionsByCategory(
    qint64 productId, const QList<std::shared_ptr<SupplementaryOption>> &catalogue)
{
    QList<SupplementaryCategoryGroup> groups;
    for (const auto &option : catalogue) {
        if (!option || option->product_id != productId) {
            continue;
        }
        const std::shared_ptr<SupplementaryCategory> category = option->supplementaryCategory();
        // Categories are compared by pointer, and a null one equals another null, so all options
        // without a category land in one group.
        auto group = std::find_if(groups.begin(), groups.end(),
            [&category](const SupplementaryCategoryGroup &g) { return g.category == category; });
        if (group == groups.end()) {
            groups.append(SupplementaryCategoryGroup {category, {}});
            // Appending can move the list's storage and invalidate the iterator, so it is taken
            // again from the new end.
            group = groups.end() - 1;
        }
        group->options.append(option);
    }
    return groups;
}

QList<SelectedSupplementaryOption> preselectedSupplementaryOptions(
    const QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> &rows,
    const QList<std::shared_ptr<SupplementaryOption>> &catalogue)
{
    QList<SelectedSupplementaryOption> selected;
    for (const auto &row : rows) {
        if (!row) {
            continue;
        }
        const qint64 optionId = row->supplementaryOptionId();
        const qint64 productOptionId = row->productSupplementaryId();
        const auto found = std::find_if(catalogue.begin(), catalogue.end(), [&](const auto &option) {
            // Both ids must agree: a row with the right option but another product option id finds
            // nothing.
            return option && option->supplementary_option_id == optionId && option->id == productOptionId;
        });
        if (found == catalogue.end()) {
            continue;
        }
        const int index = selectedIndexOf(selected, found->get());
        if (index >= 0) {
            // A repeated row replaces the count instead of adding to it: rows of 2 and then 3 for
            // one option leave 3.
            selected[index].count = row->quantity();
        } else {
            selected.append(SelectedSupplementaryOption {*found, row->quantity()});
        }
    }
    return selected;
}

int selectedIndexOf(const QList<SelectedSupplementaryOption> &selected, const SupplementaryOption *option)
{
    for (int i = 0; i < selected.size(); ++i) {
        if (selected.at(i).option.get() == option) {
            return i;
        }
    }
    return -1;
}

std::optional<QString> toggleSupplementaryOption(
    QList<SelectedSupplementaryOption> &selected, const std::shared_ptr<SupplementaryOption> &option)
{
    if (!option) {
        return std::nullopt;
    }
    const int index = selectedIndexOf(selected, option.get());
    if (index >= 0) {
        // A count of 3 taken from an edited line goes to 2, then 1, and the third tap removes the
        // entry, so no entry stays at zero.
        selected[index].count -= 1;
        if (selected.at(index).count <= 0) {
            selected.removeAt(index);
        }
        return std::nullopt;
    }
    const std::shared_ptr<SupplementaryCategory> category = option->supplementaryCategory();
    if (category && category->maximum_quantity) {
        // The maximum bounds different options of the category, not their counts.
        const auto inCategory = std::count_if(
            selected.begin(), selected.end(), [&category](const SelectedSupplementaryOption &s) {
                return s.option->supplementaryCategory() == category;
            });
        // The test runs before the option is added, hence >=: with a maximum of 2, one chosen
        // option admits another and two refuse it. An unset maximum sets no limit.
        if (inCategory >= *category->maximum_quantity) {
            return tx(Texts::ProductOptions::maximumCannotBeExceeded);
        }
    }
    selected.append(SelectedSupplementaryOption {option, 1});
    return std::nullopt;
}

// The weight test comes first, so a weight product is priced by weight even if it has sizes. With
// a base of 20, one option at 1.5 with count 2, and quantity 3, the result is (20 + 3) * 3 = 69.
std::optional<double> supplementaryAndSizesPrice(const Product &product, std::optional<qint64> salesChannelId,
    const std::optional<ProductSize> &size, std::optional<qint64> weightInGrams,
    const QList<SelectedSupplementaryOption> &selected, qint64 quantity)
{
    double base = 0;
    if (product.isWeightProduct()) {
        if (!weightInGrams) {
            return std::nullopt;
        }
        // The product price is multiplied by grams directly, so for weight products it must be a
        // price per gram.
        base = product.fullPriceWithTax(salesChannelId) * double(*weightInGrams);
    } else if (product.hasSizes()) {
        if (!size) {
            return std::nullopt;
        }
        base = product.fullPriceWithTaxForSize(salesChannelId, *size);
    } else {
        base = product.fullPriceWithTax(salesChannelId);
    }
    for (const SelectedSupplementaryOption &choice : selected) {
        // Each option is rounded per unit before the quantity applies.
        base += double(choice.count) * choice.option->fullPriceWithTax();
    }
    return base * double(quantity);
}

// With 5 in stock, a quantity of 3 and 2 already held by the edited line, 4 remain. The result is
// not clamped and can be negative.
qint64 remainingStock(const Product &product, const std::optional<ProductSize> &size, qint64 quantity,
    qint64 quantityWhenUpdated)
{
    qint64 stock = 0;
    if (product.hasSizes()) {
        stock = size ? size->quantity() : 0;
    } else {
        stock = product.quantity();
    }
    return stock - quantity + quantityWhenUpdated;
}

// Until a size is chosen the stock counts as 0, so a limit applied then would block the quantity
// for no real shortage.
bool stockLimitApplies(const Product &product, const std::optional<ProductSize> &size)
{
    return product.isQuantityProduct() && (!product.hasSizes() || size.has_value());
}

// Checks run in a fixed order, weight, size, then categories in group order, and the first failure
// hides the later ones.
std::optional<QString> supplementaryAndSizesDoneError(const Product &product,
    const std::optional<ProductSize> &size, std::optional<qint64> weightInGrams,
    const QList<SupplementaryCategoryGroup> &groups, const QList<SelectedSupplementaryOption> &selected)
{
    // A weight of 0 is refused here, although the price function accepts it.
    if (product.isWeightProduct() && (!weightInGrams || *weightInGrams < 1)) {
        return tx(Texts::ProductOptions::weightRequired);
    }
    if (product.hasSizes() && !size) {
        return tx(Texts::ProductOptions::mustChooseSize);
    }
    for (const SupplementaryCategoryGroup &group : groups) {
        if (!group.category) {
            continue;
        }
        // Counts different options, not their counts: one option taken 3 times still fails a
        // minimum of 2.
        const auto chosen
            = std::count_if(selected.begin(), selected.end(), [&group](const SelectedSupplementaryOption &s) {
                  return s.option->supplementaryCategory() == group.category;
              });
        if (group.category->minimum_quantity && chosen < *group.category->minimum_quantity) {
            return tx(Texts::ProductOptions::addRequiredSupplementaries);
        }
        // Reachable when an edited line starts with too many options, since preselection does not
        // check the maximum.
        if (group.category->maximum_quantity && chosen > *group.category->maximum_quantity) {
            return tx(Texts::ProductOptions::supplementaryExceedsMaximum);
        }
    }
    return std::nullopt;
}

QList<SupplementaryOptionChoice> chosenSupplementaryOptions(
    const QList<SelectedSupplementaryOption> &selected)
{
    QList<SupplementaryOptionChoice> chosen;
    for (const SelectedSupplementaryOption &s : selected) {
        // The option is dereferenced unchecked, which relies on preselection and toggling never
        // adding a null one.
        chosen.append(SupplementaryOptionChoice {*s.option, s.count});
    }
    return chosen;
}

// Parameters are taken by value because the coroutine can outlive its caller's variables, and
// references could dangle once it suspends.
QCoro::Task<> onUpdateProductSupplementaryOptionsAndSize(std::optional<QString> notes,
    std::shared_ptr<RestaurantOrderController> order, std::optional<ProductSize> productSize, qint64 quantity,
    std::shared_ptr<RestaurantOrderItemController> item,
    QList<SupplementaryOptionChoice> supplementaryOptions, std::optional<qint64> weightInGrams)
{
    // Without a build context there is no provider to reach, so the line is left unchanged and no
    // alert appears.
    if (!AppNavigationHandler::hasBuildContext()) {
        co_return;
    }
    RestaurantOperationProvider &operations
        = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    const std::optional<QString> error = co_await operations.updateItemSizeAndSupplementaryOptions(
        std::move(item), std::move(notes), std::move(order), std::move(productSize), quantity,
        std::move(supplementaryOptions), weightInGrams);
    // The dialog has closed already: without this the cashier would believe
    // the line changed.
    if (error) {
        AppFeedbackHandler::showFailAlert(*error, true);
    }
}
