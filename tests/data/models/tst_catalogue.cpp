/*
 * Checks how the catalogue and settings models read loosely typed JSON, write it back and compute
 * prices, stock and opening hours from it. A document goes through the lenient field parsers into
 * a model's fromJson, and toJson has to give a text that reads back the same. Prices, used
 * quantities and category lookups also depend on what the RestaurantProvider holds, so each test
 * function and data row gets a fresh registry and puts settings or lists into the provider before
 * it asks a model. The last tests feed damaged lists to ModelListReader and count the errors it
 * reports.
 */
#include "common_functionality_framework/api_config.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/base_model.h"
#include "data/models/category.h"
#include "data/models/delivery_worker.h"
#include "data/models/expenditure.h"
#include "data/models/model_fields.h"
#include "data/models/model_list_reader.h"
#include "data/models/payment_method.h"
#include "data/models/restaurant_settings.h"
#include "data/models/table_section.h"
#include "data/models/tax_group.h"
#include "data/models/url_prefix_fixer.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/runtime_settings.h"
#include "model_json_checks.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"

#include <QTest>

#include <limits>

#include <memory>

// Makes Json known to Qt's metatype system, through which addColumn<Json> and QFETCH pass the
// table values.
Q_DECLARE_METATYPE(Json)

namespace {
using namespace ModelJsonChecks;
// Has to match the host that initTestCase stores, since the asset prefix is derived from it.
const QString prefix = QStringLiteral("https://sandbox.example.test/public/");

// The price methods take no settings argument, so a settings document reaches them through the
// provider. The document goes through fromJson, which means defaults and clamping apply here as
// well.
void setSettings(RestaurantProvider &restaurant, const Json &document)
{
    restaurant.setRestaurantSettingsForTest(
        std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(document)));
}
} // namespace

class CatalogueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    // Created in init and dropped in cleanup, which QTest calls around every data row too.
    // Settings, lists and used quantities of one row therefore cannot reach the next.
    std::unique_ptr<ServiceRegistry> m_registry;

    // Dereferences m_registry, so it may be called only between init and cleanup.
    RestaurantProvider &restaurant() { return m_registry->read<RestaurantProvider>(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any test converts a time. The opening-hours rows compare wall-clock times and
        // one of them carries a Z, so another local zone would move the results.
        qputenv("TZ", "UTC");
        m_folder = std::make_unique<TempDataFolder>();
        RuntimeSettings::set(QStringLiteral("sandboxBackendHost"), QStringLiteral("sandbox.example.test"));
        // The reset comes after the host is stored, so that the configuration used by the tests is
        // built with the sandbox host. The clean-up repeats this order: first remove the host,
        // then reset.
        resetApiConfig();
    }

    void cleanupTestCase()
    {
        RuntimeSettings::remove(QStringLiteral("sandboxBackendHost"));
        resetApiConfig();
        m_folder.reset();
    }

    void init()
    {
        m_registry = std::make_unique<ServiceRegistry>();
        registerAppServices(*m_registry);
    }

    void cleanup() { m_registry.reset(); }

    // ---- lenient parsers -------------------------------------------------

    void boolParser_data()
    {
        // Only true, false and the integers or texts 1 and 0 are understood. Everything else is
        // absent rather than false, which lets a model fall back on its own default.
        QTest::addColumn<Json>("value");
        QTest::addColumn<int>("expected"); // -1 absent, 0 false, 1 true
        QTest::newRow("true") << Json(true) << 1;
        QTest::newRow("false") << Json(false) << 0;
        QTest::newRow("number 1") << Json(1) << 1;
        QTest::newRow("text 1") << Json("1") << 1;
        QTest::newRow("number 0") << Json(0) << 0;
        QTest::newRow("text 0") << Json("0") << 0;
        QTest::newRow("text true") << Json("true") << -1;
        QTest::newRow("text yes") << Json("yes") << -1;
        QTest::newRow("number 2") << Json(2) << -1;
        // A real number is refused even when its value is exactly 1; the JSON number kind matters
        // here.
        QTest::newRow("real 1.0") << Json(1.0) << -1;
        QTest::newRow("null") << Json() << -1;
        QTest::newRow("list") << parse("[1]") << -1;
    }

    void boolParser()
    {
        QFETCH(Json, value);
        QFETCH(int, expected);
        const auto result = BaseModel::boolParser(value);
        // Presence is compared first, so a value that should be absent fails here and is not
        // mistaken for false.
        QCOMPARE(result.has_value(), expected >= 0);
        if (result) {
            QCOMPARE(*result, expected == 1);
        }
    }

    void stringParser_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("number 7") << Json(7) << std::optional<QString>("7");
        QTest::newRow("number 12") << Json(12) << std::optional<QString>("12");
        QTest::newRow("real 2.5") << Json(2.5) << std::optional<QString>("2.5");
        // The text keeps the kind of the number: integer 12 becomes "12", while real 12.0 becomes
        // "12.0".
        QTest::newRow("real 12.0") << Json(12.0) << std::optional<QString>("12.0");
        QTest::newRow("false") << Json(false) << std::optional<QString>("false");
        QTest::newRow("empty text") << Json("") << std::optional<QString>("");
        QTest::newRow("arabic text") << Json("ملغي") << std::optional<QString>("ملغي");
        // Null is the one absent case in this table; a truth value is turned into text instead of
        // being dropped.
        QTest::newRow("null") << Json() << std::optional<QString>();
    }

    void stringParser()
    {
        QFETCH(Json, value);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(BaseModel::stringParser(value), expected);
    }

    // The parser takes the document and the key, so a missing key and a document that is no object
    // are cases of their own. Both read as absent and do not throw.
    void numberFieldParser_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<double>("value");
        QTest::newRow("text 12") << parse(R"({"k": "12"})") << true << true << 12.0;
        QTest::newRow("text 12.50") << parse(R"({"k": "12.50"})") << true << false << 12.5;
        QTest::newRow("number 7") << parse(R"({"k": 7})") << true << true << 7.0;
        QTest::newRow("real 7.0 stays real") << parse(R"({"k": 7.0})") << true << false << 7.0;
        // Notation decides the kind: "1e2" is a real 100 although its value is whole, and "12" is
        // an integer although it came as text.
        QTest::newRow("exponent text") << parse(R"({"k": "1e2"})") << true << false << 100.0;
        QTest::newRow("empty text") << parse(R"({"k": ""})") << false << false << 0.0;
        QTest::newRow("abc") << parse(R"({"k": "abc"})") << false << false << 0.0;
        QTest::newRow("null") << parse(R"({"k": null})") << false << false << 0.0;
        QTest::newRow("missing") << parse(R"({"other": 1})") << false << false << 0.0;
        // A truth value is not taken as 1 here, the reverse of boolParser, which takes 1 as true.
        QTest::newRow("truth value") << parse(R"({"k": true})") << false << false << 0.0;
        QTest::newRow("not an object") << parse("[1, 2]") << false << false << 0.0;
    }

    void numberFieldParser()
    {
        QFETCH(Json, document);
        QFETCH(bool, present);
        QFETCH(bool, integer);
        QFETCH(double, value);
        const auto result = BaseModel::numberFieldParser(document, "k");
        QCOMPARE(result.has_value(), present);
        if (result) {
            QCOMPARE(result->isInteger(), integer);
            QCOMPARE(result->toDouble(), value);
        }
    }

    // The fraction is cut towards zero: 12.9 gives 12 and -2.9 gives -2, where rounding down would
    // give -3.
    void integerKeysTruncate_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("text 12.9") << parse(R"({"k": "12.9"})") << std::optional<qint64>(12);
        QTest::newRow("number 12.9") << parse(R"({"k": 12.9})") << std::optional<qint64>(12);
        QTest::newRow("negative -2.9") << parse(R"({"k": -2.9})") << std::optional<qint64>(-2);
        QTest::newRow("absent") << parse(R"({})") << std::optional<qint64>();
    }

    void integerKeysTruncate()
    {
        QFETCH(Json, document);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(ModelFields::integer(document, "k"), expected);
    }

    // NaN and infinity have no integer value, and converting them to one is undefined in C++. The
    // reader throws instead, and through an id the failure reaches the whole product.
    void integerKeyRefusesNonFinite()
    {
        QVERIFY_THROWS_EXCEPTION(JsonReadError, ModelFields::integer(parse(R"({"k": "NaN"})"), "k"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Product::fromJson(parse(R"({"id": "Infinity"})")));
    }

    // An optional real treats a non-finite value as absent. The text "1e999" belongs here too,
    // because it is beyond the largest double.
    void realKeysReadNonFiniteAsNothing_data()
    {
        QTest::addColumn<Json>("document");
        QTest::newRow("text NaN") << parse(R"({"vat_rate": "NaN"})");
        QTest::newRow("text Infinity") << parse(R"({"vat_rate": "Infinity"})");
        QTest::newRow("text -Infinity") << parse(R"({"vat_rate": "-Infinity"})");
        QTest::newRow("text beyond a double") << parse(R"({"vat_rate": "1e999"})");
        // JSON has no literal for infinity or NaN, so these two documents are built in code
        // instead of parsed.
        QTest::newRow("number infinity") << Json {{"vat_rate", std::numeric_limits<double>::infinity()}};
        QTest::newRow("number NaN") << Json {{"vat_rate", std::numeric_limits<double>::quiet_NaN()}};
    }

    void realKeysReadNonFiniteAsNothing()
    {
        QFETCH(Json, document);
        QVERIFY(!ModelFields::real(document, "vat_rate"));
        // The settings keep their standard rate instead of one that makes every price nan.
        const auto settings = RestaurantSettings::fromJson(document);
        QCOMPARE(settings.vat_rate, 15.0);
        const Json infinite {{"k", -std::numeric_limits<double>::infinity()}};
        // The required and strict readers have no absent result to fall back on, so the same kind
        // of value makes them throw.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, ModelFields::requiredReal(infinite, "k"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, ModelFields::strictReal(infinite, "k"));
    }

    // A list may also arrive as an object, whose values are then the items and whose keys are
    // dropped. Texts, numbers and null give no list at all, which differs from an empty one.
    void dataAsList_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("items");
        QTest::newRow("list") << parse(R"(["a", "b"])") << true << R"(["a","b"])";
        QTest::newRow("object") << parse(R"({"0": "a", "1": "b"})") << true << R"(["a","b"])";
        // The keys 2, 10, 1 must give x, y, z as written. Sorting them as numbers would give z, x,
        // y and sorting them as text z, y, x.
        QTest::newRow("object in document order")
            << parse(R"({"2": "x", "10": "y", "1": "z"})") << true << R"(["x","y","z"])";
        QTest::newRow("empty object") << parse("{}") << true << "[]";
        QTest::newRow("text") << Json("a") << false << "";
        QTest::newRow("number") << Json(3) << false << "";
        QTest::newRow("null") << Json() << false << "";
    }

    void dataAsList()
    {
        QFETCH(Json, value);
        QFETCH(bool, present);
        QFETCH(QString, items);
        const auto result = BaseModel::dataAsList(value);
        QCOMPARE(result.has_value(), present);
        if (result) {
            // The result holds pointers to Json values, so they are copied into one array whose
            // text can be compared with the expected items and their order.
            Json joined = Json::array();
            for (const Json *item : *result) {
                joined.push_back(*item);
            }
            QCOMPARE(JsonText::dumpText(joined), items);
        }
    }

    void urlLinkParser_data()
    {
        QTest::addColumn<Json>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("relative") << Json("img/a.png") << std::optional<QString>("P/img/a.png");
        // Prefix and path are joined as they are: "P/" and "/img/a.png" give two slashes, and
        // neither is removed.
        QTest::newRow("slash kept") << Json("/img/a.png") << std::optional<QString>("P//img/a.png");
        QTest::newRow("http") << Json("http://cdn.test/a.png")
                              << std::optional<QString>("http://cdn.test/a.png");
        QTest::newRow("https") << Json("https://cdn.test/a.png")
                               << std::optional<QString>("https://cdn.test/a.png");
        QTest::newRow("empty") << Json("") << std::optional<QString>("");
        QTest::newRow("absent") << Json() << std::optional<QString>();
    }

    void urlLinkParser()
    {
        QFETCH(Json, value);
        QFETCH(std::optional<QString>, expected);
        // The prefix is passed in, so these rows do not depend on the deployment chosen in
        // initTestCase.
        QCOMPARE(BaseModel::urlLinkParser(value, QStringLiteral("P/")), expected);
    }

    void imageLinksUseTheSelectedDeployment()
    {
        // Checked first, so that a wrong host or prefix fails here and not in one of the link
        // comparisons below.
        QCOMPARE(getAssetPrefix(), prefix);
        // The fixer turns an absent link into an empty string, while urlLinkParser keeps it
        // absent. Models that use it have a plain QString for the image.
        QCOMPARE(UrlPrefixFixer::shared().fromJson(std::nullopt), QString());
        QCOMPARE(
            UrlPrefixFixer::shared().fromJson(QStringLiteral("uploads/a.png")), prefix + "uploads/a.png");
        const Category category = Category::fromJson(parse(R"({"image": "uploads/c.png"})"));
        QCOMPARE(category.image, prefix + "uploads/c.png");
        // Written absolute, it reads back unchanged.
        QCOMPARE(Category::fromJson(category.toJson()).image, category.image);
        QCOMPARE(Category::fromJson(parse("{}")).image, QString());
    }

    void baseKeys()
    {
        // The input deliberately has the wrong JSON types: the id comes as text and the membership
        // number as a number. Both are converted to the type of their field.
        const Category read = Category::fromJson(
            parse(R"({"id": "9", "membership_no": 7001, "created_at": "2024-05-01T10:00:00Z", "extra": 1})"));
        QCOMPARE(read.id, std::optional<qint64>(9));
        QCOMPARE(read.membership_no, std::optional<QString>("7001"));
        QCOMPARE(*read.created_at, QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        const Json written = read.toJson();
        // Times are written in UTC with three digits of milliseconds, even if the input had none.
        QCOMPARE(written["created_at"].get<std::string>(), std::string("2024-05-01T10:00:00.000Z"));
        // Keys the model does not know are dropped, so toJson is no copy of the original document.
        QVERIFY(!written.contains("extra"));
        QVERIFY(!Category::fromJson(parse(R"({"created_at": null})")).created_at);
        // created_at is strict: null means absent, but a number or an unreadable text throws and
        // the whole record fails. Most other fields in these tests read such a value as absent.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Category::fromJson(parse(R"({"created_at": 1714557600})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Category::fromJson(parse(R"({"created_at": "soon"})")));
    }

    void listKeys()
    {
        // The sizes come as an object with the keys "a" and "b", and position 1 holds id 2, so
        // document order decides the positions.
        const Product asObject
            = Product::fromJson(parse(R"({"product_size": {"a": {"id": 1}, "b": {"id": 2}}})"));
        QCOMPARE(asObject.product_size->size(), 2);
        QCOMPARE(asObject.product_size->at(1).id, std::optional<qint64>(2));
        // A value of the wrong kind means that there is no size list; it does not fail the
        // product.
        QVERIFY(!Product::fromJson(parse(R"({"product_size": "none"})")).product_size);
        QVERIFY(!Product::fromJson(parse(R"({"product_size": null})")).product_size);
        // A nested item that is not an object fails the document that holds it.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Product::fromJson(parse(R"({"product_size": [1]})")));
    }

    // ---- settings --------------------------------------------------------

    void emptySettingsDefaults()
    {
        // An empty document has to give usable settings, so this test fixes the default of many
        // fields. A changed default affects every restaurant whose back end leaves the key out.
        const RestaurantSettings s = RestaurantSettings::fromJson(parse("{}"));
        QCOMPARE(s.vat_rate, 15.0);
        QVERIFY(!s.tobacco);
        QVERIFY(s.tobaccoPriceMode() == TobaccoPriceMode::fixed);
        // 25 is the default for the fixed mode; in percentage mode a missing price becomes 100, as
        // settingsClamps shows.
        QCOMPARE(s.tobacco_price, std::optional<double>(25));
        QCOMPARE(s.minimum_tobacco_price, 25.0);
        QCOMPARE(s.customer_screen_timer, 25);
        QVERIFY(s.isOnlineOrderActive());
        QVERIFY(s.isLoyaltyActive());
        QVERIFY(s.businessType() == BusinessType::foodAndBeverage);
        QVERIFY(!s.working_start_time && !s.working_end_time);
        // Without opening hours the restaurant counts as outside them, not as open all day.
        QVERIFY(!s.isInWorkingHours());
        QVERIFY(
            s.activate_kitchen_receipt && s.activate_dinein && s.activate_drawer && s.can_cashier_withdraw);
        QVERIFY(s.near_pay_overall_status && s.near_pay_print_success_receipt
            && s.near_pay_print_failed_receipt && s.near_pay_print_reconciliation_receipt);
        QVERIFY(s.activate_takeout_late_payment && s.activate_takeout_delivery && s.print_shift_reports
            && s.print_sales_reports && s.pager_status && s.pusher_notifications
            && s.customer_receipt_show_order_number);
        // These switches start off, unlike those above, so each of them needs an explicit true
        // value from the back end.
        QVERIFY(!s.is_phase_two_compliance && !s.return_code && !s.insurance
            && !s.change_product_price_by_cashier);
        QCOMPARE(s.image, QString());
        // Three base keys and 41 settings keys. Absent values are written as well, so a new field
        // changes this number and the key list in settingsRoundTrip.
        QCOMPARE(keysOf(s.toJson()).size(), 44);
    }

    // The VAT rate is held between 0 and 100, and a text that is no number gives the default of
    // 15. The tobacco price has the same limits, but only in percentage mode.
    void settingsClamps_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<double>("vat");
        QTest::addColumn<double>("tobaccoPrice");
        QTest::newRow("vat 150") << parse(R"({"vat_rate": 150})") << 100.0 << 25.0;
        QTest::newRow("vat -5") << parse(R"({"vat_rate": -5})") << 0.0 << 25.0;
        QTest::newRow("vat text 15.5") << parse(R"({"vat_rate": "15.5"})") << 15.5 << 25.0;
        QTest::newRow("vat unreadable") << parse(R"({"vat_rate": "abc"})") << 15.0 << 25.0;
        QTest::newRow("percentage, no price")
            << parse(R"({"tobacco_price_mode": "percentage"})") << 15.0 << 100.0;
        QTest::newRow("percentage 130")
            << parse(R"({"tobacco_price_mode": "percentage", "tobacco_price": 130})") << 15.0 << 100.0;
        QTest::newRow("percentage -1")
            << parse(R"({"tobacco_price_mode": "percentage", "tobacco_price": -1})") << 15.0 << 0.0;
        // The mode is compared without regard to case, so 130 is cut to 100 here as well.
        QTest::newRow("capital PERCENTAGE")
            << parse(R"({"tobacco_price_mode": "PERCENTAGE", "tobacco_price": 130})") << 15.0 << 100.0;
        // An unknown mode means fixed, and a fixed price is an amount rather than a share, so 130
        // stays.
        QTest::newRow("percent is fixed")
            << parse(R"({"tobacco_price_mode": "percent", "tobacco_price": 130})") << 15.0 << 130.0;
        QTest::newRow("fixed 130 kept")
            << parse(R"({"tobacco_price_mode": "fixed", "tobacco_price": 130})") << 15.0 << 130.0;
    }

    void settingsClamps()
    {
        QFETCH(Json, document);
        QFETCH(double, vat);
        QFETCH(double, tobaccoPrice);
        const RestaurantSettings s = RestaurantSettings::fromJson(document);
        QCOMPARE(s.vat_rate, vat);
        QCOMPARE(s.tobacco_price, std::optional<double>(tobaccoPrice));
    }

    // The business type is matched without regard to case, and any other text, such as "shop",
    // leaves the switches alone.
    void retailOverrides_data()
    {
        QTest::addColumn<QString>("businessType");
        QTest::addColumn<bool>("retail");
        QTest::newRow("retail") << "retail" << true;
        QTest::newRow("RETAIL") << "RETAIL" << true;
        QTest::newRow("Retail") << "Retail" << true;
        QTest::newRow("food") << "food_and_beverage" << false;
        QTest::newRow("other") << "shop" << false;
    }

    void retailOverrides()
    {
        QFETCH(QString, businessType);
        QFETCH(bool, retail);
        // The three switches are turned on explicitly, as a truth value, a number and a text. If
        // one then reads false, the retail type has overridden it.
        Json document = parse(R"({"activate_dinein": true, "activate_kitchen_receipt": 1,
                                  "customer_receipt_show_order_number": "1"})");
        document["business_type"] = businessType.toStdString();
        const RestaurantSettings s = RestaurantSettings::fromJson(document);
        QCOMPARE(s.businessType() == BusinessType::retail, retail);
        QCOMPARE(s.activate_dinein, !retail);
        QCOMPARE(s.activate_kitchen_receipt, !retail);
        QCOMPARE(s.customer_receipt_show_order_number, !retail);
        // The stored text is kept as it came.
        QCOMPARE(s.toJson()["business_type"].get<std::string>(), businessType.toStdString());
    }

    void statusSwitches()
    {
        QVERIFY(!RestaurantSettings::fromJson(parse(R"({"online_order_status": "inactive"})"))
                     .isOnlineOrderActive());
        // The status is matched with its case, so "Active" does not count as active, while
        // business type and tobacco mode ignore case.
        QVERIFY(!RestaurantSettings::fromJson(parse(R"({"online_order_status": "Active"})"))
                     .isOnlineOrderActive());
        QVERIFY(!RestaurantSettings::fromJson(parse(R"({"loyalty_status": "off"})")).isLoyaltyActive());
        // Null counts as missing, and a missing status means active; a text other than the
        // expected one turns the feature off.
        QVERIFY(RestaurantSettings::fromJson(parse(R"({"loyalty_status": null})")).isLoyaltyActive());
    }

    // A window whose start is before its end excludes both limits, so 09:00 and 17:00 are outside.
    // A window past midnight includes both, so 22:00 and 02:00 are inside. Keep both sets of limit
    // rows when the comparison changes.
    void workingHours_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("inHours");
        QTest::newRow("day, before") << "09:00"
                                     << "17:00" << QTime(8, 59, 59) << false;
        QTest::newRow("day, at start") << "09:00"
                                       << "17:00" << QTime(9, 0) << false;
        QTest::newRow("day, noon") << "09:00:00"
                                   << "17:00:00" << QTime(12, 0) << true;
        QTest::newRow("day, at end") << "09:00"
                                     << "17:00" << QTime(17, 0) << false;
        QTest::newRow("night, 23:00") << "22:00"
                                      << "02:00" << QTime(23, 0) << true;
        QTest::newRow("night, 23:30") << "22:00"
                                      << "02:00" << QTime(23, 30) << true;
        QTest::newRow("night, 01:30") << "22:00"
                                      << "02:00" << QTime(1, 30) << true;
        QTest::newRow("night, 01:59") << "22:00"
                                      << "02:00" << QTime(1, 59) << true;
        QTest::newRow("night, at end") << "22:00"
                                       << "02:00" << QTime(2, 0) << true;
        QTest::newRow("night, at start") << "22:00"
                                         << "02:00" << QTime(22, 0) << true;
        QTest::newRow("night, 03:00") << "22:00"
                                      << "02:00" << QTime(3, 0) << false;
        QTest::newRow("night, noon") << "22:00"
                                     << "02:00" << QTime(12, 0) << false;
        // With equal limits 04:00 is inside, as it would be in a window that runs past midnight;
        // the window is not empty.
        QTest::newRow("equal limits") << "10:00"
                                      << "10:00" << QTime(4, 0) << true;
        // The Z is accepted. Since initTestCase sets the local zone to UTC, 13:00 lies between the
        // two limits.
        QTest::newRow("zone designator") << "06:00:00Z"
                                         << "14:00:00Z" << QTime(13, 0) << true;
        // The hour needs two digits. Such a text does not throw but leaves the limit unset, so
        // noon is outside although it lies between the written times.
        QTest::newRow("one-digit hour") << "8:30"
                                        << "17:00" << QTime(12, 0) << false;
        QTest::newRow("8h30") << "8h30"
                              << "17:00" << QTime(12, 0) << false;
    }

    void workingHours()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QTime, now);
        QFETCH(bool, inHours);
        // The clock has to be set before fromJson, because the times read there get the clock's
        // current date.
        TestClock clock(QDateTime(QDate(2026, 3, 10), now, Qt::UTC));
        Json document = Json::object();
        document["working_start_time"] = start.toStdString();
        document["working_end_time"] = end.toStdString();
        const RestaurantSettings s = RestaurantSettings::fromJson(document);
        QCOMPARE(s.isInWorkingHours(), inHours);
        // The cached copy keeps the hours (read back on a later day too).
        clock.setNow(QDateTime(QDate(2026, 3, 11), now, Qt::UTC));
        // The hours are written without a date and get the new day when they are read. If the old
        // date were kept, the next day's time would no longer fall between the limits.
        QCOMPARE(RestaurantSettings::fromJson(s.toJson()).isInWorkingHours(), inHours);
    }

    void workingHoursOnlyOne()
    {
        TestClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
        // One limit alone is not an open-ended window; without the other the restaurant is outside
        // its hours.
        QVERIFY(
            !RestaurantSettings::fromJson(parse(R"({"working_start_time": "09:00"})")).isInWorkingHours());
        const RestaurantSettings s = RestaurantSettings::fromJson(
            parse(R"({"working_start_time": "09:00", "working_end_time": null})"));
        QVERIFY(s.working_start_time);
        // The document holds only "09:00", so the date comes from the test clock.
        QCOMPARE(s.working_start_time->date(), QDate(2026, 3, 10));
        QVERIFY(!s.isInWorkingHours());
        // A missing limit is written as null and its key stays, which keeps the set of keys the
        // same for all settings.
        QVERIFY(s.toJson()["working_end_time"].is_null());
        // Read without seconds, written with them, and the date attached at reading is left out.
        QCOMPARE(s.toJson()["working_start_time"].get<std::string>(), std::string("09:00:00"));
    }

    void settingsReaderFailures()
    {
        // An opening hour that is a number fails the settings as a whole, while a badly written
        // text such as "8h30" only leaves the hour unset.
        QVERIFY_THROWS_EXCEPTION(
            JsonReadError, RestaurantSettings::fromJson(parse(R"({"working_start_time": 830})")));
        QVERIFY_THROWS_EXCEPTION(
            JsonReadError, RestaurantSettings::fromJson(parse(R"({"created_at": true})")));
    }

    void settingsRoundTrip()
    {
        // An absolute link is kept as it is.
        QCOMPARE(RestaurantSettings::fromJson(Json {{"menu_image", "https://x.test/m.png"}}).menu_image,
            QStringLiteral("https://x.test/m.png"));
        TestClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
        // The input mixes numbers and texts on purpose, for example "50" for a price and 1 for a
        // switch. The first pass brings them to their written form, and the second pass must not
        // change that text any more. Keys missing from the input are still expected in the output.
        checkRoundTrip<RestaurantSettings>(
            parse(R"({"id": 1, "membership_no": "M1", "created_at": "2024-01-02T03:04:05Z",
                      "business_type": "retail", "tobacco": 1, "tobacco_price_mode": "percentage",
                      "tobacco_price": "50", "minimum_tobacco_price": 10, "tax_no": "3000",
                      "vat_rate": 15, "image": "logo.png", "menu_image": "m.png",
                      "equivalent_points": 0.5, "insurance": "1", "customer_screen_timer": "40",
                      "working_start_time": "08:30", "working_end_time": "23:15:20"})"),
            withBase({"online_order_status", "loyalty_status", "business_type",
                "tobacco_submission_permit_number", "tobacco", "tobacco_price_mode", "tobacco_price",
                "minimum_tobacco_price", "tax_no", "vat_rate", "address", "phone_number", "image",
                "menu_image", "is_phase_two_compliance", "activate_kitchen_receipt", "activate_dinein",
                "return_code", "activate_drawer", "can_cashier_withdraw", "menu_url", "equivalent_points",
                "near_pay_overall_status", "near_pay_print_success_receipt", "near_pay_print_failed_receipt",
                "near_pay_print_reconciliation_receipt", "activate_takeout_late_payment",
                "activate_takeout_delivery", "insurance", "print_shift_reports", "print_sales_reports",
                "pager_status", "change_product_price_by_cashier", "pusher_notifications",
                "customer_receipt_show_order_number", "ar_business_name", "en_business_name", "footer_text",
                "customer_screen_timer", "working_start_time", "working_end_time"}));
    }

    // ---- catalogue -------------------------------------------------------

    void channelPrice_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<std::optional<qint64>>("channel");
        QTest::addColumn<std::optional<double>>("price");
        // The channel's entry goes before the product's own price: channel 3 pays 18, while
        // channel 5 has no entry and pays 20.
        const Json withEntry = parse(R"({"discounted_price": 20, "product_sales_channels": [
                                          {"sales_channel_id": 3, "discounted_price": 18}]})");
        const Json entryWithoutPrice = parse(R"({"discounted_price": 20, "product_sales_channels": [
                                                 {"sales_channel_id": 3}]})");
        QTest::newRow("channel 3") << withEntry << std::optional<qint64>(3) << std::optional<double>(18);
        QTest::newRow("channel 5") << withEntry << std::optional<qint64>(5) << std::optional<double>(20);
        QTest::newRow("no channel") << withEntry << std::optional<qint64>() << std::optional<double>(20);
        // An entry for the channel is not enough; without a price in it the own price of 20 is
        // used.
        QTest::newRow("entry without price")
            << entryWithoutPrice << std::optional<qint64>(3) << std::optional<double>(20);
        // Without any price the result is absent, not zero, so a caller can tell a missing price
        // from a free product.
        QTest::newRow("no own price") << parse("{}") << std::optional<qint64>(3) << std::optional<double>();
    }

    void channelPrice()
    {
        QFETCH(Json, document);
        QFETCH(std::optional<qint64>, channel);
        QFETCH(std::optional<double>, price);
        QCOMPARE(Product::fromJson(document).price(channel), price);
        // The same document is read as a product and as a size, because both use the same price
        // keys and must follow the same rule.
        QCOMPARE(ProductSize::fromJson(document).price(channel), price);
    }

    // A fee is due only if tobacco is on in the settings and the product carries the flag. VAT is
    // 0 throughout, so that the fee can be read off the price.
    void tobaccoFee_data()
    {
        QTest::addColumn<Json>("settings");
        QTest::addColumn<Json>("product");
        QTest::addColumn<double>("fee");
        const Json percent100 = parse(R"({"vat_rate": 0, "tobacco": true, "tobacco_price_mode": "percentage",
                                          "tobacco_price": 100, "minimum_tobacco_price": 25})");
        const Json percent50 = parse(R"({"vat_rate": 0, "tobacco": true, "tobacco_price_mode": "percentage",
                                         "tobacco_price": 50, "minimum_tobacco_price": 25})");
        const Json fixed12 = parse(R"({"vat_rate": 0, "tobacco": true, "tobacco_price": 12})");
        const Json fixedDefault = parse(R"({"vat_rate": 0, "tobacco": true})");
        const Json off = parse(R"({"vat_rate": 0, "tobacco": false, "tobacco_price": 12})");
        // 100 percent of 10 is 10, which is below the minimum of 25, so the fee is 25. For a price
        // of 40 the share is 40 and the minimum has no effect.
        QTest::newRow("percent, 10 gets minimum")
            << percent100 << parse(R"({"discounted_price": 10, "has_tobacco_fees": true})") << 25.0;
        QTest::newRow("percent, 40") << percent100
                                     << parse(R"({"discounted_price": 40, "has_tobacco_fees": true})")
                                     << 40.0;
        // Half of 80 is 40, which shows that the share is taken from the product's price.
        QTest::newRow("percent 50, 80")
            << percent50 << parse(R"({"discounted_price": 80, "has_tobacco_fees": true})") << 40.0;
        // The minimum is left at its default of 25, yet the fee stays 12: a fixed price is not
        // raised to the minimum. Nor does it depend on what the product costs.
        QTest::newRow("fixed 12, cheap")
            << fixed12 << parse(R"({"discounted_price": 1, "has_tobacco_fees": 1})") << 12.0;
        QTest::newRow("fixed 12, dear")
            << fixed12 << parse(R"({"discounted_price": 500, "has_tobacco_fees": 1})") << 12.0;
        QTest::newRow("fixed default 25")
            << fixedDefault << parse(R"({"discounted_price": 5, "has_tobacco_fees": true})") << 25.0;
        QTest::newRow("product without flag") << fixed12 << parse(R"({"discounted_price": 10})") << 0.0;
        QTest::newRow("tobacco off") << off << parse(R"({"discounted_price": 10, "has_tobacco_fees": true})")
                                     << 0.0;
    }

    void tobaccoFee()
    {
        QFETCH(Json, settings);
        QFETCH(Json, product);
        QFETCH(double, fee);
        // The settings go in before the price is asked for, because the fee is worked out from
        // what the provider holds at that moment.
        setSettings(restaurant(), settings);
        const Product p = Product::fromJson(product);
        // With VAT 0 the tax-inclusive price is the price plus the fee.
        QCOMPARE(p.fullPriceWithTax() - p.price().value_or(0), fee);
    }

    // The steps share one registry, and each setSettings call replaces the settings of the one
    // before. Their order matters, as the first price needs a provider without settings.
    void pricesWithTax()
    {
        // No settings loaded: VAT 15, no tobacco fee.
        const Product plain
            = Product::fromJson(parse(R"({"discounted_price": 10, "has_tobacco_fees": true})"));
        // 10 plus 15 percent is 11.5. The product's tobacco flag adds nothing while no settings
        // turn tobacco on.
        QCOMPARE(plain.fullPriceWithTax(), 10 + 0.15 * 10);
        // The original price comes from final_price. When that is missing the result is absent,
        // and the discounted price does not stand in for it.
        QVERIFY(!plain.fullOriginalPriceWithTax());

        setSettings(restaurant(), parse(R"({"tobacco": true})")); // fixed 25, VAT 15
        // The same product object now costs more, so prices are computed at each call and not
        // stored by fromJson. The fee is added before tax: (10 + 25) * 1.15 = 40.25.
        QCOMPARE(plain.fullPriceWithTax(), 35 + 0.15 * 35);
        const Product listed = Product::fromJson(
            parse(R"({"final_price": 12, "discounted_price": 10, "has_tobacco_fees": true})"));
        // The original price gets the same fee before tax: 12 + 25 = 37, which gives 42.55 with 15
        // percent.
        QCOMPARE(*listed.fullOriginalPriceWithTax(), 37 + 0.15 * 37);

        // Sizes: the size's price with the product's fee, rounded to cents.
        setSettings(restaurant(), parse(R"({"vat_rate": 15})"));
        const Product sized = Product::fromJson(parse(R"({"discounted_price": 10})"));
        const ProductSize size = ProductSize::fromJson(parse(R"({"id": 2, "discounted_price": 0.95,
                                                                  "final_price": 1.05})"));
        // The size's 0.95 is used and not the product's 10: 0.95 * 1.15 = 1.0925, which is rounded
        // to 1.09.
        QCOMPARE(sized.fullPriceWithTaxForSize(std::nullopt, size), 1.09); // 1.0925
        QCOMPARE(*sized.fullOriginalPriceWithTaxForSize(size), 1.21); // 1.2075
        QVERIFY(!sized.fullOriginalPriceWithTaxForSize(ProductSize::fromJson(parse("{}"))));
        // A size without a discounted price costs 0 and does not take over the product's price,
        // while its original price is absent.
        QCOMPARE(sized.fullPriceWithTaxForSize(std::nullopt, ProductSize::fromJson(parse("{}"))), 0.0);

        // Percentage fee from the product's own channel price, also for a size.
        setSettings(
            restaurant(), parse(R"({"vat_rate": 10, "tobacco": true, "tobacco_price_mode": "percentage",
                                            "tobacco_price": 50, "minimum_tobacco_price": 1})"));
        const Product channelled
            = Product::fromJson(parse(R"({"discounted_price": 30, "has_tobacco_fees": true,
            "product_sales_channels": [{"sales_channel_id": 3, "discounted_price": 20}]})"));
        const ProductSize small = ProductSize::fromJson(parse(R"({"discounted_price": 4})"));
        // The fee is half of the product's channel price of 20. Half of its own price of 30 would
        // give (4 + 15) * 1.1 = 20.9, and half of the size's price (4 + 2) * 1.1 = 6.6.
        QCOMPARE(channelled.fullPriceWithTaxForSize(3, small), 15.4); // (4 + 10) * 1.1
        QCOMPARE(channelled.fullPriceWithTax(3), 33.0); // (20 + 10) * 1.1
    }

    void optionPrices()
    {
        // The price comes as text. No settings are loaded yet, so the default VAT of 15 percent
        // applies to the first price.
        const SupplementaryOption option = SupplementaryOption::fromJson(parse(R"({"price": "2.5",
                                                                                   "supplementary_category_id": 8})"));
        QCOMPARE(option.fullPriceWithTax(), 2.88); // 2.875 rounds up
        setSettings(restaurant(), parse(R"({"vat_rate": 0})"));
        QCOMPARE(option.fullPriceWithTax(), 2.5);
        // An option without a price costs 0; there is no absent result here.
        QCOMPARE(SupplementaryOption::fromJson(parse("{}")).fullPriceWithTax(), 0.0);

        // No categories have been put into the provider yet, so the lookup by id gives null.
        QVERIFY(!option.supplementaryCategory());
        auto other
            = std::make_shared<SupplementaryCategory>(SupplementaryCategory::fromJson(parse(R"({"id": 7})")));
        auto match
            = std::make_shared<SupplementaryCategory>(SupplementaryCategory::fromJson(parse(R"({"id": 8})")));
        // The category with the wrong id stands first, so a lookup that simply returned the first
        // entry would fail.
        restaurant().setListForTest<SupplementaryCategory>({other, match});
        // Shared pointers are compared by address, so the option has to return the very object the
        // provider holds and not an equal copy.
        QCOMPARE(option.supplementaryCategory(), match);
        QVERIFY(!SupplementaryOption::fromJson(parse(R"({"supplementary_category_id": 99})"))
                     .supplementaryCategory());
    }

    // A product counts by quantity if the document gives one and the type is not weight-based. The
    // type is stored as an int in the table and converted back by the comparison.
    void productKinds_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("quantityProduct");
        QTest::addColumn<bool>("hasSizes");
        QTest::newRow("no type, no quantity")
            << parse("{}") << int(ProductType::inventoryBased) << false << false;
        QTest::newRow("inventory with quantity")
            << parse(R"({"quantity": 3})") << int(ProductType::inventoryBased) << true << false;
        QTest::newRow("manufactured") << parse(R"({"product_type": "manufactured", "quantity": "3"})")
                                      << int(ProductType::manufactured) << true << false;
        QTest::newRow("weight never counted") << parse(R"({"product_type": "weight_based", "quantity": 3})")
                                              << int(ProductType::weightBased) << false << false;
        // Here case matters: "Weight_Based" is an unknown type, which falls back to
        // inventory-based, and so the quantity counts.
        QTest::newRow("unknown type") << parse(R"({"product_type": "Weight_Based", "quantity": 3})")
                                      << int(ProductType::inventoryBased) << true << false;
        // An empty list is not the same as sizes; the product is then sold without choosing one.
        QTest::newRow("empty size list")
            << parse(R"({"product_size": []})") << int(ProductType::inventoryBased) << false << false;
        QTest::newRow("sizes") << parse(R"({"product_size": [{"id": 1}]})")
                               << int(ProductType::inventoryBased) << false << true;
    }

    void productKinds()
    {
        QFETCH(Json, document);
        QFETCH(int, type);
        QFETCH(bool, quantityProduct);
        QFETCH(bool, hasSizes);
        const Product p = Product::fromJson(document);
        QCOMPARE(int(p.productType()), type);
        QCOMPARE(p.isWeightProduct(), p.productType() == ProductType::weightBased);
        QCOMPARE(p.isQuantityProduct(), quantityProduct);
        QCOMPARE(p.hasSizes(), hasSizes);
        QCOMPARE(toString(ProductType::weightBased), QStringLiteral("ProductType.weightBased"));
    }

    // The stock left is the back end's quantity less what the provider has recorded as used. The
    // product is const and never changes, so the figure depends on the registry of this test.
    void stockFollowsUsedQuantities()
    {
        const Product counted = Product::fromJson(parse(R"({"id": 4, "quantity": 2})"));
        QCOMPARE(counted.quantity(), 2);
        QVERIFY(!counted.isUnavailableBecauseOfQuantity());
        restaurant().productQuantityUsed(counted, 2);
        QCOMPARE(counted.quantity(), 0);
        QVERIFY(counted.isUnavailableBecauseOfQuantity());
        // A negative amount gives stock back: 2 - 2 + 1 leaves 1, and the product is available
        // again.
        restaurant().productQuantityUsed(counted, -1);
        QCOMPARE(counted.quantity(), 1);
        QVERIFY(!counted.isUnavailableBecauseOfQuantity());

        const Product untracked = Product::fromJson(parse(R"({"id": 5})"));
        // A product without a quantity also reports 0 but stays available, so a quantity of 0
        // alone does not mean sold out.
        QCOMPARE(untracked.quantity(), 0);
        QVERIFY(!untracked.isUnavailableBecauseOfQuantity());
        const Product weighed = Product::fromJson(parse(R"({"id": 6, "quantity": 0,
                                                            "product_type": "weight_based"})"));
        // Weight-based products do not count by quantity, so a quantity of 0 from the back end
        // does not block them.
        QVERIFY(!weighed.isUnavailableBecauseOfQuantity());

        const Product sized = Product::fromJson(parse(R"({"id": 7, "quantity": 0,
                                                          "product_size": [{"id": 70, "quantity": 3}]})"));
        // The product's own 0 does not block it while a size has 3 left.
        QVERIFY(!sized.isUnavailableBecauseOfQuantity());
        const ProductSize &size = sized.product_size->at(0);
        // With a size given, the use is booked on that size: 3 - 2 = 1, and the product's own
        // quantity stays 0.
        restaurant().productQuantityUsed(sized, 2, &size);
        QCOMPARE(size.quantity(), 1);
        QCOMPARE(sized.quantity(), 0);
    }

    void salesChannelIds()
    {
        // No channel list gives an absent result, which differs from an empty set of ids.
        QVERIFY(!Product::fromJson(parse("{}")).salesChannelIds());
        const auto ids = Product::fromJson(parse(R"({"product_sales_channels": [{"sales_channel_id": 3},
                                                                                {}, {"sales_channel_id": "5"}]})"))
                             .salesChannelIds();
        QVERIFY(ids);
        QCOMPARE(ids->size(), size_t(3));
        // An entry without an id is kept as an empty optional, so three entries give three
        // members, and the text "5" is found as the number 5.
        QVERIFY(ids->count(3) && ids->count(5) && ids->count(std::nullopt));
    }

    // product_id stands in for a missing id, and id wins when both are there. The value is written
    // as id only, so the next reading no longer needs the fallback.
    void productIdFromProductId()
    {
        const Product p = Product::fromJson(parse(R"({"product_id": 7})"));
        QCOMPARE(p.id, std::optional<qint64>(7));
        const Json written = p.toJson();
        QCOMPARE(written["id"].get<qint64>(), 7);
        QVERIFY(!written.contains("product_id"));
        QCOMPARE(Product::fromJson(parse(R"({"id": 3, "product_id": 7})")).id, std::optional<qint64>(3));
    }

    void catalogueRoundTrips()
    {
        // A failing QCOMPARE inside checkRoundTrip leaves only that helper, so the checks after it
        // still run. The input has a numeric bar code, a flag given as text and, in the nested
        // size, a channel list given as an object.
        checkRoundTrip<Product>(
            parse(
                R"({"id": 1, "membership_no": "M", "created_at": "2024-05-01T10:00:00.250Z", "category_id": "2",
                      "ar_name": "قهوة", "en_name": "Coffee", "bar_code": 6281, "description": "hot",
                      "quantity": 9, "product_type": "manufactured", "image": "p.png", "final_price": 12,
                      "discounted_price": 10.5, "has_tobacco_fees": "1",
                      "product_sales_channels": [{"id": 3, "sales_channel_id": 4, "discounted_price": 9}],
                      "product_size": [{"id": 5, "product_id": 1, "ar_size": "كبير", "en_size": "L",
                                        "final_price": 14, "discounted_price": 13, "quantity": 2,
                                        "product_sales_channels": {"x": {"sales_channel_id": 4}}}]})"),
            withBase({"category_id", "ar_name", "en_name", "bar_code", "description", "quantity",
                "product_type", "image", "final_price", "discounted_price", "product_sales_channels",
                "has_tobacco_fees", "product_size"}));
        // Only two keys are given, but the whole list is expected: fields without a value still
        // have their place in the output.
        checkRoundTrip<ProductSize>(parse(R"({"id": 5, "quantity": 2})"),
            withBase({"product_id", "ar_size", "en_size", "final_price", "discounted_price",
                "product_sales_channels", "quantity"}));
        checkRoundTrip<SalesChannelPrice>(
            parse(R"({"sales_channel_id": 1})"), withBase({"sales_channel_id", "discounted_price"}));
        checkRoundTrip<Category>(parse(R"({"id": 1, "ar_name": "a", "image": "c.png"})"),
            withBase({"ar_name", "en_name", "image"}));
        checkRoundTrip<SupplementaryOption>(
            parse(R"({"id": 1, "supplementary_option_id": 2, "product_id": 3, "supplementary_category_id": 4,
                      "supplementary_option_name": "جبن", "supplementary_option_en_name": "Cheese", "price": 1.5})"),
            withBase({"supplementary_option_id", "product_id", "supplementary_category_id",
                "supplementary_option_name", "supplementary_option_en_name", "price"}));
        checkRoundTrip<SupplementaryCategory>(
            parse(R"({"id": 1, "minimum_quantity": 1, "maximum_quantity": "3"})"),
            withBase({"ar_name", "en_name", "minimum_quantity", "maximum_quantity"}));
        // Values survive, not only the text: spot-check a few.
        const Product back
            = Product::fromJson(Product::fromJson(parse(R"({"final_price": 12.0, "image": "p.png",
            "created_at": "2024-05-01T10:00:00+02:00"})"))
                                    .toJson());
        QCOMPARE(back.final_price, std::optional<double>(12.0));
        // The link was made absolute by the first reading; the second must not put the prefix in
        // front again.
        QCOMPARE(back.image, prefix + "p.png");
        // 10:00 at an offset of two hours is 08:00 UTC; the instant survives and the offset does
        // not.
        QCOMPARE(*back.created_at, QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC));
    }

    // ---- short lists -----------------------------------------------------

    void listModelRoundTrips()
    {
        // is_delivery_app is missing from the input but is written, with the default that
        // salesChannelDeliveryDefault checks.
        checkRoundTrip<SalesChannel>(parse(R"({"id": 1, "payment_id": 4, "logo": "l.png"})"),
            withBase({"payment_id", "ar_name", "en_name", "logo", "is_delivery_app"}));
        checkRoundTrip<PaymentMethod>(parse(R"({"id": 1, "ar_name": "نقد", "en_name": "Cash", "type": 1})"),
            withBase({"ar_name", "en_name", "type"}));
        checkRoundTrip<TableSection>(
            parse(R"({"id": 1, "ar_name": "a", "en_name": "b"})"), withBase({"ar_name", "en_name"}));
        checkRoundTrip<Table>(parse(R"({"id": 1, "department_id": 2, "disk_no": "12", "size": 4})"),
            withBase({"department_id", "disk_no", "size"}));
        checkRoundTrip<DeliveryWorker>(
            parse(R"({"id": 1, "name": "n", "phone_number": "0500", "email": "e"})"),
            withBase({"name", "phone_number", "email"}));
        checkRoundTrip<Expenditure>(
            parse(R"({"id": 1, "ar_name": "a", "en_name": "b"})"), withBase({"ar_name", "en_name"}));
        checkRoundTrip<TaxGroup>(parse(R"({"id": 1, "rate": 15})"), withBase({"ar_name", "en_name", "rate"}));
    }

    // A channel counts as a delivery app unless the document clearly says no. An unreadable value
    // such as "no" is treated like a missing one and gives true, not false.
    void salesChannelDeliveryDefault_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("deliveryApp");
        QTest::newRow("missing") << parse("{}") << true;
        QTest::newRow("0") << parse(R"({"is_delivery_app": 0})") << false;
        QTest::newRow("false") << parse(R"({"is_delivery_app": false})") << false;
        QTest::newRow("unreadable") << parse(R"({"is_delivery_app": "no"})") << true;
    }

    void salesChannelDeliveryDefault()
    {
        QFETCH(Json, document);
        QFETCH(bool, deliveryApp);
        QCOMPARE(SalesChannel::fromJson(document).is_delivery_app, deliveryApp);
    }

    void isMada_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("mada");
        // The word is searched for inside the English name without regard to case.
        QTest::newRow("Mada Card") << parse(R"({"en_name": "Mada Card"})") << true;
        QTest::newRow("MADA") << parse(R"({"en_name": "MADA"})") << true;
        QTest::newRow("Visa") << parse(R"({"en_name": "Visa"})") << false;
        // The Arabic name is not searched, even when it contains the Latin word.
        QTest::newRow("only Arabic") << parse(R"({"ar_name": "مدى mada"})") << false;
    }

    void isMada()
    {
        QFETCH(Json, document);
        QFETCH(bool, mada);
        QCOMPARE(PaymentMethod::fromJson(document).isMada(), mada);
    }

    // The amounts and references entered during a payment live only in memory: toJson leaves them
    // out, so a method that is written and read back starts without them.
    void paymentInputFields()
    {
        PaymentMethod cash = PaymentMethod::fromJson(parse(R"({"id": 1, "en_name": "Cash", "type": 1})"));
        cash.inputtedAmount = 100;
        cash.remainingAmount = 12.5;
        cash.nearPayCustomerReferenceNumber = QStringLiteral("R1");
        cash.nearPayTransactionUuid = QStringLiteral("T1");
        QCOMPARE(keysOf(cash.toJson()), withBase({"ar_name", "en_name", "type"}));
        QVERIFY(!PaymentMethod::fromJson(cash.toJson()).inputtedAmount);
        // Clears the four input fields and leaves what came from the document, so the same object
        // can serve for the next payment.
        cash.clearInputData();
        QVERIFY(!cash.inputtedAmount && !cash.remainingAmount && !cash.nearPayCustomerReferenceNumber
            && !cash.nearPayTransactionUuid);
        QCOMPARE(cash.en_name, std::optional<QString>("Cash"));
    }

    void taxGroupAndTables()
    {
        // A tax group without a rate has 0, unlike the settings, where a missing VAT rate becomes
        // 15.
        QCOMPARE(TaxGroup::fromJson(parse("{}")).rate, 0.0);
        QCOMPARE(TaxGroup::fromJson(parse(R"({"rate": "15"})")).rate, 15.0);
        const Json none = Table::nonIdentifiedTable().toJson();
        QCOMPARE(none["id"].get<qint64>(), 0);
        QCOMPARE(none["department_id"].get<qint64>(), 0);
        QCOMPARE(none["disk_no"].get<qint64>(), 0);
        QVERIFY(none["size"].is_null());
        // The list reader accepts an object in place of a list too, and keeps the items in
        // document order.
        const auto tables
            = ModelListReader::read<Table>(parse(R"({"a": {"id": 1}, "b": {"id": 2}})"), "tables");
        QCOMPARE(tables.items.size(), 2);
        QCOMPARE(tables.items[1]->id, std::optional<qint64>(2));
    }

    // ---- merging keeps identity -----------------------------------------

    void updateFromKeepsIdentity()
    {
        // The test keeps its own pointer to the product that goes into the provider, to see
        // whether an update reaches those who already hold it.
        auto held = std::make_shared<Product>(Product::fromJson(
            parse(R"({"id": 1, "membership_no": "A", "created_at": "2024-01-01T00:00:00Z", "en_name": "Old",
                      "discounted_price": 5})")));
        restaurant().setListForTest<Product>({held});
        const Product fresh = Product::fromJson(
            parse(R"({"id": 2, "membership_no": "B", "en_name": "New", "discounted_price": 6,
                      "product_size": [{"id": 9}]})"));
        // The address is remembered because the update has to change the object in place. A
        // replacement would leave other holders with the old data.
        const Product *before = held.get();
        restaurant().products().first()->updateFrom(fresh);
        QCOMPARE(restaurant().products().first().get(), before);
        QCOMPARE(held->en_name, std::optional<QString>("New"));
        QCOMPARE(held->price(), std::optional<double>(6));
        QCOMPARE(held->product_size->size(), 1);
        // id, membership_no and created_at stay as they were, although the fresh product has other
        // values or none. The remaining fields checked above come from the fresh one.
        QCOMPARE(held->id, std::optional<qint64>(1));
        QCOMPARE(held->membership_no, std::optional<QString>("A"));
        QVERIFY(held->created_at);
        QCOMPARE(restaurant().productById(1), held);
        // The fresh id was not taken over, so the product is still found under 1 and nothing is
        // found under 2.
        QVERIFY(!restaurant().productById(2));

        SalesChannel channel = SalesChannel::fromJson(parse(R"({"id": 1, "en_name": "a"})"));
        channel.updateFrom(
            SalesChannel::fromJson(parse(R"({"id": 5, "en_name": "b", "is_delivery_app": 0})")));
        QCOMPARE(channel.id, std::optional<qint64>(1));
        QCOMPARE(channel.en_name, std::optional<QString>("b"));
        // The default for this field is true, so false shows that the 0 was really copied from the
        // fresh channel.
        QVERIFY(!channel.is_delivery_app);
    }

    // ---- bad input -------------------------------------------------------

    void htmlReplyGivesEmptyList()
    {
        // The sink has to exist before the reader runs, or the error would not be recorded in it.
        ScopedRecordingSink sink;
        const auto read = ModelListReader::parse<Product>(
            QByteArrayView("<!DOCTYPE html><html><body>Bad gateway</body></html>"),
            QStringLiteral("products"));
        QVERIFY(read.items.isEmpty());
        // isList separates a reply that could not be read from a list that is really empty; items
        // alone is empty in both cases.
        QVERIFY(!read.isList);
        QCOMPARE(sink->logs(ErrorLevel::Error).size(), 1);
        // The first item is complete, but the text breaks off in the second. The result is empty
        // and not a partial list.
        const auto truncated = ModelListReader::parse<Product>(
            QByteArrayView(R"([{"id": 1}, {"id": 2)"), QStringLiteral("products"));
        QVERIFY(truncated.items.isEmpty());
    }

    void notAListGivesEmptyList()
    {
        ScopedRecordingSink sink;
        QVERIFY(ModelListReader::read<Category>(Json("oops"), QStringLiteral("categories")).items.isEmpty());
        QVERIFY(ModelListReader::read<Category>(Json(42), QStringLiteral("categories")).items.isEmpty());
        // Each of the two wrong values is reported once. The count is repeated after the null
        // below and must still be 2.
        QCOMPARE(sink->logs(ErrorLevel::Error).size(), 2);
        // Nothing at all is an empty list, not a fault.
        QVERIFY(ModelListReader::read<Category>(Json(), QStringLiteral("categories")).items.isEmpty());
        QCOMPARE(sink->logs(ErrorLevel::Error).size(), 2);
    }

    void badItemsAreSkippedAndReportedOnce()
    {
        ScopedRecordingSink sink;
        // Seven items go in. The number, the text and null are no objects, item 2 has a numeric
        // created_at, and item 3 has sizes that are no objects. That makes 5 skipped, with ids 1
        // and 4 left.
        const auto read = ModelListReader::read<Product>(
            parse(R"([{"id": 1, "discounted_price": "abc", "quantity": "lots", "en_name": 5},
                      7, "text", null,
                      {"id": 2, "created_at": 1714557600},
                      {"id": 3, "product_size": [1, 2]},
                      {"id": 4, "discounted_price": "12.50"}])"),
            QStringLiteral("products"));
        QVERIFY(read.isList);
        // Leaves the test if the count is wrong, so the accesses by position below stay within the
        // list.
        QCOMPARE(read.items.size(), 2);
        QCOMPARE(read.skipped, 5);
        // A text where a number belongs reads as absent; the product stays.
        QCOMPARE(read.items[0]->id, std::optional<qint64>(1));
        QVERIFY(!read.items[0]->discounted_price);
        QVERIFY(!read.items[0]->backend_quantity);
        QCOMPARE(read.items[0]->en_name, std::optional<QString>("5"));
        QCOMPARE(read.items[1]->price(), std::optional<double>(12.5));
        const auto logs = sink->logs(ErrorLevel::Error);
        // The five faults make one log entry that carries their number and the name of the list,
        // so a bad reply does not flood the log.
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs[0].attributes["skipped"].get<int>(), 5);
        QCOMPARE(logs[0].attributes["list"].get<std::string>(), std::string("products"));
    }
};

// Creates a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
