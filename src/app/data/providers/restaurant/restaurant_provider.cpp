#include "data/providers/restaurant/restaurant_provider.h"

#include "data/providers/restaurant/catalogue_list_reader.h"
#include "data/providers/restaurant/restaurant_provider_neighbours.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"

#include <QPointer>

#include <exception>
#include <limits>

namespace {

// Item names of the cache, after the membership number.
const QString settingsItem = QStringLiteral(":restaurantSettings");
const QString paymentMethodsItem = QStringLiteral(":paymentMethods");
const QString categoriesItem = QStringLiteral(":categories");
const QString productsItem = QStringLiteral(":products");
const QString supplementaryOptionsItem = QStringLiteral(":supplementaryOptions");
const QString supplementaryCategoriesItem = QStringLiteral(":supplementaryCategories");
const QString tableSectionsItem = QStringLiteral(":tableSections");
const QString tablesItem = QStringLiteral(":tables");
const QString couponsItem = QStringLiteral(":coupons");
const QString deliveryWorkersItem = QStringLiteral(":deliveryWorkers");
const QString insurancePotsItem = QStringLiteral(":insurancePots");
const QString salesChannelsItem = QStringLiteral(":salesChannels");
const QString expendituresItem = QStringLiteral(":expenditures");
const QString taxGroupsItem = QStringLiteral(":taxGroups");
const QString autoPrintItem = QStringLiteral(":autoPrintCustomerReceipt");
const QString namesMoodItem = QStringLiteral(":printProductsNamesMood");
const QString incrementalItem = QStringLiteral(":ordersNumbersAreIncremental");
const QString menuMoodItem = QStringLiteral(":menuMoodIndex");

std::function<std::optional<QString>()> &membershipSource()
{
    static std::function<std::optional<QString>()> source;
    return source;
}

std::optional<QString> valueOf(const PreferenceItems &items, const QString &name)
{
    for (const auto &[itemName, value] : items) {
        if (itemName == name) {
            return value;
        }
    }
    return std::nullopt;
}

// A stored switch: a JSON truth value is itself, JSON null leaves the switch
// absent, anything else (missing, unreadable) gives true.
std::optional<bool> readSwitch(const std::optional<QString> &stored)
{
    if (!stored) {
        return true;
    }
    const Json value = JsonText::parse(*stored);
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_null()) {
        return std::nullopt;
    }
    return true;
}

QString switchText(const std::optional<bool> &value)
{
    return value.value_or(true) ? QStringLiteral("true") : QStringLiteral("false");
}

// The stored preferences, or none when the store cannot give them as text.
QCoro::Task<PreferenceItems> readItems(QStringList names, const QObject *owner)
{
    try {
        co_return co_await SharedPreferencesController::getDataItems(names, owner);
    } catch (const std::exception &error) {
        ErrorTracking::captureException(error, QStringLiteral("reading the catalogue cache"));
    }
    co_return PreferenceItems();
}

// One cached list: its items when the item holds a readable list, else empty.
template<class T>
QList<std::shared_ptr<T>> cachedList(const PreferenceItems &items, const QString &name, const QString &what)
{
    const auto stored = valueOf(items, name);
    if (!stored) {
        return {};
    }
    const Json value = JsonText::parse(*stored);
    if (!value.is_array()) {
        return {};
    }
    QString error;
    auto read = CatalogueListReader::read<T>(value, &error);
    if (!read) {
        ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("cached %1 could not be read").arg(what),
            Json {{"reason", JsonText::toStd(error)}});
        return {};
    }
    return std::move(*read);
}

} // namespace

RestaurantProvider::RestaurantProvider(QObject *parent)
    : MainApiController(parent)
{ }

RestaurantProvider::~RestaurantProvider() = default;

PrintProductsNamesMood RestaurantProvider::printProductsNamesMood() const
{
    return _printProductsNamesMood.value_or(PrintProductsNamesMood::all);
}

void RestaurantProvider::productQuantityUsed(const Product &product, qint64 quantity, const ProductSize *size)
{
    if (product.isQuantityProduct() && product.id) {
        if (size) {
            sizeUsedQuantity[size->id.value_or(0)] += quantity;
        } else {
            productUsedQuantity[*product.id] += quantity;
        }
    }
    notifyListeners();
}

std::shared_ptr<Product> RestaurantProvider::productById(qint64 id) const
{
    for (const auto &product : products) {
        if (product && product->id == id) {
            return product;
        }
    }
    return nullptr;
}

std::optional<QString> RestaurantProvider::membershipNumber() const
{
    const auto &source = membershipSource();
    std::optional<QString> number = source ? source() : std::nullopt;
    if (number && number->isEmpty()) {
        return std::nullopt;
    }
    return number;
}

void RestaurantProvider::setMembershipNumberSource(std::function<std::optional<QString>()> source)
{
    membershipSource() = std::move(source);
}

QString RestaurantProvider::_itemName(const QString &membership, const QString &item) const
{
    return membership + item;
}

QCoro::Task<void> RestaurantProvider::saveRestaurantData()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    QPointer<RestaurantProvider> self(this);
    co_await _savePrintSettings();
    if (!self) {
        co_return;
    }
    const auto item = [&](const QString &name) { return _itemName(*membership, name); };
    PreferenceItems items;
    if (restaurantSettings) {
        items.append({item(settingsItem), JsonText::dumpText(restaurantSettings->toJson())});
    }
    items.append({item(paymentMethodsItem), JsonText::dumpText(CatalogueListReader::write(paymentMethods))});
    items.append({item(categoriesItem), JsonText::dumpText(CatalogueListReader::write(categories))});
    items.append({item(productsItem), JsonText::dumpText(CatalogueListReader::write(products))});
    items.append({item(supplementaryOptionsItem),
        JsonText::dumpText(CatalogueListReader::write(supplementaryOptions))});
    items.append({item(supplementaryCategoriesItem),
        JsonText::dumpText(CatalogueListReader::write(supplementaryCategories))});
    items.append({item(tableSectionsItem), JsonText::dumpText(CatalogueListReader::write(tableSections))});
    items.append({item(tablesItem), JsonText::dumpText(CatalogueListReader::write(tables))});
    items.append({item(couponsItem), JsonText::dumpText(CatalogueListReader::write(coupons))});
    items.append(
        {item(deliveryWorkersItem), JsonText::dumpText(CatalogueListReader::write(deliveryWorkers))});
    items.append({item(insurancePotsItem), JsonText::dumpText(CatalogueListReader::write(insurancePots))});
    items.append({item(salesChannelsItem), JsonText::dumpText(CatalogueListReader::write(salesChannels))});
    items.append({item(expendituresItem), JsonText::dumpText(CatalogueListReader::write(expenditures))});
    items.append({item(taxGroupsItem), JsonText::dumpText(CatalogueListReader::write(taxGroups))});
    co_await SharedPreferencesController::saveItems(items, this);
}

QCoro::Task<void> RestaurantProvider::loadRestaurantData()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    QPointer<RestaurantProvider> self(this);
    co_await _loadPrintSettings();
    if (!self) {
        co_return;
    }
    co_await _loadOrdersNumbersAreIncremental();
    if (!self) {
        co_return;
    }
    const auto item = [&](const QString &name) { return _itemName(*membership, name); };
    const QStringList names {item(settingsItem), item(paymentMethodsItem), item(categoriesItem),
        item(productsItem), item(supplementaryOptionsItem), item(supplementaryCategoriesItem),
        item(tableSectionsItem), item(tablesItem), item(couponsItem), item(deliveryWorkersItem),
        item(insurancePotsItem), item(salesChannelsItem), item(expendituresItem), item(taxGroupsItem)};
    const PreferenceItems stored = co_await readItems(names, this);
    if (!self) {
        co_return;
    }

    if (const auto text = valueOf(stored, item(settingsItem))) {
        const Json value = JsonText::parse(*text);
        if (value.is_object()) {
            try {
                restaurantSettings
                    = std::make_shared<const RestaurantSettings>(RestaurantSettings::fromJson(value));
            } catch (const std::exception &error) {
                ErrorTracking::captureException(error, QStringLiteral("reading the cached settings"));
            }
        }
    }
    paymentMethods
        = cachedList<PaymentMethod>(stored, item(paymentMethodsItem), QStringLiteral("payment methods"));
    categories = cachedList<Category>(stored, item(categoriesItem), QStringLiteral("categories"));
    products = cachedList<Product>(stored, item(productsItem), QStringLiteral("products"));
    supplementaryOptions
        = cachedList<SupplementaryOption>(stored, item(supplementaryOptionsItem), QStringLiteral("options"));
    supplementaryCategories = cachedList<SupplementaryCategory>(
        stored, item(supplementaryCategoriesItem), QStringLiteral("option categories"));
    tableSections
        = cachedList<TableSection>(stored, item(tableSectionsItem), QStringLiteral("table sections"));
    tables = cachedList<Table>(stored, item(tablesItem), QStringLiteral("tables"));
    coupons = cachedList<Coupon>(stored, item(couponsItem), QStringLiteral("coupons"));
    deliveryWorkers
        = cachedList<DeliveryWorker>(stored, item(deliveryWorkersItem), QStringLiteral("delivery workers"));
    insurancePots = cachedList<InsurancePot>(stored, item(insurancePotsItem), QStringLiteral("deposit pots"));
    salesChannels
        = cachedList<SalesChannel>(stored, item(salesChannelsItem), QStringLiteral("sales channels"));
    expenditures = cachedList<Expenditure>(stored, item(expendituresItem), QStringLiteral("expense items"));
    taxGroups = cachedList<TaxGroup>(stored, item(taxGroupsItem), QStringLiteral("tax groups"));
    notifyListeners();
}

void RestaurantProvider::clearRestaurantData()
{
    restaurantSettings.reset();
    paymentMethods.clear();
    categories.clear();
    products.clear();
    supplementaryOptions.clear();
    tableSections.clear();
    tables.clear();
    coupons.clear();
    appKeys.clear();
    deliveryWorkers.clear();
    insurancePots.clear();
    salesChannels.clear();
    nearPayTerminalTokens.clear();
    productUsedQuantity.clear();
    sizeUsedQuantity.clear();
}

QCoro::Task<void> RestaurantProvider::_savePrintSettings()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    const PreferenceItems items {
        {_itemName(*membership, autoPrintItem), switchText(autoPrintCustomerReceipt)},
        {_itemName(*membership, namesMoodItem),
            QString::number(printProductsNamesMoodIndex(printProductsNamesMood()))},
    };
    co_await SharedPreferencesController::saveItems(items, this);
}

QCoro::Task<void> RestaurantProvider::_loadPrintSettings()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    const QString autoName = _itemName(*membership, autoPrintItem);
    const QString moodName = _itemName(*membership, namesMoodItem);
    QPointer<RestaurantProvider> self(this);
    const QStringList names {autoName, moodName};
    const PreferenceItems stored = co_await readItems(names, this);
    if (!self) {
        co_return;
    }
    autoPrintCustomerReceipt = readSwitch(valueOf(stored, autoName));
    _printProductsNamesMood = PrintProductsNamesMood::all;
    if (const auto text = valueOf(stored, moodName)) {
        const Json value = JsonText::parse(*text);
        if (value.is_number_integer()) {
            _printProductsNamesMood
                = printProductsNamesMoodFromIndex(value.get<qint64>()).value_or(PrintProductsNamesMood::all);
        }
    }
}

QCoro::Task<void> RestaurantProvider::_saveOrdersNumbersAreIncremental()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    co_await SharedPreferencesController::saveItem(
        switchText(ordersNumbersAreIncremental), _itemName(*membership, incrementalItem), this);
}

QCoro::Task<void> RestaurantProvider::_loadOrdersNumbersAreIncremental()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    const QString name = _itemName(*membership, incrementalItem);
    QPointer<RestaurantProvider> self(this);
    const QStringList names {name};
    const PreferenceItems stored = co_await readItems(names, this);
    if (self) {
        ordersNumbersAreIncremental = readSwitch(valueOf(stored, name));
    }
}

void RestaurantProvider::changeAutoPrintCustomerReceipt(bool value)
{
    autoPrintCustomerReceipt = value;
    startDetached(_savePrintSettings(), QStringLiteral("saving the print switches"));
    notifyListeners();
}

void RestaurantProvider::changeOrdersNumbersAreIncremental(bool value)
{
    ordersNumbersAreIncremental = value;
    startDetached(_saveOrdersNumbersAreIncremental(), QStringLiteral("saving the order-number switch"));
    notifyListeners();
}

void RestaurantProvider::changePrintProductsNamesMood(PrintProductsNamesMood value)
{
    _printProductsNamesMood = value;
    startDetached(_savePrintSettings(), QStringLiteral("saving the print switches"));
    notifyListeners();
}

QCoro::Task<void> RestaurantProvider::saveMenuMoodIndex(int index)
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    co_await SharedPreferencesController::saveItem(
        QString::number(index), _itemName(*membership, menuMoodItem), this);
}

QCoro::Task<std::optional<int>> RestaurantProvider::loadMenuMoodIndex()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return std::nullopt;
    }
    const QString name = _itemName(*membership, menuMoodItem);
    const QStringList names {name};
    const PreferenceItems stored = co_await readItems(names, this);
    const auto text = valueOf(stored, name);
    if (!text) {
        co_return std::nullopt;
    }
    const Json value = JsonText::parse(*text);
    if (!value.is_number_integer()) {
        co_return std::nullopt;
    }
    const auto number = value.get<qint64>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        co_return std::nullopt;
    }
    co_return int(number);
}

void RestaurantProvider::sendProductsSettingsToClientScreen()
{
    const double vatRate = restaurantSettings ? restaurantSettings->vat_rate : 15.0;
    RestaurantProviderNeighbours::sendProductsDataToClient(products, supplementaryOptions, vatRate);
}
