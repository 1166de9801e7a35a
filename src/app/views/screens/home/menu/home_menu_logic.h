#pragma once

#include "data/models/product_size.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class OnlineOrder;
class Product;
class ProductSize;
class RestaurantOrderController;
class RestaurantSettings;

// Which buttons of the menu panel's action row are present, in their order.
struct MenuActionButtons
{
    bool newOrder = true;
    bool tables = false;
    bool discount = false;
    bool sendToKitchen = false;
    bool exchange = false;
    bool returnBill = false;
    bool expenditures = false;
};

// The presence rules of the action row: the settings (may be absent), the
// active order (may be absent), whether a not yet accepted online order is
// shown, and whether the active order is in the receipt's return mode.
MenuActionButtons menuActionButtons(const RestaurantSettings *settings,
    const std::shared_ptr<RestaurantOrderController> &activeOrder, bool showsNotAcceptedOnlineOrder,
    bool activeOrderInReturnMode);

// Stores the layout's index for the logged-in branch; the caller does not wait.
void saveTheMenuMoodLogic(HomeMenuViewStyle style);

// Opens the paired customer display's dialog.
void showConnectedClientDialog();

// The price editor for a product when the restaurant lets cashiers change
// prices; otherwise the no-permission alert.
void onLongPressOnProduct(std::shared_ptr<Product> product);

// Asks, then sends the tax-inclusive prices behind the wait page; on success
// reloads the products (not awaited), shows the success alert and closes the
// dialog on top. True when the prices were updated.
QCoro::Task<bool> onUpdateProductPrice(std::optional<double> price, Product product,
    std::optional<RestaurantProvider::SizePrices> productSizesPrice);

// Opens an order and makes it the active one beside those already open:
// refused while the local clock is invalid or the shift has expired; asks
// the dining type, the delivery app and the table as needed; creates the
// order behind the wait page. A dialog closed without a choice ends it.
QCoro::Task<> onNewOrder(std::optional<Table> table = std::nullopt);

// A product tapped anywhere: opens an order first when none is active, then
// adds the product at once or opens its options dialog.
QCoro::Task<> onProductFromMenu(std::shared_ptr<Product> product);
// The same routine awaited to its end: true only when the product was added
// at once (not when its options dialog opened or something refused it).
QCoro::Task<bool> onProductFromMenuAdded(std::shared_ptr<Product> product);

// The menu side's one way of adding a line to the active order; a refusal
// is shown with the failure alert.
QCoro::Task<> addProductToActiveOrder(std::shared_ptr<Product> product,
    std::optional<QString> notes = std::nullopt, std::optional<ProductSize> productSize = std::nullopt,
    qint64 quantity = 1, std::optional<QList<SupplementaryOptionChoice>> supplementaryOptions = std::nullopt,
    std::optional<qint64> weightInGrams = std::nullopt);

// The "Tables" button: the table map, whose tables open their orders or
// offer a new one.
QCoro::Task<> openTablesScreen();
