/*
 * Tests the registry that makes services on first lookup, and the API settings object next to it.
 * A ServiceRegistry makes itself the build context while it lives, so code with no registry at
 * hand reaches it through AppNavigationHandler; the tests keep their registries local, and the
 * next test starts without one. Small QObject classes write their making and ending to a shared
 * event list, which is how order is checked. Later tests load the application's own services and
 * put fixed objects behind the reader and link interfaces, to see that records and controllers ask
 * the interface.
 */
#include "common_functionality_framework/api_config.h"
#include "common_functionality_framework/api_controller_links.h"
#include "common_functionality_framework/api_response.h"
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/catalogue_reader.h"
#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/restaurant_settings.h"
#include "data/models/supplementary_category.h"
#include "data/models/supplementary_option.h"
#include "data/models/table.h"
#include "data/providers/app_services.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/runtime_settings.h"
#include "support/temp_data_folder.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Shared by the classes below and read after a registry has ended its services, so it must outlive
// each registry; a member of a service could not record that service's end.
QStringList g_events;

class Alpha : public QObject
{
    Q_OBJECT
public:
    Alpha() { g_events << QStringLiteral("Alpha made"); }
    ~Alpha() override { g_events << QStringLiteral("Alpha ended"); }
};

// Reaches Alpha from its constructor, as services reach one another.
class Beta : public QObject
{
    Q_OBJECT
public:
    // The reference is bound in the initializer list, before the body runs, so reading Beta first
    // makes Alpha and logs "Alpha made" ahead of "Beta made". A member bound in this way needs
    // Alpha to end after Beta.
    Beta()
        : alpha(AppNavigationHandler::getBuildContext().read<Alpha>())
    {
        g_events << QStringLiteral("Beta made");
    }
    ~Beta() override { g_events << QStringLiteral("Beta ended"); }
    Alpha &alpha;
};

// Asks for itself while its own constructor is still running, the shortest cycle a lookup can
// meet; a registry that did not notice would call the constructor again without end.
class SelfNeeding : public QObject
{
    Q_OBJECT
public:
    SelfNeeding() { AppNavigationHandler::getBuildContext().read<SelfNeeding>(); }
};

class Base : public QObject
{
    Q_OBJECT
public:
    virtual QString who() const { return QStringLiteral("real"); }
};

class Double : public Base
{
    Q_OBJECT
public:
    QString who() const override { return QStringLiteral("double"); }
};
// A catalogue the records read in place of the catalogue service.
class FixedCatalogue final : public CatalogueReader
{
public:
    std::shared_ptr<const RestaurantSettings> settings;
    QList<std::shared_ptr<SupplementaryOption>> options;
    QList<std::shared_ptr<SupplementaryCategory>> categories;
    QList<std::shared_ptr<Table>> tableList;
    // Used amounts keyed by id; value() gives 0 for an id not in the hash, so an id without an
    // entry counts as unused.
    QHash<qint64, qint64> productsUsed;
    QHash<qint64, qint64> sizesUsed;

    std::shared_ptr<const RestaurantSettings> restaurantSettings() const override { return settings; }
    std::shared_ptr<Product> productById(qint64) const override { return nullptr; }
    const QList<std::shared_ptr<SupplementaryOption>> &supplementaryOptions() const override
    {
        return options;
    }
    const QList<std::shared_ptr<SupplementaryCategory>> &supplementaryCategories() const override
    {
        return categories;
    }
    const QList<std::shared_ptr<Table>> &tables() const override { return tableList; }
    qint64 productUsedQuantity(qint64 productId) const override { return productsUsed.value(productId); }
    qint64 sizeUsedQuantity(qint64 sizeId) const override { return sizesUsed.value(sizeId); }
};

// The back-end pipeline's links, answering the language question only.
class LanguageOnlyLinks final : public ApiControllerLinks
{
public:
    // Empty means the language is unknown, which is a different answer from false; the test
    // changes it between calls.
    std::optional<bool> arabic;

    std::optional<ApiConfig::Headers> authorizationHeader() const override { return std::nullopt; }
    void saveApiReport(const ApiReport &) override { }
    void saveApiTimeoutReport(const ApiReport &) override { }
    std::optional<bool> isCurrentLocalArabic() const override { return arabic; }
    void markServerUnreachable() override { }
};
} // namespace

class RegistryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { g_events.clear(); }

    void lookupBeforeRegistryThrows()
    {
        QVERIFY(!AppNavigationHandler::hasBuildContext());
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, AppNavigationHandler::getBuildContext());
        // The error is a runtime_error, so generic handlers catch it too.
        try {
            AppNavigationHandler::getBuildContext();
            QFAIL("no exception");
        } catch (const std::runtime_error &error) {
            QVERIFY(QByteArray(error.what()).contains("registry"));
        }
    }

    void createsLazilyOncePerClass()
    {
        ServiceRegistry registry;
        registry.add<Alpha>();
        registry.add<Beta>();
        QVERIFY(g_events.isEmpty());
        QVERIFY(!registry.isCreated<Alpha>());

        // Only Beta is asked for; Alpha comes along because Beta's constructor reads it through
        // the same context. Alpha is complete before Beta is, so it also stands first in
        // createdNames.
        Beta &beta = AppNavigationHandler::getBuildContext().read<Beta>();
        QCOMPARE(g_events, QStringList({"Alpha made", "Beta made"}));
        QCOMPARE(&AppNavigationHandler::getBuildContext().read<Beta>(), &beta);
        QCOMPARE(&registry.read<Alpha>(), &beta.alpha);
        QCOMPARE(g_events.size(), 2);
        QCOMPARE(registry.registeredNames(), QStringList({"Alpha", "Beta"}));
        QCOMPARE(registry.createdNames(), QStringList({"Alpha", "Beta"}));
    }

    void endsInReverseCreationOrder()
    {
        {
            // The inner block ends the registry before the events are compared. Ending Beta first
            // keeps its Alpha reference valid through its destructor.
            ServiceRegistry registry;
            registry.add<Alpha>();
            registry.add<Beta>();
            registry.read<Beta>();
        }
        QCOMPARE(g_events, QStringList({"Alpha made", "Beta made", "Beta ended", "Alpha ended"}));
        QVERIFY(!AppNavigationHandler::hasBuildContext());
    }

    void unregisteredAndCyclicLookupsThrow()
    {
        ServiceRegistry registry;
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.read<Alpha>());
        registry.add<SelfNeeding>();
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.read<SelfNeeding>());
        // The exception leaves the constructor, so no object exists and the class must not be
        // marked as created.
        QVERIFY(!registry.isCreated<SelfNeeding>());
    }

    void testDoubleReplacesFactoryBeforeUse()
    {
        ServiceRegistry registry;
        registry.add<Alpha>();
        registry.add<Base>();
        // A second add for a class not yet created replaces its factory. The key is Base, while
        // the object made is a Double held through a Base pointer.
        registry.add<Base>([] { return std::make_unique<Double>(); });
        QCOMPARE(registry.read<Base>().who(), QStringLiteral("double"));
        // Replacing keeps the class's place in the order.
        QCOMPARE(registry.registeredNames(), QStringList({"Alpha", "Base"}));
        // Once in use it cannot be swapped behind its users' backs.
        QVERIFY_THROWS_EXCEPTION(ServiceRegistryError, registry.add<Base>());
    }

    void appServicesGiveTheCatalogueContext()
    {
        ServiceRegistry registry;
        registerAppServices(registry);
        QVERIFY(registry.isRegistered<RestaurantProvider>());
        QVERIFY(!registry.isCreated<RestaurantProvider>());
        RestaurantProvider &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
        QVERIFY(!restaurant.restaurantSettings());
        QVERIFY(restaurant.products().isEmpty());

        QSignalSpy changed(&restaurant, &RestaurantProvider::changed);
        Product tracked = Product::fromJson(Json {{"id", 4}, {"quantity", 10}});
        ProductSize size = ProductSize::fromJson(Json {{"id", 40}, {"quantity", 3}});
        // Product 4 goes 0 + 2 - 1 = 1. The third call passes a size, so its amount goes to size
        // 40 and product 4 stays at 1.
        restaurant.productQuantityUsed(tracked, 2);
        restaurant.productQuantityUsed(tracked, -1);
        restaurant.productQuantityUsed(tracked, 1, &size);
        // Without a "quantity" the product has no stock to count, so id 5 gets no entry at all,
        // not even a zero.
        Product untracked = Product::fromJson(Json {{"id", 5}});
        restaurant.productQuantityUsed(untracked, 3);
        QCOMPARE(restaurant.productUsedQuantity().value(4), 1);
        QCOMPARE(restaurant.sizeUsedQuantity().value(40), 1);
        QVERIFY(!restaurant.productUsedQuantity().contains(5));
        // One signal for each of the four calls, the one for the untracked product included.
        QCOMPARE(changed.count(), 4);
    }

    void recordsReadTheRegisteredCatalogue()
    {
        // Declared before the registry, so it is destroyed after it: the registry refers to this
        // object and does not own it.
        FixedCatalogue catalogue;
        ServiceRegistry registry;
        registerAppServices(registry);
        registry.use<CatalogueReader>(catalogue);
        // Filled after registration and still seen by the records, since the registry holds the
        // object itself and not a copy.
        catalogue.settings
            = std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(Json {{"vat_rate", 10}}));
        catalogue.productsUsed.insert(4, 3);
        catalogue.sizesUsed.insert(40, 1);
        catalogue.categories.append(
            std::make_shared<SupplementaryCategory>(SupplementaryCategory::fromJson(Json {{"id", 6}})));

        // The record reports what is left: 10 - 3 used = 7, and for the size 3 - 1 = 2.
        QCOMPARE(Product::fromJson(Json {{"id", 4}, {"quantity", 10}}).quantity(), 7);
        QCOMPARE(ProductSize::fromJson(Json {{"id", 40}, {"quantity", 3}}).quantity(), 2);
        const SupplementaryOption option
            = SupplementaryOption::fromJson(Json {{"price", 20}, {"supplementary_category_id", 6}});
        // 20 plus 10 percent tax from the catalogue's settings is 22. The category is found by id
        // 6 and shared, so the pointers compare equal.
        QCOMPARE(option.fullPriceWithTax(), 22.0);
        QCOMPARE(option.supplementaryCategory(), catalogue.categories.first());
        // The records asked the registered reader, never the catalogue service.
        QVERIFY(!registry.isCreated<RestaurantProvider>());
    }

    void servicesAskTheRegisteredLinks()
    {
        LanguageOnlyLinks links;
        ServiceRegistry registry;
        registerAppServices(registry);
        registry.use<ApiControllerLinks>(links);
        ApiResponse failed;
        failed.errorMessage = QStringLiteral("Wrong");
        failed.arErrorMessage = QStringLiteral("خطأ");
        links.arabic = false;
        QCOMPARE(MainApiController::handlingErrorFromApiResponse(failed), QStringLiteral("Wrong"));
        links.arabic = true;
        QCOMPARE(MainApiController::handlingErrorFromApiResponse(failed), QStringLiteral("خطأ"));
        // A language that cannot be read counts as Arabic.
        links.arabic.reset();
        QCOMPARE(MainApiController::handlingErrorFromApiResponse(failed), QStringLiteral("خطأ"));
        QVERIFY(!registry.isCreated<AppSettingsProvider>());
    }

    void apiConfigLinks()
    {
        TempDataFolder folder;
        RuntimeSettings::set(QStringLiteral("productionBackendHost"), QStringLiteral("prod.example.test"));
        RuntimeSettings::set(QStringLiteral("sandboxBackendHost"), QStringLiteral("sandbox.example.test"));
        // The hosts are set before this call so that the configuration built next takes them up.
        resetApiConfig();
        ApiConfig &config = apiConfig();
        QCOMPARE(&apiConfig(), &config);
        QVERIFY(config.selectedDomainMood() == DomainMood::sandBox);
        QCOMPARE(config.fullApiLink(), QStringLiteral("https://sandbox.example.test/api/v1/"));
        config.changeSelectedDomainMood(DomainMood::production);
        QCOMPARE(config.fullApiLink(), QStringLiteral("https://prod.example.test/api/v1/"));
        QCOMPARE(config.fullAssetLink(), QStringLiteral("https://prod.example.test/public/"));
        QCOMPARE(config.defaultHeaders().size(), 2);
        QCOMPARE(config.defaultHeaders().at(0).first, QStringLiteral("Content-Type"));
        QCOMPARE(config.defaultHeaders().at(1).first, QStringLiteral("Accept"));
        QCOMPARE(toString(DomainMood::production), QStringLiteral("DomainMood.production"));
        // Removes the test hosts and drops the configuration built from them, so later tests do
        // not inherit either.
        RuntimeSettings::remove(QStringLiteral("productionBackendHost"));
        RuntimeSettings::remove(QStringLiteral("sandboxBackendHost"));
        resetApiConfig();
    }

    void apiConfigMisconfiguration()
    {
        DomainData sandBox;
        sandBox.domain = QStringLiteral("sandbox.example.test");
        try {
            // Two moods are listed but only one has domain data, so the constructor itself must
            // throw and name the mood left out.
            ApiConfig config({DomainMood::sandBox, DomainMood::production}, {{DomainMood::sandBox, sandBox}});
            QFAIL("no exception");
        } catch (const ApiConfigError &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("no domain data provided for mood:DomainMood.production"));
        }
        ApiConfig onlySandBox({DomainMood::sandBox}, {{DomainMood::sandBox, sandBox}});
        try {
            onlySandBox.changeSelectedDomainMood(DomainMood::production);
            QFAIL("no exception");
        } catch (const ApiConfigError &error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral("The passed DomainMood.production is not supported by this ApiConfig "
                               "instance. Please make sure to add DomainMood.production to "
                               "[domainMoodsSupported] when creating the instance."));
        }
        // The refused change leaves the earlier selection in force; a caller that catches the
        // error can go on using the object.
        QVERIFY(onlySandBox.selectedDomainMood() == DomainMood::sandBox);
    }
};

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
