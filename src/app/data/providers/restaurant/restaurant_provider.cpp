/*
 * Holds a restaurant's catalogue and the station's switches in memory, fills them from the server
 * and keeps a copy in the preference store under the membership number. loadRestaurantData fills
 * the lists from the stored copy; loadAllRestaurantData asks the server, mostly through _loadList,
 * and then starts saveRestaurantData. The optional text a loader returns is the reason of a
 * failure. The provider may be destroyed while a request is under way, so coroutines that use its
 * data after a wait first test a QPointer to it.
 */
#include "data/providers/restaurant/restaurant_provider.h"

#include "common_functionality_framework/api_controller_helpers.h"
#include "common_functionality_framework/app_shell.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/catalogue_links.h"
#include "data/providers/restaurant/catalogue_list_reader.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "logic/app_report_functions.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/task_scope.h"

#include <QPointer>
#include <QUrl>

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
// The items from here on are not part of the catalogue lists: the print settings, the order-number
// switch and the menu index each have their own save and load.
const QString autoPrintItem = QStringLiteral(":autoPrintCustomerReceipt");
const QString namesMoodItem = QStringLiteral(":printProductsNamesMood");
const QString incrementalItem = QStringLiteral(":ordersNumbersAreIncremental");
const QString menuMoodItem = QStringLiteral(":menuMoodIndex");

// Gives the first item of that name. None means that the name is not among the items, which the
// callers treat as nothing stored.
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
    // "false" gives false and "null" gives an absent switch, while a number such as "0" is not a
    // truth value and falls through to true.
    const Json value = JsonText::parse(*stored);
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_null()) {
        return std::nullopt;
    }
    return true;
}

// An absent switch is written as "true", so it reads back as a set switch, not as an absent one.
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
        // A failing store is reported and then looks like an empty one, so that the loaders go on
        // with their defaults instead of throwing.
        ErrorTracking::captureException(error, QStringLiteral("reading the catalogue cache"));
    }
    co_return PreferenceItems();
}

// One cached list: its items when the item holds a readable list, else empty.
template<class T>
QList<std::shared_ptr<T>> cachedList(const PreferenceItems &items, const QString &name, const QString &what)
{
    // A missing item and one that is not a list give an empty list silently; a list whose entries
    // cannot be read is also logged, with the reason. The caller cannot tell these cases from a
    // list that was stored empty.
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

// A code or id sent as one path segment: everything but the unreserved
// characters is percent-encoded, so "/" or "?" in a code cannot change the path.
QString pathSegment(const QString &value)
{
    // The code "A/1?" becomes "A%2F1%3F". The encoded bytes are plain ASCII, so reading them as
    // Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString unreadableReply(const QString &endPoint)
{
    return QStringLiteral("Unreadable data from the server (%1)").arg(endPoint);
}

// A settings reply names at least one of the document's own keys; an object
// without any (an error document) is not settings.
bool looksLikeSettings(const Json &reply)
{
    if (!reply.is_object()) {
        return false;
    }
    // The known keys come from a default settings object and are built once, at the first call. A
    // key that toJson writes is thereby recognised here without a second list to maintain.
    static const Json known = RestaurantSettings().toJson();
    for (auto it = known.begin(); it != known.end(); ++it) {
        const std::string &key = it.key();
        // These three keys do not count as proof: a reply with just an id and a created_at is
        // refused, and one that also has a vat rate under its settings key is accepted.
        if (key != "id" && key != "membership_no" && key != "created_at" && reply.contains(key)) {
            return true;
        }
    }
    return false;
}

// Gives the text by which the merge in _loadList tells entries apart: id 7 gives "7". Null entries
// and entries without an id all share the key "null".
template<class T> QString keyOf(const std::shared_ptr<T> &item)
{
    return item && item->id ? QString::number(*item->id) : QStringLiteral("null");
}

// Changes the held object itself instead of replacing the pointer, so whoever already holds this
// object sees the new values. The held pointer must not be null.
template<class T> void updateHeld(std::shared_ptr<T> &held, const std::shared_ptr<T> &fresh)
{
    held->updateFrom(*fresh);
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

// Counts locally what was used of a product that is tracked by quantity. With a size the amount
// goes to the size's count alone: 2 and then 1 of size 5 make 3 under size 5 and leave the
// product's own count as it was. Listeners are notified even when nothing was counted.
void RestaurantProvider::productQuantityUsed(const Product &product, qint64 quantity, const ProductSize *size)
{
    if (product.isQuantityProduct() && product.id) {
        if (size) {
            m_sizeUsedQuantity[size->id.value_or(0)] += quantity;
        } else {
            m_productUsedQuantity[*product.id] += quantity;
        }
    }
    notifyListeners();
}

// Searches the list from the start, so the first match wins. Null entries are skipped, and a
// product without an id matches no number. The result shares the held object, so changes made
// through it show in the catalogue.
std::shared_ptr<Product> RestaurantProvider::productById(qint64 id) const
{
    for (const auto &product : m_products) {
        if (product && product->id == id) {
            return product;
        }
    }
    return nullptr;
}

// Gives none without an authorization service, a login, a user or a non-empty number. The cache
// methods then do nothing, since without the number they have no name to store under.
std::optional<QString> RestaurantProvider::membershipNumber() const
{
    const auto *authorization = findService<AuthorizationProvider>();
    if (!authorization || !authorization->auth() || !authorization->auth()->user) {
        return std::nullopt;
    }
    const std::optional<QString> &number = authorization->auth()->user->membership_no;
    if (!number || number->isEmpty()) {
        return std::nullopt;
    }
    return number;
}

// Membership "123" and the products item give "123:products", so that memberships used on one
// station do not overwrite each other's cache.
QString RestaurantProvider::_itemName(const QString &membership, const QString &item) const
{
    return membership + item;
}

// Writes the print settings first and then the settings and lists in a single call. App keys,
// terminal tokens and used quantities are not part of the write.
QCoro::Task<void> RestaurantProvider::saveRestaurantData()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    QPointer<RestaurantProvider> self(this);
    // The provider may go away during this wait; the lists below are its members, so they may be
    // read only after the check.
    co_await _savePrintSettings();
    if (!self) {
        co_return;
    }
    const auto item = [&](const QString &name) { return _itemName(*membership, name); };
    PreferenceItems items;
    // Without settings in memory the item is left out, so settings stored earlier stay. The lists
    // below are written even when empty and then replace what was stored.
    if (m_restaurantSettings) {
        items.append({item(settingsItem), JsonText::dumpText(m_restaurantSettings->toJson())});
    }
    items.append(
        {item(paymentMethodsItem), JsonText::dumpText(CatalogueListReader::write(m_paymentMethods))});
    items.append({item(categoriesItem), JsonText::dumpText(CatalogueListReader::write(m_categories))});
    items.append({item(productsItem), JsonText::dumpText(CatalogueListReader::write(m_products))});
    items.append({item(supplementaryOptionsItem),
        JsonText::dumpText(CatalogueListReader::write(m_supplementaryOptions))});
    items.append({item(supplementaryCategoriesItem),
        JsonText::dumpText(CatalogueListReader::write(m_supplementaryCategories))});
    items.append({item(tableSectionsItem), JsonText::dumpText(CatalogueListReader::write(m_tableSections))});
    items.append({item(tablesItem), JsonText::dumpText(CatalogueListReader::write(m_tables))});
    items.append({item(couponsItem), JsonText::dumpText(CatalogueListReader::write(m_coupons))});
    items.append(
        {item(deliveryWorkersItem), JsonText::dumpText(CatalogueListReader::write(m_deliveryWorkers))});
    items.append({item(insurancePotsItem), JsonText::dumpText(CatalogueListReader::write(m_insurancePots))});
    items.append({item(salesChannelsItem), JsonText::dumpText(CatalogueListReader::write(m_salesChannels))});
    items.append({item(expendituresItem), JsonText::dumpText(CatalogueListReader::write(m_expenditures))});
    items.append({item(taxGroupsItem), JsonText::dumpText(CatalogueListReader::write(m_taxGroups))});
    co_await SharedPreferencesController::saveItems(items, this);
}

// Fills the provider from the store without asking the server. The switches come first, then the
// settings and lists from one read, and listeners are told once at the end, when everything is in
// place. Without a membership number nothing changes and nobody is notified.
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
    // These names must be the ones saveRestaurantData writes and the ones looked up below; an item
    // that is not requested here would be taken as missing and give an empty list.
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
        // Missing or unreadable settings leave the ones in memory as they are, unlike the lists
        // below, which become empty in that case.
        if (value.is_object()) {
            try {
                m_restaurantSettings
                    = std::make_shared<const RestaurantSettings>(RestaurantSettings::fromJson(value));
            } catch (const std::exception &error) {
                ErrorTracking::captureException(error, QStringLiteral("reading the cached settings"));
            }
        }
    }
    // The lists are assigned, not merged as in _loadList, so the objects held until now are
    // replaced by new ones. A pointer taken before this call no longer belongs to the catalogue.
    m_paymentMethods
        = cachedList<PaymentMethod>(stored, item(paymentMethodsItem), QStringLiteral("payment methods"));
    m_categories = cachedList<Category>(stored, item(categoriesItem), QStringLiteral("categories"));
    m_products = cachedList<Product>(stored, item(productsItem), QStringLiteral("products"));
    m_supplementaryOptions
        = cachedList<SupplementaryOption>(stored, item(supplementaryOptionsItem), QStringLiteral("options"));
    m_supplementaryCategories = cachedList<SupplementaryCategory>(
        stored, item(supplementaryCategoriesItem), QStringLiteral("option categories"));
    m_tableSections
        = cachedList<TableSection>(stored, item(tableSectionsItem), QStringLiteral("table sections"));
    m_tables = cachedList<Table>(stored, item(tablesItem), QStringLiteral("tables"));
    m_coupons = cachedList<Coupon>(stored, item(couponsItem), QStringLiteral("coupons"));
    m_deliveryWorkers
        = cachedList<DeliveryWorker>(stored, item(deliveryWorkersItem), QStringLiteral("delivery workers"));
    m_insurancePots
        = cachedList<InsurancePot>(stored, item(insurancePotsItem), QStringLiteral("deposit pots"));
    m_salesChannels
        = cachedList<SalesChannel>(stored, item(salesChannelsItem), QStringLiteral("sales channels"));
    m_expenditures = cachedList<Expenditure>(stored, item(expendituresItem), QStringLiteral("expense items"));
    m_taxGroups = cachedList<TaxGroup>(stored, item(taxGroupsItem), QStringLiteral("tax groups"));
    notifyListeners();
}

// Works on memory alone: the stored copy stays for a later loadRestaurantData, and listeners are
// not notified here.
void RestaurantProvider::clearRestaurantData()
{
    m_restaurantSettings.reset();
    m_paymentMethods.clear();
    m_categories.clear();
    m_products.clear();
    m_supplementaryOptions.clear();
    m_tableSections.clear();
    m_tables.clear();
    m_coupons.clear();
    m_appKeys.clear();
    m_deliveryWorkers.clear();
    m_insurancePots.clear();
    m_salesChannels.clear();
    m_nearPayTerminalTokens.clear();
    m_productUsedQuantity.clear();
    m_sizeUsedQuantity.clear();
}

// Stores both print settings together, whichever of them changed. The names setting is stored as
// its index, and an unset one as the index of "all".
QCoro::Task<void> RestaurantProvider::_savePrintSettings()
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    const PreferenceItems items {
        {_itemName(*membership, autoPrintItem), switchText(m_autoPrintCustomerReceipt)},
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
    // With nothing stored, automatic printing is on and all names are printed. These members are
    // set even when the store failed, because readItems then gives no items.
    m_autoPrintCustomerReceipt = readSwitch(valueOf(stored, autoName));
    _printProductsNamesMood = PrintProductsNamesMood::all;
    if (const auto text = valueOf(stored, moodName)) {
        const Json value = JsonText::parse(*text);
        // The index was written as plain digits, which parse as a JSON integer. Other text, or an
        // index that stands for no known value, leaves the default.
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
        switchText(m_ordersNumbersAreIncremental), _itemName(*membership, incrementalItem), this);
}

// Reads the switch without notifying; loadRestaurantData notifies once after the lists are in
// place as well. With nothing stored the switch is on.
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
        m_ordersNumbersAreIncremental = readSwitch(valueOf(stored, name));
    }
}

void RestaurantProvider::changeAutoPrintCustomerReceipt(bool value)
{
    // The member must be set before the save is started: a QCoro task runs at once up to its first
    // wait, so _savePrintSettings builds its items from the member during the call. The save goes
    // on by itself and the setter does not wait for it.
    m_autoPrintCustomerReceipt = value;
    TaskScope::of(this).start(_savePrintSettings(), QStringLiteral("saving the print switches"));
    notifyListeners();
}

void RestaurantProvider::changeOrdersNumbersAreIncremental(bool value)
{
    // Set before the save for the same reason as the print switch. This one has its own stored
    // item, which saveRestaurantData does not write.
    m_ordersNumbersAreIncremental = value;
    TaskScope::of(this).start(
        _saveOrdersNumbersAreIncremental(), QStringLiteral("saving the order-number switch"));
    notifyListeners();
}

void RestaurantProvider::changePrintProductsNamesMood(PrintProductsNamesMood value)
{
    _printProductsNamesMood = value;
    TaskScope::of(this).start(_savePrintSettings(), QStringLiteral("saving the print switches"));
    notifyListeners();
}

// The provider keeps no copy of this index: it goes straight to the store, and listeners are not
// notified. Without a membership number it is dropped.
QCoro::Task<void> RestaurantProvider::saveMenuMoodIndex(int index)
{
    const auto membership = membershipNumber();
    if (!membership) {
        co_return;
    }
    co_await SharedPreferencesController::saveItem(
        QString::number(index), _itemName(*membership, menuMoodItem), this);
}

// Gives none without a membership number, with nothing stored, or when the text is not a usable
// integer, so the caller has to choose the default. Past the wait just locals are used, which is
// why no check of the provider is needed.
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
    // The text is read as 64 bits and checked before it is narrowed: 3000000000 fits in qint64 but
    // not in a 32-bit int, where the conversion would give another number.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        co_return std::nullopt;
    }
    co_return int(number);
}

void RestaurantProvider::sendProductsSettingsToClientScreen()
{
    // Until settings have been loaded, a rate of 15 is sent.
    const double vatRate = m_restaurantSettings ? m_restaurantSettings->vat_rate : 15.0;
    CatalogueLinks::current().sendProductsDataToClient(m_products, m_supplementaryOptions, vatRate);
}

void RestaurantProvider::_reportUnreadable(const QString &endPoint, const QString &reason)
{
    // Static: the report has no provider to belong to.
    startDetached(
        appReportErrorToServerAndFireBase(QStringLiteral("unreadable reply to %1: %2").arg(endPoint, reason)),
        QStringLiteral("reporting an unreadable catalogue reply"));
}

// Shared path of the list loaders: request, read, adjust, merge, notify. The list is named by a
// pointer to member, so it is looked up on the provider only after the wait and the check. The end
// point is taken by value because the coroutine still needs it after the caller's statement has
// ended. None means the list was merged; a text tells why it was not.
template<class T>
QCoro::Task<std::optional<QString>> RestaurantProvider::_loadList(QString endPoint,
    QList<std::shared_ptr<T>> RestaurantProvider::*held,
    std::function<void(QList<std::shared_ptr<T>> &)> adjust)
{
    QPointer<RestaurantProvider> self(this);
    const ApiResponse response = co_await callApiEndPoint(endPoint);
    if (!self) {
        // With the provider gone there is no list to fill and no listener to tell; the answer is
        // made from the local response.
        co_return handlingErrorFromApiResponse(response);
    }
    std::optional<QString> result;
    if (!response.success) {
        result = handlingErrorFromApiResponse(response);
    } else {
        QString reason;
        auto fresh = CatalogueListReader::read<T>(response.bodyResponseAsObject.value_or(Json()), &reason);
        // An unreadable reply is reported and the held list stays untouched, so the station goes
        // on with the entries it had.
        if (!fresh) {
            _reportUnreadable(endPoint, reason);
            result = unreadableReply(endPoint);
        } else {
            // Runs before the merge, so that entries added here are merged like those of the
            // reply.
            if (adjust) {
                adjust(*fresh);
            }
            const std::function<QString(const std::shared_ptr<T> &)> key = keyOf<T>;
            const std::function<void(std::shared_ptr<T> &, const std::shared_ptr<T> &)> update
                = updateHeld<T>;
            // The helper gets keyOf to match entries by id and updateHeld to refresh a held entry
            // in place.
            ApiControllerHelpers::loadDataWithoutOverwrite(*fresh, this->*held, key, update);
        }
    }
    // Reached after failures too, so listeners hear of the end of each request that the provider
    // outlives.
    notifyListeners();
    co_return result;
}

// Follows the steps of _loadList for a single document. New settings replace the pointer instead
// of changing the object, so a reader that still holds the former settings keeps a consistent set.
QCoro::Task<std::optional<QString>> RestaurantProvider::loadSettings()
{
    QPointer<RestaurantProvider> self(this);
    const ApiResponse response = co_await callApiEndPoint(settingsEndPoint);
    if (!self) {
        co_return handlingErrorFromApiResponse(response);
    }
    std::optional<QString> result;
    if (!response.success) {
        result = handlingErrorFromApiResponse(response);
    } else {
        const Json body = response.bodyResponseAsObject.value_or(Json());
        QString reason = QStringLiteral("not a settings document");
        bool read = false;
        // A missing body was turned into JSON null above, which is not an object, so it ends as
        // "not a settings document".
        if (looksLikeSettings(body)) {
            try {
                // The new object is complete before it is assigned. When fromJson throws, the
                // earlier settings therefore stay in use.
                m_restaurantSettings
                    = std::make_shared<const RestaurantSettings>(RestaurantSettings::fromJson(body));
                read = true;
            } catch (const std::exception &error) {
                reason = QString::fromUtf8(error.what());
            }
        }
        if (!read) {
            _reportUnreadable(settingsEndPoint, reason);
            result = unreadableReply(settingsEndPoint);
        }
        // Follows the settings held now: after an unreadable reply these are the earlier ones, and
        // with none at all notifications are switched on. A failed request does not get here and
        // leaves the state as it was.
        CatalogueLinks::current().enablePusher(
            m_restaurantSettings ? m_restaurantSettings->pusher_notifications : true);
    }
    notifyListeners();
    co_return result;
}

// The short loaders like this one just pair an end point with the member that receives its entries
// and pass on the result of _loadList. The element type must fit the member, or the call does not
// compile.
QCoro::Task<std::optional<QString>> RestaurantProvider::loadPaymentMethods()
{
    return _loadList<PaymentMethod>(paymentMethodsEndPoint, &RestaurantProvider::m_paymentMethods);
}

// Adds a category with id 1 for combos to the entries of every readable reply. It is merged and
// cached together with the server's categories, so readers of the list need no special case for
// it.
QCoro::Task<std::optional<QString>> RestaurantProvider::loadCategories()
{
    const std::function<void(QList<std::shared_ptr<Category>> &)> addCombo = [](auto &fresh) {
        auto combo = std::make_shared<Category>();
        combo->id = 1;
        combo->ar_name = QStringLiteral("كومبو");
        combo->en_name = QStringLiteral("Combo");
        fresh.append(std::move(combo));
    };
    return _loadList<Category>(categoriesEndPoint, &RestaurantProvider::m_categories, addCombo);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadProducts()
{
    QPointer<RestaurantProvider> self(this);
    const std::optional<QString> result
        = co_await _loadList<Product>(productsEndPoint, &RestaurantProvider::m_products);
    // No text means the products were merged, and the local counts start again from zero. After a
    // failure the old products are still in use, so the counts made against them stay.
    if (self && !result) {
        m_productUsedQuantity.clear();
        m_sizeUsedQuantity.clear();
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadSupplementaryCategories()
{
    return _loadList<SupplementaryCategory>(
        supplementaryCategoriesEndPoint, &RestaurantProvider::m_supplementaryCategories);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadSupplementaryOptions()
{
    return _loadList<SupplementaryOption>(
        supplementaryOptionsEndPoint, &RestaurantProvider::m_supplementaryOptions);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadTablesSections()
{
    return _loadList<TableSection>(tableSectionsEndPoint, &RestaurantProvider::m_tableSections);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadTables()
{
    return _loadList<Table>(tablesEndPoint, &RestaurantProvider::m_tables);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadCoupons()
{
    return _loadList<Coupon>(couponsEndPoint, &RestaurantProvider::m_coupons);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadExpenditures()
{
    return _loadList<Expenditure>(expendituresEndPoint, &RestaurantProvider::m_expenditures);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadTaxGroups()
{
    return _loadList<TaxGroup>(taxGroupsEndPoint, &RestaurantProvider::m_taxGroups);
}

// saveRestaurantData does not store these keys, so after a start they are there only once this
// request has succeeded.
QCoro::Task<std::optional<QString>> RestaurantProvider::loadAppKeys()
{
    return _loadList<AppSettingsKey>(appKeysEndPoint, &RestaurantProvider::m_appKeys);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadDeliveryWorkers()
{
    return _loadList<DeliveryWorker>(deliveryWorkersEndPoint, &RestaurantProvider::m_deliveryWorkers);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadInsurancePots()
{
    return _loadList<InsurancePot>(insurancePotsEndPoint, &RestaurantProvider::m_insurancePots);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::loadSalesChannels()
{
    return _loadList<SalesChannel>(salesChannelsEndPoint, &RestaurantProvider::m_salesChannels);
}

// Turns an exception from a loader into a text, so that one failing loader cannot stop
// loadAllRestaurantData from collecting the others. The loader is already running when it is
// passed in; this coroutine waits for it.
QCoro::Task<std::optional<QString>> RestaurantProvider::_guarded(
    QCoro::Task<std::optional<QString>> loader, QString what)
{
    // Static: the failure reports below have no provider to belong to.
    try {
        co_return co_await std::move(loader);
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        startDetached(appReportErrorToServerAndFireBase(QStringLiteral("%1: %2").arg(what, text)),
            QStringLiteral("reporting a failed catalogue load"));
        // An exception without a message still has to show as a failure with something to read,
        // hence the fixed word.
        co_return text.isEmpty() ? QStringLiteral("Error") : text;
    } catch (...) {
        startDetached(appReportErrorToServerAndFireBase(QStringLiteral("%1: unknown failure").arg(what)),
            QStringLiteral("reporting a failed catalogue load"));
        co_return QStringLiteral("Error");
    }
}

// Loads the catalogue from the server, with 6 loaders, or 16 when loadAllData is set. The results
// stand in the order in which the loaders were added, not in the order they finish: index 0 is the
// settings and index 3 the products.
QCoro::Task<QList<std::optional<QString>>> RestaurantProvider::loadAllRestaurantData(bool loadAllData)
{
    QPointer<RestaurantProvider> self(this);
    // Every loader starts here, before the first one is awaited.
    std::vector<QCoro::Task<std::optional<QString>>> loaders;
    // Calling a loader already sends its request, since QCoro tasks start at once. The requests
    // therefore overlap, and the whole load takes about as long as the slowest one instead of the
    // sum.
    loaders.push_back(_guarded(loadSettings(), settingsEndPoint));
    loaders.push_back(_guarded(loadPaymentMethods(), paymentMethodsEndPoint));
    loaders.push_back(_guarded(loadCategories(), categoriesEndPoint));
    loaders.push_back(_guarded(loadProducts(), productsEndPoint));
    loaders.push_back(_guarded(loadSupplementaryCategories(), supplementaryCategoriesEndPoint));
    loaders.push_back(_guarded(loadSupplementaryOptions(), supplementaryOptionsEndPoint));
    if (loadAllData) {
        loaders.push_back(_guarded(loadTablesSections(), tableSectionsEndPoint));
        loaders.push_back(_guarded(loadTables(), tablesEndPoint));
        loaders.push_back(_guarded(loadCoupons(), couponsEndPoint));
        loaders.push_back(_guarded(loadExpenditures(), expendituresEndPoint));
        loaders.push_back(_guarded(loadTaxGroups(), taxGroupsEndPoint));
        loaders.push_back(_guarded(loadAppKeys(), appKeysEndPoint));
        loaders.push_back(_guarded(loadDeliveryWorkers(), deliveryWorkersEndPoint));
        loaders.push_back(_guarded(loadInsurancePots(), insurancePotsEndPoint));
        loaders.push_back(_guarded(loadNearPayDevicesTokens(), QStringLiteral("getTerminalData")));
        loaders.push_back(_guarded(loadSalesChannels(), salesChannelsEndPoint));
    }
    QList<std::optional<QString>> results;
    results.reserve(qsizetype(loaders.size()));
    // Waiting in order costs nothing, as the later loaders go on meanwhile. Every task is awaited
    // even if the provider is gone, because each loader checks that for itself.
    for (auto &loader : loaders) {
        results.append(co_await std::move(loader));
    }
    // Done once all loaders have ended, also when some failed; what is saved and sent is then what
    // the provider holds, old entries included. The save runs on its own, so the results do not
    // wait for the store.
    if (self) {
        TaskScope::of(this).start(saveRestaurantData(), QStringLiteral("saving the catalogue cache"));
        sendProductsSettingsToClientScreen();
        notifyListeners();
    }
    co_return results;
}

// Refreshes a single product, or all of them when no id is given. A failed request leaves the
// product and the counts as they are.
QCoro::Task<std::optional<QString>> RestaurantProvider::loadOneProduct(std::optional<qint64> productId)
{
    if (!productId) {
        co_return co_await loadProducts();
    }
    QPointer<RestaurantProvider> self(this);
    const ApiResponse response
        = co_await callApiEndPoint(productsEndPoint + QLatin1Char('/') + QString::number(*productId));
    if (!self) {
        co_return handlingErrorFromApiResponse(response);
    }
    std::optional<QString> result;
    if (!response.success) {
        result = handlingErrorFromApiResponse(response);
    } else {
        std::optional<Product> fresh;
        if (response.bodyResponseAsObject && response.bodyResponseAsObject->is_object()) {
            try {
                fresh = Product::fromJson(*response.bodyResponseAsObject);
            } catch (const std::exception &error) {
                _reportUnreadable(productsEndPoint, QString::fromUtf8(error.what()));
            }
        }
        if (fresh) {
            // The held object is updated in place. A product that is not in the list is not added
            // to it.
            if (const auto held = productById(*productId)) {
                held->updateFrom(*fresh);
            }
            // The counts made against the old data are dropped, for the product and for the sizes
            // named in the reply: product 7 with sizes 3 and 4 loses the product count of 7 and
            // the size counts of 3 and 4. Sizes without an id are skipped.
            m_productUsedQuantity.remove(*productId);
            if (fresh->product_size) {
                for (const ProductSize &size : *fresh->product_size) {
                    if (size.id) {
                        m_sizeUsedQuantity.remove(*size.id);
                    }
                }
            }
        }
    }
    notifyListeners();
    co_return result;
}

QCoro::Task<void> RestaurantProvider::_loadTerminalToken(QString uniqueId)
{
    QPointer<RestaurantProvider> self(this);
    // Whether a station has a terminal is asked quietly: no report, and an
    // unauthenticated reply does not end the session.
    const UnauthenticatedHook ignoreUnauthenticated = [] {};
    const ApiResponse response
        = co_await callApiEndPoint(QStringLiteral("getTerminalData/") + pathSegment(uniqueId),
            HttpMethod::GET, Json(), defaultTimeout(), false, {}, ignoreUnauthenticated);
    // A failed request says nothing about the terminal, so a token already held for this id stays.
    if (!self || !response.success) {
        co_return;
    }
    const auto token = JsonText::stringValue(BaseModel::field(response.bodyResponse, "token"));
    if (token) {
        m_nearPayTerminalTokens.insert(uniqueId, *token);
    } else {
        // A successful reply without a token means there is none now, and a former one must not be
        // used any longer.
        m_nearPayTerminalTokens.remove(uniqueId);
    }
}

// Asks for the tokens of this station and of its paired display, as far as these have an id. Both
// requests are started before the first is awaited. The result is none in every case that returns,
// so a missing terminal does not appear as a failed load.
QCoro::Task<std::optional<QString>> RestaurantProvider::loadNearPayDevicesTokens()
{
    QPointer<RestaurantProvider> self(this);
    std::vector<QCoro::Task<void>> requests;
    if (const auto own = CatalogueLinks::current().ownStationUniqueId()) {
        requests.push_back(_loadTerminalToken(*own));
    }
    const auto paired = CatalogueLinks::current().pairedDisplayUniqueId();
    if (paired) {
        requests.push_back(_loadTerminalToken(*paired));
    }
    for (auto &request : requests) {
        co_await std::move(request);
    }
    if (self) {
        notifyListeners();
    }
    co_return std::nullopt;
}

// Gives the gift only if it can be used now. A refused code, a failed request and an unreadable
// reply all give none, so the caller cannot tell them apart; only the unreadable reply is
// reported.
QCoro::Task<std::optional<QuovaGift>> RestaurantProvider::checkGift(QString code)
{
    QPointer<RestaurantProvider> self(this);
    Json body = Json::object();
    body["code"] = JsonText::toStd(code);
    const ApiResponse response = co_await callApiEndPoint(checkLoyaltyCodeEndPoint, HttpMethod::POST, body);
    if (!self) {
        co_return std::nullopt;
    }
    std::optional<QuovaGift> result;
    if (response.success && response.bodyResponseAsObject && response.bodyResponseAsObject->is_object()) {
        try {
            QuovaGift gift(response.bodyResponse);
            // The redeemed product is looked at first and decides alone: if it is present but not
            // pending, the result is none even when the reply holds a gift as well. A gift counts
            // only without a redeemed product, and only while it is valid.
            if (gift.redeemedProduct) {
                if (gift.redeemedProduct->status() == RedeemedProductCodeStatus::pending) {
                    result = std::move(gift);
                }
            } else if (gift.gift) {
                if (gift.gift->isValid()) {
                    result = std::move(gift);
                }
            }
        } catch (const std::exception &error) {
            _reportUnreadable(checkLoyaltyCodeEndPoint, QString::fromUtf8(error.what()));
        }
    }
    notifyListeners();
    co_return result;
}

// Tells the server that the code was used. None means it was accepted. The failure text is made
// from the response before the provider is checked, so the caller gets it even when the provider
// is gone.
QCoro::Task<std::optional<QString>> RestaurantProvider::confirmGiftUsage(QString code)
{
    QPointer<RestaurantProvider> self(this);
    Json body = Json::object();
    body["code"] = JsonText::toStd(code);
    const ApiResponse response = co_await callApiEndPoint(confirmLoyaltyCodeEndPoint, HttpMethod::POST, body);
    std::optional<QString> result;
    if (!response.success) {
        result = handlingErrorFromApiResponse(response);
    }
    if (self) {
        notifyListeners();
    }
    co_return result;
}

// Gives the coupon the server returns for the code, or none when the request fails or the reply
// cannot be read. The coupon goes to the caller alone and is not put into the held coupon list.
QCoro::Task<std::optional<Coupon>> RestaurantProvider::checkCoupon(QString code)
{
    QPointer<RestaurantProvider> self(this);
    const ApiResponse response
        = co_await callApiEndPoint(QStringLiteral("checkCouponValidation/") + pathSegment(code));
    if (!self) {
        co_return std::nullopt;
    }
    std::optional<Coupon> result;
    if (response.success && response.bodyResponseAsObject && response.bodyResponseAsObject->is_object()) {
        try {
            result = Coupon::fromJson(response.bodyResponse);
        } catch (const std::exception &error) {
            _reportUnreadable(QStringLiteral("checkCouponValidation"), QString::fromUtf8(error.what()));
        }
    }
    notifyListeners();
    co_return result;
}

// Asks the server whether a code is valid; success alone is the answer, and the body is not read.
// The end point must end with a slash, because the code is appended directly: "checkReturnCodes/"
// and "A 1" give "checkReturnCodes/A%201".
QCoro::Task<std::optional<QString>> RestaurantProvider::_checkCode(QString endPoint, QString code)
{
    QPointer<RestaurantProvider> self(this);
    const ApiResponse response = co_await callApiEndPoint(endPoint + pathSegment(code));
    std::optional<QString> result;
    if (!response.success) {
        result = handlingErrorFromApiResponse(response);
    }
    if (self) {
        notifyListeners();
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> RestaurantProvider::checkReturnCode(QString code)
{
    return _checkCode(QStringLiteral("checkReturnCodes/"), code);
}

QCoro::Task<std::optional<QString>> RestaurantProvider::checkDrawerCode(QString code)
{
    return _checkCode(QStringLiteral("checkTreasuryMovementCodes/"), code);
}

// Fetches the QR text of an order and passes it to onString before the task ends. A failed request
// shows an alert and also returns the reason, so a caller that shows this text as well tells the
// user twice.
QCoro::Task<std::optional<QString>> RestaurantProvider::getQrCodeForOrder(
    std::function<void(const QString &)> onString, QString uuid)
{
    QPointer<RestaurantProvider> self(this);
    Json body = Json::object();
    body["order_uuid"] = JsonText::toStd(uuid);
    const ApiResponse response = co_await callApiEndPoint(qrCodeStringEndPoint, HttpMethod::POST, body);
    std::optional<QString> result;
    if (response.success) {
        const auto qr = JsonText::stringValue(BaseModel::field(response.bodyResponse, "qr_code_string"));
        // Called without a check of the provider, which may be gone by now, so the callback must
        // not rely on it. An empty callback is allowed.
        if (qr && onString) {
            onString(*qr);
        }
    } else {
        AppShell::current().showFailAlert(
            localized(QStringLiteral("Error configuring the second stage invoice"),
                QStringLiteral("خطأ في تكوين فاتورة المرحلة الثانية")),
            AlertPlacement::endSide);
        result = handlingErrorFromApiResponse(response);
    }
    if (self) {
        notifyListeners();
    }
    co_return result;
}

// Sends new prices to the server and changes nothing held here, so the catalogue shows the old
// price until the product is loaded again. Product and sizes are taken by value, since the
// caller's objects may be gone while the request waits.
QCoro::Task<std::optional<QString>> RestaurantProvider::updateProductPrice(
    std::optional<double> price, Product product, std::optional<SizePrices> sizes)
{
    QPointer<RestaurantProvider> self(this);
    Json body = Json::object();
    // A missing id or price is sent as an explicit null, so the key is present in every request.
    body["product_id"] = product.id ? Json(*product.id) : Json();
    body["price_include_tax"] = price ? Json(*price) : Json();
    // Without sizes the key is left out altogether, whereas an empty list is sent as an empty
    // array. One size with id 3 at 12.5 gives an array with the single entry product_size_id 3 and
    // price_include_tax 12.5.
    if (sizes) {
        Json list = Json::array();
        for (const auto &[size, sizePrice] : *sizes) {
            Json entry = Json::object();
            entry["product_size_id"] = size.id ? Json(*size.id) : Json();
            entry["price_include_tax"] = sizePrice;
            list.push_back(std::move(entry));
        }
        body["sizes"] = std::move(list);
    }
    const ApiResponse response = co_await callApiEndPoint(updateProductPriceEndPoint, HttpMethod::POST, body);
    std::optional<QString> result;
    if (!response.success) {
        result = handlingErrorFromApiResponse(response);
    }
    if (self) {
        notifyListeners();
    }
    co_return result;
}
