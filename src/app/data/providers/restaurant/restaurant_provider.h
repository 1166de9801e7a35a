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
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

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
    std::shared_ptr<const RestaurantSettings> restaurantSettings;
    // In the order of the back-end's lists.
    QList<std::shared_ptr<PaymentMethod>> paymentMethods;
    QList<std::shared_ptr<Category>> categories;
    QList<std::shared_ptr<Coupon>> coupons;
    QList<std::shared_ptr<Product>> products;
    QList<std::shared_ptr<SupplementaryOption>> supplementaryOptions;
    QList<std::shared_ptr<SupplementaryCategory>> supplementaryCategories;
    QList<std::shared_ptr<TableSection>> tableSections;
    QList<std::shared_ptr<Table>> tables;
    QList<std::shared_ptr<Expenditure>> expenditures;
    QList<std::shared_ptr<TaxGroup>> taxGroups;
    QList<std::shared_ptr<AppSettingsKey>> appKeys;
    QList<std::shared_ptr<DeliveryWorker>> deliveryWorkers;
    QList<std::shared_ptr<InsurancePot>> insurancePots;
    QList<std::shared_ptr<SalesChannel>> salesChannels;
    // NearPay terminal token by station unique id; a station without an entry
    // has no terminal. Never stored.
    QMap<QString, QString> nearPayTerminalTokens;
    // Units of a product (by product id) and of a size (by size id) this
    // station has put on orders since the product list was last loaded.
    QHash<qint64, qint64> productUsedQuantity;
    QHash<qint64, qint64> sizeUsedQuantity;

    // Station switches; absent counts as true (the first two) and as `all`.
    std::optional<bool> autoPrintCustomerReceipt;
    // Order numbers from the shift's counter (true or absent) or from a
    // shuffled pool (false).
    std::optional<bool> ordersNumbersAreIncremental;
    // `all` while the switch is absent.
    PrintProductsNamesMood printProductsNamesMood() const;

    // Records a signed quantity of a stock-tracked product as used: on the
    // size's entry when a size is given, else on the product's; then notifies.
    void productQuantityUsed(const Product &product, qint64 quantity, const ProductSize *size = nullptr);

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

    // The logged-in branch's membership number, or nothing. Until the session
    // service exists this is read from the source below.
    std::optional<QString> membershipNumber() const;
    static void setMembershipNumberSource(std::function<std::optional<QString>()> source);

private:
    std::optional<PrintProductsNamesMood> _printProductsNamesMood;

    QString _itemName(const QString &membership, const QString &item) const;
    QCoro::Task<void> _savePrintSettings();
    QCoro::Task<void> _loadPrintSettings();
    QCoro::Task<void> _saveOrdersNumbersAreIncremental();
    QCoro::Task<void> _loadOrdersNumbersAreIncremental();
};
