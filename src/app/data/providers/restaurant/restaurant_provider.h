#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/app_settings_key.h"
#include "data/models/category.h"
#include "data/models/coupon.h"
#include "data/models/delivery_worker.h"
#include "data/models/expenditure.h"
#include "data/models/insurance_pot.h"
#include "data/models/payment_method.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/quova_gift.h"
#include "data/models/restaurant_settings.h"
#include "data/models/sales_channel.h"
#include "data/models/supplementary_category.h"
#include "data/models/supplementary_option.h"
#include "data/models/table.h"
#include "data/models/table_section.h"
#include "data/models/tax_group.h"
#include "data/providers/restaurant/print_products_names_mood.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The catalogue service: what the back-end says about the restaurant, held
// for the whole run. Lists hold shared objects so that a reload can merge
// into the instances screens and order lines already hold. Model getters
// read these fields at the moment they need them, without subscribing.
//
// A copy of the settings and the lists is kept in the preferences under the
// logged-in branch's membership number, so the station starts with the last
// known catalogue while the back-end cannot be reached. Beside it live the
// station switches of the cashier settings.
class RestaurantProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit RestaurantProvider(QObject *parent = nullptr);
    ~RestaurantProvider() override;

    // Absent until the first settings load; replaced by every load that reads.
    const std::shared_ptr<const RestaurantSettings> &restaurantSettings() const
    {
        return m_restaurantSettings;
    }
    // In the order of the back-end's lists.
    const QList<std::shared_ptr<PaymentMethod>> &paymentMethods() const { return m_paymentMethods; }
    const QList<std::shared_ptr<Category>> &categories() const { return m_categories; }
    const QList<std::shared_ptr<Coupon>> &coupons() const { return m_coupons; }
    const QList<std::shared_ptr<Product>> &products() const { return m_products; }
    const QList<std::shared_ptr<SupplementaryOption>> &supplementaryOptions() const
    {
        return m_supplementaryOptions;
    }
    const QList<std::shared_ptr<SupplementaryCategory>> &supplementaryCategories() const
    {
        return m_supplementaryCategories;
    }
    const QList<std::shared_ptr<TableSection>> &tableSections() const { return m_tableSections; }
    const QList<std::shared_ptr<Table>> &tables() const { return m_tables; }
    const QList<std::shared_ptr<Expenditure>> &expenditures() const { return m_expenditures; }
    const QList<std::shared_ptr<TaxGroup>> &taxGroups() const { return m_taxGroups; }
    const QList<std::shared_ptr<AppSettingsKey>> &appKeys() const { return m_appKeys; }
    const QList<std::shared_ptr<DeliveryWorker>> &deliveryWorkers() const { return m_deliveryWorkers; }
    const QList<std::shared_ptr<InsurancePot>> &insurancePots() const { return m_insurancePots; }
    const QList<std::shared_ptr<SalesChannel>> &salesChannels() const { return m_salesChannels; }
    // NearPay terminal token by station unique id; a station without an entry
    // has no terminal. Never stored.
    const QMap<QString, QString> &nearPayTerminalTokens() const { return m_nearPayTerminalTokens; }
    // Units of a product (by product id) and of a size (by size id) this
    // station has put on orders since the product list was last loaded.
    const QHash<qint64, qint64> &productUsedQuantity() const { return m_productUsedQuantity; }
    const QHash<qint64, qint64> &sizeUsedQuantity() const { return m_sizeUsedQuantity; }

    // Station switches; absent counts as true (the first two) and as `all`.
    const std::optional<bool> &autoPrintCustomerReceipt() const { return m_autoPrintCustomerReceipt; }
    // Order numbers from the shift's counter (true or absent) or from a
    // shuffled pool (false).
    const std::optional<bool> &ordersNumbersAreIncremental() const { return m_ordersNumbersAreIncremental; }
    // `all` while the switch is absent.
    PrintProductsNamesMood printProductsNamesMood() const;

    // Test-only: the catalogue as a load would leave it, without the
    // back-end. The list is chosen by its element type.
    template<class T> void setListForTest(QList<std::shared_ptr<T>> list) { _listOf<T>() = std::move(list); }
    template<class T> void appendToListForTest(std::shared_ptr<T> item)
    {
        _listOf<T>().append(std::move(item));
    }
    void setRestaurantSettingsForTest(std::shared_ptr<const RestaurantSettings> settings)
    {
        m_restaurantSettings = std::move(settings);
    }
    void setNearPayTerminalTokensForTest(QMap<QString, QString> tokens)
    {
        m_nearPayTerminalTokens = std::move(tokens);
    }
    void setUsedQuantitiesForTest(QHash<qint64, qint64> products, QHash<qint64, qint64> sizes)
    {
        m_productUsedQuantity = std::move(products);
        m_sizeUsedQuantity = std::move(sizes);
    }
    // Test-only: the station switches without storing or notifying.
    void setStationSwitchesForTest(
        std::optional<bool> autoPrintCustomerReceipt, std::optional<bool> ordersNumbersAreIncremental)
    {
        m_autoPrintCustomerReceipt = autoPrintCustomerReceipt;
        m_ordersNumbersAreIncremental = ordersNumbersAreIncremental;
    }

    // Records a signed quantity of a stock-tracked product as used: on the
    // size's entry when a size is given, else on the product's; then notifies.
    void productQuantityUsed(const Product &product, qint64 quantity, const ProductSize *size = nullptr);

    // Endpoints, relative to the back-end's base address.
    const QString settingsEndPoint = QStringLiteral("generalSettings");
    const QString paymentMethodsEndPoint = QStringLiteral("payments");
    const QString couponsEndPoint = QStringLiteral("discounts");
    const QString expendituresEndPoint = QStringLiteral("expenseItems");
    const QString taxGroupsEndPoint = QStringLiteral("taxGroups");
    const QString qrCodeStringEndPoint = QStringLiteral("getQRCodeString");
    const QString categoriesEndPoint = QStringLiteral("categories");
    const QString productsEndPoint = QStringLiteral("cashier/products");
    const QString supplementaryCategoriesEndPoint = QStringLiteral("supplementary");
    const QString supplementaryOptionsEndPoint = QStringLiteral("cashier/productSupplementaries");
    const QString updateProductPriceEndPoint = QStringLiteral("updateProductPrice");
    const QString salesChannelsEndPoint = QStringLiteral("salesChannels");
    const QString tableSectionsEndPoint = QStringLiteral("departments");
    const QString tablesEndPoint = QStringLiteral("disks");
    const QString deliveryWorkersEndPoint = QStringLiteral("deliveryWorkers");
    const QString checkLoyaltyCodeEndPoint = QStringLiteral("loyalty/checkLoyaltyCode");
    const QString confirmLoyaltyCodeEndPoint = QStringLiteral("loyalty/confirmLoyaltyCode");
    const QString appKeysEndPoint = QStringLiteral("loyalty/keys");
    const QString insurancePotsEndPoint = QStringLiteral("pots");

    // The six loaders a quick sync runs, then (with loadAllData) the other
    // ten, all started at once. One result per loader, in that order: none
    // or the loader's error text. A loader that fails keeps its list; the
    // cache is then rewritten and the menu sent to the display, not awaited.
    QCoro::Task<QList<std::optional<QString>>> loadAllRestaurantData(bool loadAllData = true);

    // Each loader merges the reply into its held list: objects that stay are
    // updated in place, new ones added, missing ones dropped, in the reply's
    // order. A failed call or an unreadable reply leaves the list as it was
    // and gives the error text. Each notifies when it ends.
    QCoro::Task<std::optional<QString>> loadSettings();
    QCoro::Task<std::optional<QString>> loadPaymentMethods();
    // The local "Combo" category (id 1) comes last.
    QCoro::Task<std::optional<QString>> loadCategories();
    // Also empties both used-quantity maps.
    QCoro::Task<std::optional<QString>> loadProducts();
    QCoro::Task<std::optional<QString>> loadSupplementaryCategories();
    QCoro::Task<std::optional<QString>> loadSupplementaryOptions();
    QCoro::Task<std::optional<QString>> loadTablesSections();
    QCoro::Task<std::optional<QString>> loadTables();
    QCoro::Task<std::optional<QString>> loadCoupons();
    QCoro::Task<std::optional<QString>> loadExpenditures();
    QCoro::Task<std::optional<QString>> loadTaxGroups();
    QCoro::Task<std::optional<QString>> loadAppKeys();
    QCoro::Task<std::optional<QString>> loadDeliveryWorkers();
    QCoro::Task<std::optional<QString>> loadInsurancePots();
    QCoro::Task<std::optional<QString>> loadSalesChannels();
    // One product, copied into the held one with that id (a product not held
    // is not added); its counters and its sizes' counters are reset. No id:
    // all products.
    QCoro::Task<std::optional<QString>> loadOneProduct(std::optional<qint64> productId);
    // The terminal tokens of this station and of the paired display, asked at
    // once; a failed request keeps the old token. Always none.
    QCoro::Task<std::optional<QString>> loadNearPayDevicesTokens();

    // A usable gift or a pending redeemed product; none for anything else,
    // failures included.
    QCoro::Task<std::optional<QuovaGift>> checkGift(QString code);
    QCoro::Task<std::optional<QString>> confirmGiftUsage(QString code);
    // None on any failure.
    QCoro::Task<std::optional<Coupon>> checkCoupon(QString code);
    QCoro::Task<std::optional<QString>> checkReturnCode(QString code);
    QCoro::Task<std::optional<QString>> checkDrawerCode(QString code);
    // The second-stage e-invoice string of an order or return: onString runs
    // only when the reply carries it as text. A failure shows the red alert.
    QCoro::Task<std::optional<QString>> getQrCodeForOrder(
        std::function<void(const QString &)> onString, QString uuid);
    // Tax-inclusive prices of the product and, when given, of its sizes (in
    // the order given).
    using SizePrices = QList<QPair<ProductSize, double>>;
    QCoro::Task<std::optional<QString>> updateProductPrice(
        std::optional<double> price, Product product, std::optional<SizePrices> sizes);

    // The first catalogue entry with that id, or nothing.
    std::shared_ptr<Product> productById(qint64 id) const;

    // The cache. Writing and reading need a membership number; without one
    // nothing is read or written.
    QCoro::Task<void> saveRestaurantData();
    QCoro::Task<void> loadRestaurantData();
    // At logout: most state goes (option categories, expense items, tax
    // groups and the switches stay); nothing is notified, nothing removed
    // from the preferences.
    void clearRestaurantData();

    // Set, store (not awaited) and notify.
    void changeAutoPrintCustomerReceipt(bool value);
    void changeOrdersNumbersAreIncremental(bool value);
    void changePrintProductsNamesMood(PrintProductsNamesMood value);
    QCoro::Task<void> saveMenuMoodIndex(int index);
    // The stored layout index; nothing without a membership number or a
    // stored whole number.
    QCoro::Task<std::optional<int>> loadMenuMoodIndex();

    // Hands the products, the options and the VAT rate to the paired
    // customer display, if any.
    void sendProductsSettingsToClientScreen();

    // The logged-in staff member's membership number (the branch), or
    // nothing when nobody is logged in or it is empty.
    std::optional<QString> membershipNumber() const;

private:
    std::shared_ptr<const RestaurantSettings> m_restaurantSettings;
    QList<std::shared_ptr<PaymentMethod>> m_paymentMethods;
    QList<std::shared_ptr<Category>> m_categories;
    QList<std::shared_ptr<Coupon>> m_coupons;
    QList<std::shared_ptr<Product>> m_products;
    QList<std::shared_ptr<SupplementaryOption>> m_supplementaryOptions;
    QList<std::shared_ptr<SupplementaryCategory>> m_supplementaryCategories;
    QList<std::shared_ptr<TableSection>> m_tableSections;
    QList<std::shared_ptr<Table>> m_tables;
    QList<std::shared_ptr<Expenditure>> m_expenditures;
    QList<std::shared_ptr<TaxGroup>> m_taxGroups;
    QList<std::shared_ptr<AppSettingsKey>> m_appKeys;
    QList<std::shared_ptr<DeliveryWorker>> m_deliveryWorkers;
    QList<std::shared_ptr<InsurancePot>> m_insurancePots;
    QList<std::shared_ptr<SalesChannel>> m_salesChannels;
    QMap<QString, QString> m_nearPayTerminalTokens;
    QHash<qint64, qint64> m_productUsedQuantity;
    QHash<qint64, qint64> m_sizeUsedQuantity;
    std::optional<bool> m_autoPrintCustomerReceipt;
    std::optional<bool> m_ordersNumbersAreIncremental;

    std::optional<PrintProductsNamesMood> _printProductsNamesMood;

    template<class T> QList<std::shared_ptr<T>> &_listOf()
    {
        if constexpr (std::is_same_v<T, PaymentMethod>) {
            return m_paymentMethods;
        } else if constexpr (std::is_same_v<T, Category>) {
            return m_categories;
        } else if constexpr (std::is_same_v<T, Coupon>) {
            return m_coupons;
        } else if constexpr (std::is_same_v<T, Product>) {
            return m_products;
        } else if constexpr (std::is_same_v<T, SupplementaryOption>) {
            return m_supplementaryOptions;
        } else if constexpr (std::is_same_v<T, SupplementaryCategory>) {
            return m_supplementaryCategories;
        } else if constexpr (std::is_same_v<T, TableSection>) {
            return m_tableSections;
        } else if constexpr (std::is_same_v<T, Table>) {
            return m_tables;
        } else if constexpr (std::is_same_v<T, Expenditure>) {
            return m_expenditures;
        } else if constexpr (std::is_same_v<T, TaxGroup>) {
            return m_taxGroups;
        } else if constexpr (std::is_same_v<T, AppSettingsKey>) {
            return m_appKeys;
        } else if constexpr (std::is_same_v<T, DeliveryWorker>) {
            return m_deliveryWorkers;
        } else if constexpr (std::is_same_v<T, InsurancePot>) {
            return m_insurancePots;
        } else {
            static_assert(std::is_same_v<T, SalesChannel>, "the catalogue holds no list of that type");
            return m_salesChannels;
        }
    }

    template<class T>
    QCoro::Task<std::optional<QString>> _loadList(QString endPoint,
        QList<std::shared_ptr<T>> RestaurantProvider::*held,
        std::function<void(QList<std::shared_ptr<T>> &)> adjust = {});
    // One loader inside load-all: an exception becomes its error text.
    static QCoro::Task<std::optional<QString>> _guarded(
        QCoro::Task<std::optional<QString>> loader, QString what);
    QCoro::Task<void> _loadTerminalToken(QString uniqueId);
    // GET of a path ending in one percent-encoded value: none or the error text.
    QCoro::Task<std::optional<QString>> _checkCode(QString endPoint, QString code);
    static void _reportUnreadable(const QString &endPoint, const QString &reason);

    QString _itemName(const QString &membership, const QString &item) const;
    QCoro::Task<void> _savePrintSettings();
    QCoro::Task<void> _loadPrintSettings();
    QCoro::Task<void> _saveOrdersNumbersAreIncremental();
    QCoro::Task<void> _loadOrdersNumbersAreIncremental();
};
