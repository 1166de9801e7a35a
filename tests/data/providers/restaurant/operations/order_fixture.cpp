/*
 * Sets up a repeatable environment for order tests: a small catalogue, settings, a user, a saved
 * shift, a fixed clock and a seeded random source. The constructor fills the live
 * RestaurantProvider and gives OrderContext getters for the user and the shift; the helpers then
 * look up catalogue entries by id, create orders and read them back from the database. Lookups and
 * database steps that fail throw std::runtime_error, so a test stops at the cause and doesn't
 * carry on with a null. The random source is set globally and points into the fixture, so
 * construction and destruction must stay paired.
 */
#include "order_fixture.h"

#include "data/models/restaurant_order.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "orm/norvane_connection_registry.h"
#include "orm/norvane_provider.h"

#include <stdexcept>

namespace {

// Tests refer to these entries by id. Product 12 has different prices by size and channel: Small
// is 10, but 13 on channel 5, while Large is 14 and has no channel price. Some products leave out
// final_price, so both shapes are covered.
const char *catalogueText = R"({
  "products": [
    {"id": 12, "category_id": 3, "en_name": "Burger", "discounted_price": 10, "final_price": 12,
     "product_sales_channels": [{"sales_channel_id": 5, "discounted_price": 11}],
     "product_size": [
       {"id": 3, "product_id": 12, "en_size": "Small", "discounted_price": 10, "final_price": 12,
        "product_sales_channels": [{"sales_channel_id": 5, "discounted_price": 13}]},
       {"id": 4, "product_id": 12, "en_size": "Large", "discounted_price": 14, "final_price": 14}]},
    {"id": 20, "category_id": 4, "en_name": "Water", "product_type": "inventory_based", "quantity": 2,
     "discounted_price": 1, "final_price": 1},
    {"id": 30, "category_id": 5, "en_name": "Nuts", "product_type": "weight_based", "discounted_price": 0.05},
    {"id": 40, "category_id": 6, "en_name": "Shisha", "has_tobacco_fees": true, "discounted_price": 20},
    {"id": 7, "category_id": 3, "en_name": "Platter", "discounted_price": 100, "final_price": 100},
    {"id": 8, "category_id": 3, "en_name": "Tea", "discounted_price": 10}
  ],
  "supplementaryOptions": [
    {"id": 101, "supplementary_option_id": 7, "product_id": 12, "price": 2},
    {"id": 102, "supplementary_option_id": 5, "product_id": 12, "price": 1},
    {"id": 103, "supplementary_option_id": 9, "product_id": 12, "price": 3}
  ],
  "salesChannels": [
    {"id": 5, "en_name": "Delivery app"},
    {"id": 6, "en_name": "Own website", "is_delivery_app": false}
  ],
  "tables": [
    {"id": 1, "department_id": 2, "disk_no": 11}
  ]
})";

} // namespace

// The fixed seed and the clock, set five seconds after midnight UTC, give the same random draws
// and times on every run.
OrderFixture::OrderFixture()
    : m_random(std::make_unique<QRandomGenerator>(20260109))
    , m_services(std::make_unique<ServiceTestFixture>(
          ServiceTestFixture::Options {.clockAt = QDateTime(QDate(2026, 1, 9), QTime(0, 0, 5), Qt::UTC)}))
{
    m_services->registry().use<OrderContext>(m_orderContext);
    // The lambda keeps a plain pointer to the generator, so it must not be called once m_random is
    // gone. Results run from 0 to bound - 1.
    OrderIdentifiers::setRandomSource(
        [random = m_random.get()](int bound) { return int(random->bounded(bound)); });

    const Json catalogue = JsonText::parse(QByteArrayView(catalogueText));
    // A broken catalogue is reported by value and not by an exception, so it is checked here
    // before its lists are read.
    if (JsonText::isBad(catalogue)) {
        throw std::runtime_error("the test catalogue does not parse");
    }
    RestaurantProvider &catalogueService = restaurant();
    for (const auto &item : catalogue["products"]) {
        catalogueService.appendToListForTest<Product>(std::make_shared<Product>(Product::fromJson(item)));
    }
    for (const auto &item : catalogue["supplementaryOptions"]) {
        catalogueService.appendToListForTest<SupplementaryOption>(
            std::make_shared<SupplementaryOption>(SupplementaryOption::fromJson(item)));
    }
    for (const auto &item : catalogue["salesChannels"]) {
        catalogueService.appendToListForTest<SalesChannel>(
            std::make_shared<SalesChannel>(SalesChannel::fromJson(item)));
    }
    for (const auto &item : catalogue["tables"]) {
        catalogueService.appendToListForTest<Table>(std::make_shared<Table>(Table::fromJson(item)));
    }
    setSettings(Json {{"vat_rate", 15}, {"ar_business_name", "مطعم البيت"}, {"tax_no", "300000000000003"}});

    User user;
    user.id = 7;
    user.membership_no = QStringLiteral("M-100");
    user.first_name = QStringLiteral("Sara");
    user.last_name = QStringLiteral("Ali");
    // The getter returns the user as captured here; later changes need a new getter.
    m_orderContext.user = [user] { return user; };

    m_shift.uuid = QStringLiteral("shift-uuid-1");
    m_shift.server_id = QStringLiteral("501");
    m_shift.membership_number = QStringLiteral("M-100");
    m_shift.user_id = 7;
    m_shift.status_index = 0;
    m_shift.start_at = clock().now();
    // Saved before the getter below copies it, so that the copy includes anything save() sets on
    // m_shift.
    if (!await(m_shift.save())) {
        throw std::runtime_error("the test shift could not be saved");
    }
    m_orderContext.shift = [shift = m_shift] { return shift; };
}

OrderFixture::~OrderFixture()
{
    // Comes first because the global random source still points to m_random, which dies with this
    // object.
    OrderIdentifiers::resetRandomSource();
    m_services.reset();
}

RestaurantProvider &OrderFixture::restaurant()
{
    return m_services->read<RestaurantProvider>();
}

void OrderFixture::restartServices()
{
    // The catalogue is what the program would load again; the services of
    // the next start take a copy of it as it stands.
    const RestaurantProvider &filled = restaurant();
    // Copied out before the restart, because the provider behind "filled" belongs to the services
    // being replaced. The list elements are shared pointers, so the new provider holds the same
    // objects.
    const auto products = filled.products();
    const auto supplementaryOptions = filled.supplementaryOptions();
    const auto salesChannels = filled.salesChannels();
    const auto tables = filled.tables();
    const auto paymentMethods = filled.paymentMethods();
    const auto settings = filled.restaurantSettings();
    m_services->restartServices();
    ServiceRegistry &registry = m_services->registry();
    // The restarted services need the context again, so the user and shift getters, including any
    // that a test replaced, carry over.
    registry.use<OrderContext>(m_orderContext);
    // The factory captures the lists by value, so it does not depend on this function's locals
    // when it runs.
    registry.add<RestaurantProvider>([=] {
        auto copy = std::make_unique<RestaurantProvider>();
        copy->setListForTest(products);
        copy->setListForTest(supplementaryOptions);
        copy->setListForTest(salesChannels);
        copy->setListForTest(tables);
        copy->setListForTest(paymentMethods);
        copy->setRestaurantSettingsForTest(settings);
        return copy;
    });
}

// Replaces the settings as a whole: a document with only vat_rate does not keep the business name
// set earlier.
void OrderFixture::setSettings(const Json &document)
{
    restaurant().setRestaurantSettingsForTest(
        std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(document)));
}

std::shared_ptr<Product> OrderFixture::product(qint64 id)
{
    auto found = restaurant().productById(id);
    if (!found) {
        throw std::runtime_error("no such test product");
    }
    return found;
}

// Expects a product with a size list, such as 12, and returns a copy: size(12, 4) is Large. An
// unknown product already throws in product().
ProductSize OrderFixture::size(qint64 productId, qint64 sizeId)
{
    for (const auto &candidate : *product(productId)->product_size) {
        if (candidate.id == sizeId) {
            return candidate;
        }
    }
    throw std::runtime_error("no such test size");
}

// Looks for the entry's own id, not its supplementary_option_id: option(101, 2) is two of the
// entry whose supplementary_option_id is 7.
SupplementaryOptionChoice OrderFixture::option(qint64 linkId, qint64 quantity)
{
    for (const auto &candidate : restaurant().supplementaryOptions()) {
        if (candidate->id == linkId) {
            return SupplementaryOptionChoice {*candidate, quantity};
        }
    }
    throw std::runtime_error("no such test option");
}

// Returns the catalogue's own object, not a copy, so a change made through it is seen by the
// provider as well.
std::shared_ptr<SalesChannel> OrderFixture::channel(qint64 id)
{
    for (const auto &candidate : restaurant().salesChannels()) {
        if (candidate->id == id) {
            return candidate;
        }
    }
    throw std::runtime_error("no such test channel");
}

std::shared_ptr<Table> OrderFixture::table(qint64 id)
{
    for (const auto &candidate : restaurant().tables()) {
        if (candidate->id == id) {
            return candidate;
        }
    }
    throw std::runtime_error("no such test table");
}

std::shared_ptr<RestaurantOrderController> OrderFixture::newOrder(
    std::optional<SalesChannel> channel, std::optional<Table> table)
{
    auto order = await(RestaurantOrderTestAccess::createLocalOrder(std::move(channel), std::move(table)));
    if (!order) {
        throw std::runtime_error("the test order could not be created");
    }
    return order;
}

// Builds a second controller from the stored row, so a test can compare what was written with what
// the first one holds in memory. Changes that were never saved are missing from it.
std::shared_ptr<RestaurantOrderController> OrderFixture::reload(
    const RestaurantOrderController &order, bool reopenDatabase)
{
    // Closing the connections first makes the read below go through a newly opened one, as after a
    // program start.
    if (reopenDatabase) {
        NorvaneConnectionRegistry::instance().closeAll();
    }
    const auto id = order.restaurantOrder().id;
    if (!id) {
        throw std::runtime_error("the order has no row");
    }
    auto rows = await(RestaurantOrder().select().id().equals(*id).toList(true));
    // The id names one row, so any other count means that the order is no longer stored.
    if (rows.size() != 1) {
        throw std::runtime_error("the order row is not there");
    }
    return RestaurantOrderController::loadFromOldOrder(rows.first());
}

void OrderFixture::execSql(const QString &sql)
{
    // The temporary order serves only to reach the database manager; the statement itself may
    // touch any table.
    const BoolResult result = await(RestaurantOrder().manager()->execSQL(sql));
    if (!result.success) {
        throw std::runtime_error(("test SQL failed: " + result.errorMessage).toStdString());
    }
}
