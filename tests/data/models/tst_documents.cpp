/*
 * Drives the data models through their JSON readers and writers and checks the values, defaults,
 * refusals and key sets that come out. Most cases are table driven: a slot ending in _data fills
 * rows of documents and expected results, and the slot of the same name fetches one row and checks
 * it. init() builds a new service registry before each row and cleanup() drops it, so catalogue or
 * settings loaded by one test do not reach the next. The _data slots run before init(), so they
 * can build JSON but cannot use the registry. Lenient models turn odd input into defaults, while
 * strict ones refuse the document, and several tests pin down on which side a field falls.
 */
#include "common_functionality_framework/api_config.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/app_settings_key.h"
#include "data/models/auth.h"
#include "data/models/coupon.h"
#include "data/models/gift.h"
#include "data/models/insurance.h"
#include "data/models/insurance_pot.h"
#include "data/models/kds_receipt_collection.h"
#include "data/models/local_printer.h"
#include "data/models/local_usb_printer.h"
#include "data/models/model_list_reader.h"
#include "data/models/model_reader.h"
#include "data/models/near_pay_payment_result.h"
#include "data/models/online_order.h"
#include "data/models/quova_gift.h"
#include "data/providers/app_services.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/password_hash.h"
#include "logic/runtime_settings.h"
#include "model_json_checks.h"
#include "support/compare_json.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"

#include <QTest>

#include <memory>

// Registers Json with QVariant's type system, which QTest::addColumn<Json> and QFETCH(Json, ...)
// rely on to carry a document from a data slot to its test.
Q_DECLARE_METATYPE(Json)

// Json values compared by their text, which also checks key order.

namespace {
using namespace ModelJsonChecks;

// Counts the diagnostic lines written while it lives.
class WarningCounter
{
public:
    // Starts from zero and takes over the process-wide Qt message handler. The count is shared by
    // the whole class, so two counters must not be alive at once: the second would reset the first
    // one's number.
    WarningCounter()
    {
        s_count = 0;
        m_previous = qInstallMessageHandler(&WarningCounter::handle);
    }
    // Puts the earlier handler back. This also happens when a failed QVERIFY returns early from
    // the test, because the counter is a local object.
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    // qInstallMessageHandler takes a plain function pointer, so the handler has to be static and
    // can reach only static state. Messages are not passed on to the previous handler, so nothing
    // logged during the counter's life appears in the test output. Debug, info and critical
    // messages leave the count unchanged.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        if (type == QtWarningMsg) {
            ++s_count;
        }
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

// Stand-ins for the order operations, registered only in these tests.
class TestLocalOrder
{
public:
    // A nullopt stands for a local order that did not come from an online order. Such entries may
    // sit in the same list as linked ones.
    explicit TestLocalOrder(std::optional<qint64> online)
        : m_online(online)
    { }
    std::optional<qint64> onlineOrderId() const { return m_online; }

private:
    std::optional<qint64> m_online;
};
} // namespace

// Passed as the template argument of OnlineOrder::localOrder() and registered by init(), so the
// lookup can run without real order services. It must stay a QObject outside the unnamed
// namespace's helpers and expose the two list accessors under these names.
class TestOrderOperations : public QObject
{
    Q_OBJECT
public:
    const QList<std::shared_ptr<TestLocalOrder>> &shiftOrders() const { return m_shiftOrders; }
    const QList<std::shared_ptr<TestLocalOrder>> &openOrders() const { return m_openOrders; }

    // Public so that a test can fill the lists directly. The two are independent: putting an order
    // in one does not add it to the other, which lets a test describe an order whose tab is
    // closed.
    QList<std::shared_ptr<TestLocalOrder>> m_shiftOrders;
    QList<std::shared_ptr<TestLocalOrder>> m_openOrders;
};

class DocumentsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    // Exists only between init() and cleanup(). It is null while a _data slot runs, so anything
    // that needs a service belongs in the test body.
    std::unique_ptr<ServiceRegistry> m_registry;

    // Looks the provider up in the current registry on each call. Do not keep the reference beyond
    // the running test, since cleanup() destroys the registry it came from.
    RestaurantProvider &restaurant() { return m_registry->read<RestaurantProvider>(); }

    // Fills the restaurant's catalogue from JSON text through the same list reader that other
    // lists use. Entries the reader skips are left out without failing the test, so a mistake in
    // the text shows up later as an unknown product or option. Leaving out the second argument
    // gives a catalogue without supplementary options.
    void loadCatalogue(const char *products, const char *options = "[]")
    {
        for (const auto &p : ModelListReader::read<Product>(parse(products), "products").items) {
            restaurant().appendToListForTest<Product>(p);
        }
        for (const auto &o : ModelListReader::read<SupplementaryOption>(parse(options), "options").items) {
            restaurant().appendToListForTest<SupplementaryOption>(o);
        }
    }

private Q_SLOTS:
    // Runs once, before any other slot, and sets up process-wide state: time zone, data folder and
    // backend host.
    void initTestCase()
    {
        // Fixes the local zone early, before the tests handle dates, so a time written without an
        // offset, such as "2026-01-01 10:00:00", does not depend on the machine running the tests.
        qputenv("TZ", "UTC");
        m_folder = std::make_unique<TempDataFolder>();
        // The setting is stored first and the API configuration reset afterwards.
        // cleanupTestCase() keeps the same order when it takes the setting away, so the reset
        // comes after the change in both places.
        RuntimeSettings::set(QStringLiteral("sandboxBackendHost"), QStringLiteral("sandbox.example.test"));
        resetApiConfig();
    }

    // Undoes initTestCase(). The temporary folder goes last, so it is still there while the
    // setting is being removed.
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
        m_registry->add<TestOrderOperations>();
    }

    // Dropping the registry ends the row's state, including stock counted as used and restaurant
    // settings a test has put in.
    void cleanup() { m_registry.reset(); }

    // ---- coupons, gifts, deposits ---------------------------------------

    void couponClamps_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("negative") << parse(R"({"value": -10})") << 0.0 << false;
        // A percentage is held within 0 to 100, so 150 becomes 100. A fixed amount has only the
        // lower bound: 150 stays 150, while -3 becomes 0.
        QTest::newRow("percentage 150")
            << parse(R"({"value": 150, "value_type": "percentage"})") << 100.0 << false;
        QTest::newRow("fixed 150") << parse(R"({"value": 150, "value_type": "fixed"})") << 150.0 << true;
        QTest::newRow("no type 150") << parse(R"({"value": "150"})") << 100.0 << false;
        // The type is matched with case, so "Fixed" is not recognised and the coupon falls back to
        // percentage. That is why the value is cut to 100 here and not kept at 150.
        QTest::newRow("unknown type") << parse(R"({"value": 150, "value_type": "Fixed"})") << 100.0 << false;
        QTest::newRow("fixed negative") << parse(R"({"value": -3, "value_type": "fixed"})") << 0.0 << true;
        // Text that holds a number is read as that number, as the "150" row shows, but text that
        // does not gives 0 instead of an error.
        QTest::newRow("unreadable") << parse(R"({"value": "ten"})") << 0.0 << false;
    }

    // The limits are checked on the value field straight after fromJson(), so code that reads the
    // field later sees the limited number and not the one on the wire.
    void couponClamps()
    {
        QFETCH(Json, document);
        QFETCH(double, value);
        QFETCH(bool, fixed);
        const Coupon coupon = Coupon::fromJson(document);
        QCOMPARE(coupon.value, value);
        QCOMPARE(coupon.type() == CouponType::fixAmount, fixed);
    }

    void couponValidity_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no end") << parse("{}") << true;
        QTest::newRow("ended a minute ago") << parse(R"({"end_at": "2026-01-01T07:59:00Z"})") << false;
        QTest::newRow("ends in a minute") << parse(R"({"end_at": "2026-01-01T08:01:00Z"})") << true;
        // The end is exclusive: at exactly 08:00:00 the coupon is no longer valid. A change from
        // "before" to "not after" would break this row alone.
        QTest::newRow("ends now") << parse(R"({"end_at": "2026-01-01T08:00:00Z"})") << false;
        // 11:01 at +03:00 is 08:01 UTC, one minute after the test clock's time, so the coupon is
        // still valid.
        QTest::newRow("offset, in a minute") << parse(R"({"end_at": "2026-01-01T11:01:00+03:00"})") << true;
        // Validity looks at end_at alone. This coupon starts a year after the test clock's time
        // and still counts as valid because its end lies ahead.
        QTest::newRow("future start does not matter")
            << parse(R"({"start_at": "2027-01-01T00:00:00Z", "end_at": "2026-06-01T00:00:00Z"})") << true;
    }

    void couponValidity()
    {
        QFETCH(Json, document);
        QFETCH(bool, valid);
        // The clock is set up before the coupon is read and checked, and it stays in force until
        // the end of the test. The rows' times lie around its 08:00 UTC.
        TestClock clock(QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
        QCOMPARE(Coupon::fromJson(document).isValid(), valid);
    }

    // Covers the product list, the written form and updateFrom(). An absent list stays unset,
    // which is different from a list with no entries.
    void couponProducts()
    {
        // Real numbers are cut towards zero, so 4.7 gives 4, and a null entry keeps its place as
        // nullopt. Code that walks the list must therefore expect empty entries.
        const Coupon listed = Coupon::fromJson(parse(R"({"products": [3, 4.7, null]})"));
        QCOMPARE(*listed.products, (QList<std::optional<qint64>> {3, 4, std::nullopt}));
        // An object is accepted in place of a list: its values are taken and its keys dropped, so
        // {"a": 5} reads as one product, 5.
        const Coupon fromObject = Coupon::fromJson(parse(R"({"products": {"a": 5}})"));
        QCOMPARE(*fromObject.products, (QList<std::optional<qint64>> {5}));
        QVERIFY(!Coupon::fromJson(parse("{}")).products);
        // Product ids are stricter than the coupon's value: the text "3" is not converted, and
        // reading the whole coupon throws.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Coupon::fromJson(parse(R"({"products": ["3"]})")));
        checkRoundTrip<Coupon>(parse(R"({"id": 4, "ar_name": "خصم", "en_name": "Off", "coupon_code": 1234,
                                         "value": 12.5, "value_type": "fixed", "start_at": "2026-01-01T00:00:00Z",
                                         "end_at": null, "products": [12, 40]})"),
            withBase({"ar_name", "en_name", "coupon_code", "value", "value_type", "start_at", "end_at",
                "products"}));
        Coupon held = Coupon::fromJson(parse(R"({"id": 1, "coupon_code": "A"})"));
        // updateFrom() copies the contents but leaves the identity alone. Coupon 1 takes the code
        // "B" and the value 5 from coupon 2 and is still coupon 1.
        held.updateFrom(Coupon::fromJson(parse(R"({"id": 2, "coupon_code": "B", "value": 5})")));
        QCOMPARE(held.id, std::optional<qint64>(1));
        QCOMPARE(held.coupon_code, std::optional<QString>("B"));
        QCOMPARE(held.value, 5.0);
        QCOMPARE(toString(CouponType::percentage), QStringLiteral("CouponType.percentage"));
    }

    // A gift can be used only with the exact status "sent". Another case, another status or no
    // status at all makes it invalid.
    void gifts_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("valid");
        QTest::newRow("sent") << parse(R"({"status": "sent"})") << true;
        QTest::newRow("Sent") << parse(R"({"status": "Sent"})") << false;
        QTest::newRow("used") << parse(R"({"status": "used"})") << false;
        QTest::newRow("absent") << parse("{}") << false;
    }

    void gifts()
    {
        QFETCH(Json, document);
        QFETCH(bool, valid);
        QCOMPARE(Gift::fromJson(document).isValid(), valid);
    }

    // Checks how the card type is chosen and how strictly the product list is read. Only type 2
    // gives products here; 1, 3 and an absent type give money, so an unknown number does not stop
    // the card from being read.
    void giftCards()
    {
        QVERIFY(GiftCard::fromJson(parse(R"({"gift_type": 2})")).type() == GiftCardType::products);
        QVERIFY(GiftCard::fromJson(parse(R"({"gift_type": "1"})")).type() == GiftCardType::money);
        QVERIFY(GiftCard::fromJson(parse(R"({"gift_type": 3})")).type() == GiftCardType::money);
        QVERIFY(GiftCard::fromJson(parse("{}")).type() == GiftCardType::money);
        const GiftCard card
            = GiftCard::fromJson(parse(R"({"products": [{"id": 7, "product_size_id": 70}]})"));
        QCOMPARE(card.products->at(0).product_size_id, std::optional<qint64>(70));
        // Unlike the coupon's list, this one does not accept an object in place of a list, and its
        // entries must be objects themselves. The last of the three checks shows that a bad nested
        // card also stops the gift around it from being read.
        QVERIFY_THROWS_EXCEPTION(
            JsonReadError, GiftCard::fromJson(parse(R"({"products": {"a": {"id": 1}}})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, GiftCard::fromJson(parse(R"({"products": [5]})")));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, Gift::fromJson(parse(R"({"gift_card": "card"})")));
        checkRoundTrip<Gift>(parse(R"({"id": 1, "gift_code": "99", "status": "sent",
                                       "gift_card": {"gift_type": 1, "price": 50, "products": null}})"),
            withBase({"gift_code", "status", "gift_card"}));
        // A card with nothing set still writes its three own keys together with the base ones, so
        // a reader of the output finds the key even when there is no value.
        QCOMPARE(keysOf(GiftCard().toJson()), withBase({"gift_type", "price", "products"}));
    }

    // One wire document can describe either a gift card or a redeemed product. The constructor
    // decides by what is present and leaves the other member unset, so callers have to test both
    // members before use.
    void quovaGift()
    {
        // With both a gift card and a product id, the gift card wins and the redeemed product
        // stays empty.
        const QuovaGift both(parse(R"({"id": 3, "gift_card": {"gift_type": 1, "price": 20},
                                       "product_id": 5, "status": "sent"})"));
        QVERIFY(both.gift);
        QVERIFY(!both.redeemedProduct);
        QCOMPARE(both.gift->gift_card->price, std::optional<double>(20));
        // Null counts the same as absent for the choice, so this document yields neither kind and
        // is still not an error.
        const QuovaGift neither(parse(R"({"gift_card": null, "product_id": null})"));
        QVERIFY(!neither.gift && !neither.redeemedProduct);
        const QuovaGift redeemed(
            parse(R"({"id": 8, "product_id": 5, "product_size_id": 51, "points_used": 300,
                                           "code": "R1", "status": "pending",
                                           "product": {"product_id": 5, "en_name": "Tea"}})"));
        QVERIFY(!redeemed.gift);
        QVERIFY(redeemed.redeemedProduct);
        QCOMPARE(redeemed.redeemedProduct->product_size_id, std::optional<qint64>(51));
        // The nested product carries its id under "product_id" and not "id", and it still has to
        // end up in the product's id field.
        QCOMPARE(redeemed.redeemedProduct->product->id, std::optional<qint64>(5));
        QVERIFY(redeemed.redeemedProduct->status() == RedeemedProductCodeStatus::pending);
        // The constructor reports a malformed product by throwing. ModelReader::read() on the next
        // line answers the same kind of mistake with an empty result, so the two ways in need
        // different handling by the caller.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, QuovaGift(parse(R"({"product_id": 5, "product": 5})")));
        QVERIFY(!ModelReader::read<RedeemedProduct>(parse(R"({"product": [1]})")));
    }

    // An unrecognised status stays absent here instead of falling back to a default, unlike the
    // deposit and online order statuses. Matching is by exact case, so "Pending" is absent too.
    void redeemedStatus_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<int>("status"); // -1 absent
        QTest::newRow("pending") << "pending" << int(RedeemedProductCodeStatus::pending);
        QTest::newRow("Pending") << "Pending" << -1;
        QTest::newRow("confirmed") << "confirmed" << int(RedeemedProductCodeStatus::confirmed);
        QTest::newRow("canceled") << "canceled" << int(RedeemedProductCodeStatus::canceled);
        QTest::newRow("rejected") << "rejected" << int(RedeemedProductCodeStatus::rejected);
        QTest::newRow("other") << "used" << -1;
    }

    void redeemedStatus()
    {
        QFETCH(QString, wire);
        QFETCH(int, status);
        Json document = Json::object();
        document["status"] = wire.toStdString();
        const auto read = RedeemedProduct::fromJson(document).status();
        // The optional is folded into an int so that one column can describe both outcomes. This
        // works as long as no enumerator has the value -1.
        QCOMPARE(read ? int(*read) : -1, status);
        QCOMPARE(englishLabel(RedeemedProductCodeStatus::pending), QStringLiteral("Pending"));
        QCOMPARE(arabicLabel(RedeemedProductCodeStatus::confirmed), QStringLiteral("استخدم"));
        QCOMPARE(arabicLabel(RedeemedProductCodeStatus::rejected), QStringLiteral("مرفوض"));
    }

    void insuranceStatus_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<int>("status");
        QTest::newRow("returned") << parse(R"({"status": "returned"})") << int(InsuranceStatus::returned);
        QTest::newRow("partial returned")
            << parse(R"({"status": "partial returned"})") << int(InsuranceStatus::partialReturned);
        // The wire spelling has a space. The form with an underscore is not recognised and reads
        // as not returned, the same result as for an absent status.
        QTest::newRow("partial_returned")
            << parse(R"({"status": "partial_returned"})") << int(InsuranceStatus::notReturned);
        QTest::newRow("not returned")
            << parse(R"({"status": "not returned"})") << int(InsuranceStatus::notReturned);
        QTest::newRow("absent") << parse("{}") << int(InsuranceStatus::notReturned);
    }

    void insuranceStatus()
    {
        QFETCH(Json, document);
        QFETCH(int, status);
        QCOMPARE(int(Insurance::fromJson(document).status()), status);
    }

    // Checks the deposit documents' written keys, their text conversions and their update rule.
    // The first sample mixes numbers and numeric text for prices on purpose, as both forms are
    // accepted.
    void depositModels()
    {
        checkRoundTrip<Insurance>(
            parse(R"({"id": 1, "invoice_number": "D-1", "order_id": 55, "customer_name": "n",
                                            "customer_phone": "0500", "status": "partial_returned",
                                            "full_price": "20", "returned_price": 5,
                                            "pots": [{"pot_id": 2, "amount": 3}]})"),
            withBase({"invoice_number", "order_id", "customer_name", "customer_phone", "status", "full_price",
                "returned_price", "pots"}));
        // A wire value no member has is written back as it came.
        COMPARE_JSON(Insurance::fromJson(parse(R"({"status": "partial_returned"})")).toJson()["status"],
            Json("partial_returned"));
        // The order id is kept as text, so the number 55 becomes "55". Compare it with other ids
        // as text.
        QCOMPARE(Insurance::fromJson(parse(R"({"order_id": 55})")).order_id, std::optional<QString>("55"));
        checkRoundTrip<Pot>(parse(R"({"pot_id": 2, "amount": "3"})"), withBase({"pot_id", "amount"}));
        checkRoundTrip<InsurancePot>(
            parse(R"({"id": 2, "ar_name": "قدر"})"), withBase({"ar_name", "en_name"}));
        Insurance held
            = Insurance::fromJson(parse(R"({"id": 1, "membership_no": "M", "status": "not returned"})"));
        // Id and membership number stay with the held object, while status and pots come from the
        // newer one. Deposit 1 keeps "M", becomes returned and ends up with one pot.
        held.updateFrom(Insurance::fromJson(parse(R"({"id": 9, "membership_no": "X", "status": "returned",
                                                      "pots": [{"pot_id": 1}]})")));
        QCOMPARE(held.id, std::optional<qint64>(1));
        QCOMPARE(held.membership_no, std::optional<QString>("M"));
        QVERIFY(held.status() == InsuranceStatus::returned);
        QCOMPARE(held.pots->size(), 1);
    }

    // ---- online orders ---------------------------------------------------

    void onlineOrderStatus_data()
    {
        // Statuses are matched with case, and whatever is not matched, including "Sent" and an
        // absent status, reads as pending. An order is therefore never without a status.
        QTest::addColumn<Json>("document");
        QTest::addColumn<int>("status");
        QTest::newRow("sent") << parse(R"({"status": "sent"})") << int(OnlineOrderStatus::sent);
        QTest::newRow("Sent") << parse(R"({"status": "Sent"})") << int(OnlineOrderStatus::pending);
        QTest::newRow("pendingNotPaid")
            << parse(R"({"status": "pendingNotPaid"})") << int(OnlineOrderStatus::pendingNotPaid);
        QTest::newRow("processing") << parse(R"({"status": "processing"})")
                                    << int(OnlineOrderStatus::processing);
        QTest::newRow("completed") << parse(R"({"status": "completed"})")
                                   << int(OnlineOrderStatus::completed);
        QTest::newRow("canceled") << parse(R"({"status": "canceled"})") << int(OnlineOrderStatus::canceled);
        QTest::newRow("unknown") << parse(R"({"status": "lost"})") << int(OnlineOrderStatus::pending);
        QTest::newRow("absent") << parse("{}") << int(OnlineOrderStatus::pending);
    }

    void onlineOrderStatus()
    {
        QFETCH(Json, document);
        QFETCH(int, status);
        const OnlineOrder order = OnlineOrder::fromJson(document);
        QCOMPARE(int(order.status()), status);
        // The three shortcuts are compared on every row, so each is shown to be true for its own
        // status and false for the others, not just true where expected.
        QCOMPARE(order.isOrderStatusSent(), status == int(OnlineOrderStatus::sent));
        QCOMPARE(order.isOrderStatusProcessing(), status == int(OnlineOrderStatus::processing));
        QCOMPARE(order.isOrderStatusCanceled(), status == int(OnlineOrderStatus::canceled));
    }

    // The labels are texts for people and may differ from the name: the status sent is labelled
    // "New". toString() instead joins the type and the member name with a dot and keeps the
    // spelling used in the code.
    void onlineOrderLabels()
    {
        QCOMPARE(englishLabel(OnlineOrderStatus::pendingNotPaid), QStringLiteral("Waiting payment"));
        QCOMPARE(arabicLabel(OnlineOrderStatus::pendingNotPaid), QStringLiteral("بإنتظار الدفع"));
        QCOMPARE(englishLabel(OnlineOrderStatus::sent), QStringLiteral("New"));
        QCOMPARE(arabicLabel(OnlineOrderStatus::processing), QStringLiteral("قيد التحضير"));
        QCOMPARE(toString(OnlineOrderStatus::sent), QStringLiteral("OnlineOrderStatus.sent"));
        QCOMPARE(toString(OnlineOrderType::dienIn), QStringLiteral("OnlineOrderType.dienIn"));
    }

    void onlineOrderType_data()
    {
        // Type 1 means dine-in whether it comes as a number or as text. The other rows only assert
        // that the order is not dine-in.
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("dineIn");
        QTest::newRow("1") << parse(R"({"order_type": 1})") << true;
        QTest::newRow("text 1") << parse(R"({"order_type": "1"})") << true;
        QTest::newRow("2") << parse(R"({"order_type": 2})") << false;
        QTest::newRow("3") << parse(R"({"order_type": 3})") << false;
        QTest::newRow("absent") << parse("{}") << false;
    }

    void onlineOrderType()
    {
        QFETCH(Json, document);
        QFETCH(bool, dineIn);
        QCOMPARE(OnlineOrder::fromJson(document).type() == OnlineOrderType::dienIn, dineIn);
    }

    // Both coordinates are needed, or there is no location at all. Latitude is limited to -90 to
    // 90, while longitude wraps around, as the rows below show.
    void deliveryLocation_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("only latitude")
            << parse(R"({"delivery_location_latitude": 24.7})") << false << 0.0 << 0.0;
        QTest::newRow("plain") << parse(R"({"delivery_location_latitude": "24.7",
                                            "delivery_location_longitude": 46.6})")
                               << true << 24.7 << 46.6;
        // Latitude is cut at the pole and not carried over it: 95 becomes 90, and in the next row
        // -95 becomes -90. Longitude is untouched by this.
        QTest::newRow("latitude 95") << parse(R"({"delivery_location_latitude": 95,
                                                  "delivery_location_longitude": 10})")
                                     << true << 90.0 << 10.0;
        QTest::newRow("latitude -95") << parse(R"({"delivery_location_latitude": -95,
                                                   "delivery_location_longitude": 10})")
                                      << true << -90.0 << 10.0;
        // Longitude is brought into the range from -180 up to but not including 180 by whole
        // turns: 190 - 360 = -170, and further down -190 + 360 = 170.
        QTest::newRow("longitude 190") << parse(R"({"delivery_location_latitude": 0,
                                                    "delivery_location_longitude": 190})")
                                       << true << 0.0 << -170.0;
        // The upper edge belongs to the other side: 180 - 360 = -180. So 180 and -180 give the
        // same point, and 540 arrives there as well after two turns: 540 - 720 = -180.
        QTest::newRow("longitude 180") << parse(R"({"delivery_location_latitude": 0,
                                                    "delivery_location_longitude": 180})")
                                       << true << 0.0 << -180.0;
        QTest::newRow("longitude -180") << parse(R"({"delivery_location_latitude": 0,
                                                     "delivery_location_longitude": -180})")
                                        << true << 0.0 << -180.0;
        QTest::newRow("longitude -190") << parse(R"({"delivery_location_latitude": 0,
                                                     "delivery_location_longitude": -190})")
                                        << true << 0.0 << 170.0;
        QTest::newRow("longitude 540") << parse(R"({"delivery_location_latitude": 0,
                                                    "delivery_location_longitude": 540})")
                                       << true << 0.0 << -180.0;
    }

    void deliveryLocation()
    {
        QFETCH(Json, document);
        QFETCH(bool, present);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        const auto point = OnlineOrder::fromJson(document).deliveryLocation();
        QCOMPARE(point.has_value(), present);
        // Without a point the latitude and longitude columns have no meaning; their zeros merely
        // fill the row.
        if (point) {
            QVERIFY(point->isValid());
            QCOMPARE(point->latitude(), latitude);
            QCOMPARE(point->longitude(), longitude);
        }
    }

    // The coupons field is text that itself contains JSON, so it is parsed a second time when
    // coupons() is called. A single object gives one coupon, a list gives several in their order,
    // and empty or absent text gives none.
    void onlineOrderCoupons()
    {
        Json document = Json::object();
        document["coupons"] = "";
        QVERIFY(OnlineOrder::fromJson(document).coupons().isEmpty());
        document["coupons"] = R"({"id": 1, "coupon_code": "A", "value": 10})";
        QCOMPARE(OnlineOrder::fromJson(document).coupons().size(), 1);
        document["coupons"] = R"([{"id": 1, "coupon_code": "A"}, {"id": 2, "coupon_code": "B"}])";
        const auto two = OnlineOrder::fromJson(document).coupons();
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[0].coupon_code, std::optional<QString>("A"));
        QCOMPARE(two[1].coupon_code, std::optional<QString>("B"));
        QVERIFY(OnlineOrder::fromJson(parse("{}")).coupons().isEmpty());

        // Four ways to fail: text that is not JSON, JSON that is neither object nor list, a list
        // with one bad entry, and an object with an unreadable base field. In the third case the
        // good coupon is dropped as well, so the result is all or nothing.
        const char *garbage[] = {"not json {", "42", R"([{"id": 1}, 7])", R"({"created_at": false})"};
        for (const char *text : garbage) {
            document["coupons"] = text;
            // Created inside the loop so that the count starts at zero for each text. Exactly one
            // warning is expected per unreadable field, which would catch both silence and a
            // warning per entry.
            WarningCounter warnings;
            QVERIFY2(OnlineOrder::fromJson(document).coupons().isEmpty(), text);
            QCOMPARE(warnings.count(), 1);
        }
    }

    // Checks the values an order takes when the document is silent and where the tax rate comes
    // from. paid defaults to false, but paid_at_cashier stays unset when absent, so those two must
    // not be handled alike.
    void onlineOrderDefaultsAndTax()
    {
        const OnlineOrder order = OnlineOrder::fromJson(parse(R"({"online_order_items": [{"product_id": 1}],
                                                                  "paid_at_cashier": 1})"));
        QCOMPARE(order.online_order_items->at(0).quantity, 1);
        QCOMPARE(order.delivery_fees, 0.0);
        QVERIFY(!order.paid);
        QCOMPARE(order.paid_at_cashier, std::optional<bool>(true));
        QVERIFY(!OnlineOrder::fromJson(parse("{}")).paid_at_cashier);
        // The rate is looked up in steps: the order's own rate, then the restaurant's, then 15. At
        // this point neither of the first two is set.
        QCOMPARE(order.taxPercentage(), 15.0);
        restaurant().setRestaurantSettingsForTest(
            std::make_shared<RestaurantSettings>(RestaurantSettings::fromJson(parse(R"({"vat_rate": 5})"))));
        // The same order object now answers 5, so the rate is worked out at each call and not
        // stored when the order is read.
        QCOMPARE(order.taxPercentage(), 5.0);
        // A rate of zero on the order is a real value and wins over the restaurant's 5. Treating
        // zero as missing would charge tax on an untaxed order.
        QCOMPARE(OnlineOrder::fromJson(parse(R"({"vat_rate": "0"})")).taxPercentage(), 0.0);

        const OnlineOrderItem line
            = OnlineOrderItem::fromJson(parse(R"({"full_price": 11.5, "quantity": 2})"));
        // The line amount is the full price times the quantity: 11.5 * 2 = 23. Without a price the
        // amount is 0.
        QCOMPARE(line.details().amount, 23.0);
        QCOMPARE(OnlineOrderItem::fromJson(parse(R"({"quantity": 2})")).details().amount, 0.0);
    }

    // The ids refer to the catalogue loaded in isValidOrder(): product 1 has no sizes, product 2
    // has sizes 21 and 22, option row 50 belongs to option 5 and row 60 to option 6. Change the
    // two together.
    void isValidOrder_data()
    {
        QTest::addColumn<Json>("order");
        QTest::addColumn<bool>("valid");
        QTest::newRow("no lines") << parse(R"({"online_order_items": []})") << false;
        QTest::newRow("lines absent") << parse("{}") << false;
        QTest::newRow("known product") << parse(R"({"online_order_items": [{"product_id": 1}]})") << true;
        // One unknown line is enough to make the order invalid, even though the line for product 1
        // is fine.
        QTest::newRow("unknown product")
            << parse(R"({"online_order_items": [{"product_id": 1}, {"product_id": 9}]})") << false;
        QTest::newRow("line without product")
            << parse(R"({"online_order_items": [{"quantity": 1}]})") << false;
        QTest::newRow("known size") << parse(
            R"({"online_order_items": [{"product_id": 2, "product_size_id": 21}]})")
                                    << true;
        QTest::newRow("size the product lacks")
            << parse(R"({"online_order_items": [{"product_id": 2, "product_size_id": 99}]})") << false;
        // Size 21 exists, but on product 2. The size is searched for within the line's own
        // product, so it does not count here.
        QTest::newRow("size on a product without sizes")
            << parse(R"({"online_order_items": [{"product_id": 1, "product_size_id": 21}]})") << false;
        QTest::newRow("known supplement")
            << parse(R"({"online_order_items": [{"product_id": 1, "online_order_item_supplements":
                         [{"supplementary_option_id": 5, "product_supplementary_id": 50}]}]})")
            << true;
        // Both ids must fit the same option row. Option 5 exists and row 60 exists, but row 60
        // belongs to option 6, so the pair is refused.
        QTest::newRow("supplement of another option row")
            << parse(R"({"online_order_items": [{"product_id": 1, "online_order_item_supplements":
                         [{"supplementary_option_id": 5, "product_supplementary_id": 60}]}]})")
            << false;
        QTest::newRow("supplement without ids")
            << parse(R"({"online_order_items": [{"product_id": 1, "online_order_item_supplements": [{}]}]})")
            << false;
    }

    void isValidOrder()
    {
        QFETCH(Json, order);
        QFETCH(bool, valid);
        // Loaded here and not in the data slot, because the registry behind restaurant() is
        // created by init(), after the rows have been built.
        loadCatalogue(R"([{"id": 1}, {"id": 2, "product_size": [{"id": 21}, {"id": 22}]}])",
            R"([{"id": 50, "supplementary_option_id": 5}, {"id": 60, "supplementary_option_id": 6}])");
        QCOMPARE(OnlineOrder::fromJson(order).isValidOrder(), valid);
    }

    // The stock column sets the quantity of product 1 only. Product 2 always has 0 itself with 3
    // of size 21, and product 3 has no quantity, so for rows about those two the stock number
    // plays no part.
    void isValidQuantities_data()
    {
        QTest::addColumn<Json>("order");
        QTest::addColumn<int>("stock");
        QTest::addColumn<bool>("valid");
        const Json twoAndThree = parse(R"({"online_order_items": [{"product_id": 1, "quantity": 2},
                                                                  {"product_id": 1, "quantity": 3}]})");
        // Lines for the same product are added up before the comparison: 2 + 3 = 5 exceeds 4,
        // although each line alone would fit. Using up the stock exactly, as in the next row, is
        // allowed.
        QTest::newRow("2+3 against 4") << twoAndThree << 4 << false;
        QTest::newRow("2+3 against 5") << twoAndThree << 5 << true;
        // A product without a quantity is not tracked, so 500 pieces pass. Missing must not be
        // confused with 0, which would mean sold out.
        QTest::newRow("untracked product")
            << parse(R"({"online_order_items": [{"product_id": 3, "quantity": 500}]})") << 0 << true;
        QTest::newRow("unknown product")
            << parse(R"({"online_order_items": [{"product_id": 9}]})") << 5 << false;
        // Such a line is passed over here, and an order without lines passes too, while
        // isValidOrder() refuses both. Neither check can replace the other.
        QTest::newRow("line without product skipped")
            << parse(R"({"online_order_items": [{"quantity": 9}]})") << 0 << true;
        QTest::newRow("no lines") << parse("{}") << 0 << true;
        // A line with a size is measured against that size's stock: 2 + 1 = 3 fits the 3 pieces of
        // size 21, even though the product's own quantity is 0.
        QTest::newRow("size within its stock")
            << parse(R"({"online_order_items": [{"product_id": 2, "product_size_id": 21, "quantity": 2},
                                                {"product_id": 2, "product_size_id": 21, "quantity": 1}]})")
            << 0 << true;
        // The reverse case: 4 exceeds the 3 pieces of the size, and the 99 set on product 1 does
        // not help.
        QTest::newRow("size over its stock")
            << parse(R"({"online_order_items": [{"product_id": 2, "product_size_id": 21, "quantity": 4}]})")
            << 99 << false;
        QTest::newRow("unknown size")
            << parse(R"({"online_order_items": [{"product_id": 2, "product_size_id": 29, "quantity": 1}]})")
            << 99 << false;
    }

    void isValidQuantities()
    {
        QFETCH(Json, order);
        QFETCH(int, stock);
        QFETCH(bool, valid);
        Json products
            = parse(R"([{"id": 1}, {"id": 2, "quantity": 0, "product_size": [{"id": 21, "quantity": 3}]},
                                  {"id": 3}])");
        // Changes the JSON before it is read, so the stock passes through the product reader like
        // any other value.
        products[0]["quantity"] = stock;
        for (const auto &p : ModelListReader::read<Product>(products, "products").items) {
            restaurant().appendToListForTest<Product>(p);
        }
        QCOMPARE(OnlineOrder::fromJson(order).isValidQuantities(), valid);
    }

    // The order does not change between the two checks. With 2 of the 5 pieces marked as used, 3
    // remain, fewer than the 4 ordered, so the check must look at the current stock and not at the
    // number first loaded.
    void isValidQuantitiesCountsUsedStock()
    {
        loadCatalogue(R"([{"id": 1, "quantity": 5}])");
        const OnlineOrder order = OnlineOrder::fromJson(parse(R"({"online_order_items": [
            {"product_id": 1, "quantity": 4}]})"));
        QVERIFY(order.isValidQuantities());
        restaurant().productQuantityUsed(*restaurant().products()[0], 2);
        QVERIFY(!order.isValidQuantities());
    }

    // Updating keeps the id, the membership number and the creation time of the held order and
    // takes status, payment and lines from the fresh one.
    void onlineOrderUpdateFrom()
    {
        OnlineOrder held = OnlineOrder::fromJson(parse(R"({"id": 7, "membership_no": "M", "created_at":
            "2026-01-01T08:00:00Z", "status": "sent", "online_order_items": [{"product_id": 1}, {"product_id": 2}]})"));
        const OnlineOrder fresh = OnlineOrder::fromJson(parse(R"({"id": 8, "membership_no": "X", "created_at":
            "2026-02-02T08:00:00Z", "status": "processing", "paid": true,
            "online_order_items": [{"product_id": 3}]})"));
        const OnlineOrder *before = &held;
        held.updateFrom(fresh);
        QCOMPARE(&held, before);
        QCOMPARE(held.id, std::optional<qint64>(7));
        QCOMPARE(held.membership_no, std::optional<QString>("M"));
        QCOMPARE(*held.created_at, QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
        QVERIFY(held.isOrderStatusProcessing());
        QVERIFY(held.paid);
        // The lines are replaced as a whole and not merged: products 1 and 2 are gone and only
        // product 3 remains.
        QCOMPARE(held.online_order_items->size(), 1);
        QCOMPARE(held.online_order_items->at(0).product_id, std::optional<qint64>(3));
    }

    // Reads an order with a nested user and checks what is written back. Name and phone number are
    // lifted out of the user object into the order itself, and a phone number sent as a number
    // becomes text.
    void onlineOrderWriting()
    {
        const OnlineOrder order = OnlineOrder::fromJson(parse(R"({"id": 7, "user": {"phone_no": 500000000,
            "full_name": "Sara"}, "datetime": "2026-01-01 10:00:00",
            "online_order_items": [{"product_id": 1, "online_order_item_supplements": [{"quantity": 2}]}]})"));
        QCOMPARE(order.phone_no, std::optional<QString>("500000000"));
        QCOMPARE(order.full_name, std::optional<QString>("Sara"));
        const Json written = order.toJson();
        // The input names only a few of these keys. The others are written all the same, so a new
        // field has to be added to this list as well.
        QCOMPARE(keysOf(written),
            withBase({"uuid", "order_number", "phone_no", "full_name", "datetime", "branch_id", "order_type",
                "department_id", "disk_id", "visitors_count", "status", "coupons", "minimum_tobacco_price",
                "tobacco_tax_percentage", "vat_rate", "price", "tax_value", "tobacco_tax_value",
                "final_amount", "discount_amount", "payment_id", "paid_at_cashier", "paid", "notes",
                "online_order_items", "delivery_location_latitude", "delivery_location_longitude",
                "delivery_fees"}));
        // The lifting works one way: the user object is not rebuilt, and the values appear under
        // the order's own keys.
        QVERIFY(!written.contains("user"));
        COMPARE_JSON(written["phone_no"], Json("500000000"));
        const Json &line = written["online_order_items"][0];
        QCOMPARE(keysOf(line),
            withBase({"product_id", "product_size_id", "quantity", "unit_price", "tax_value",
                "tobacco_tax_value", "full_price", "notes", "online_order_item_supplements"}));
        QCOMPARE(keysOf(line["online_order_item_supplements"][0]),
            withBase({"supplementary_option_id", "product_supplementary_id", "quantity", "unit_price",
                "tax_value", "tobacco_tax_value", "full_price"}));
        COMPARE_JSON(line["online_order_item_supplements"][0]["quantity"], Json(2));
    }

    // Shows which mistakes cost a field and which cost the order. A bad user, datetime or
    // created_at merely leaves those fields unset, while a line that is not an object makes its
    // order unreadable, yet the rest of the list is kept.
    void malformedOnlineOrdersKeepTheList()
    {
        // Has to be in place before the list is read, because the errors are logged during the
        // reading.
        ScopedRecordingSink sink;
        const auto read = ModelListReader::read<OnlineOrder>(
            parse(R"([{"id": 1, "user": null, "datetime": 12, "created_at": "yesterday"},
                      {"id": 2, "user": "someone", "datetime": "not a date"},
                      {"id": 3, "user": {"phone_no": null}},
                      {"id": 4, "online_order_items": [7]},
                      {"id": 5, "user": {"phone_no": "0555", "full_name": "Ali"},
                       "datetime": "2026-01-01T10:00:00Z"}])"),
            QStringLiteral("online orders"));
        QCOMPARE(read.items.size(), 4);
        QCOMPARE(read.skipped, 1);
        // The first three entries keep their places. Order 4 is left out without a gap, which is
        // why order 5 is found at index 3 below.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!read.items[i]->phone_no);
            QVERIFY(!read.items[i]->full_name);
            QVERIFY(!read.items[i]->datetime);
        }
        QVERIFY(!read.items[0]->created_at);
        QCOMPARE(read.items[3]->id, std::optional<qint64>(5));
        QCOMPARE(read.items[3]->phone_no, std::optional<QString>("0555"));
        QVERIFY(read.items[3]->datetime);
        // One skipped order gives one error entry. The fields that were merely left unset add none
        // at this level.
        QCOMPARE(sink->logs(ErrorLevel::Error).size(), 1);
    }

    // The lookup goes from the online order's id to the local order carrying it. The list begins
    // with an order that has no online id and one with another id, so taking the first entry would
    // fail.
    void localOrderSearchesTheShiftOrders()
    {
        auto &operations = m_registry->read<TestOrderOperations>();
        auto accepted = std::make_shared<TestLocalOrder>(7);
        // The accepted order's tab was closed: it is only among the shift's orders.
        operations.m_shiftOrders
            = {std::make_shared<TestLocalOrder>(std::nullopt), std::make_shared<TestLocalOrder>(6), accepted};
        operations.m_openOrders = {};
        const OnlineOrder order = OnlineOrder::fromJson(parse(R"({"id": 7})"));
        // Compares shared pointers, so the very same object must come back and not an equal copy.
        QCOMPARE(order.localOrder<TestOrderOperations>(), accepted);
        QVERIFY(!OnlineOrder::fromJson(parse(R"({"id": 8})")).localOrder<TestOrderOperations>());
        // An online order without an id must find nothing, although the list holds a local order
        // without an online id. Comparing the two optionals directly would call them equal.
        QVERIFY(!OnlineOrder::fromJson(parse("{}")).localOrder<TestOrderOperations>());
    }

    // ---- kitchen tickets -------------------------------------------------

    void kitchenTicketKeysAndRoundTrip()
    {
        // Fills the ticket with values that are easily lost: an empty uuid, table ids of 0, a name
        // ending in a space, a negative quantity, milliseconds, and a second line left at its
        // defaults.
        KdsReceiptCollection ticket;
        ticket.membership_no = QStringLiteral("1001");
        ticket.uuid = QString();
        ticket.orderCreatedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
        ticket.sentToKitchenAt = QDateTime(QDate(2026, 1, 1), QTime(8, 5, 0, 250), Qt::UTC);
        ticket.receiptNumber = QStringLiteral("INV-1");
        ticket.orderNumber = QStringLiteral("12");
        ticket.cashierName = QStringLiteral("Ali ");
        ticket.salesChannel = SalesChannel::fromJson(parse(R"({"id": 3, "en_name": "App"})"));
        ticket.tableId = 0;
        ticket.tableDivisionId = 0;
        ticket.isOnlineOrder = true;
        ticket.pagerNumber = QStringLiteral("44");
        KdsReceiptItem line;
        line.categoryId = 2;
        line.productId = 10;
        line.quantity = -1;
        line.fullPriceToQuantity = 11.5;
        line.isGiftItem = true;
        line.supplementaryOptions = {KdsReceiptSupplementaryOption {0, 0, 1}};
        ticket.items = {line, KdsReceiptItem()};

        const Json written = ticket.toJson();
        // The list is used without withBase(), so the ticket has no base keys beyond the
        // membership number named here. Its keys are spelled differently from those of the other
        // documents, and stored tickets depend on them.
        QCOMPARE(keysOf(written),
            QStringList({"membership_no", "uuid", "orderCreatedAt", "sentToKitchenAt", "receiptNumber",
                "orderNumber", "cashierName", "deliveryDriverName", "customerName", "salesChannel", "tableId",
                "tableDivisionId", "tableNumber", "isOnlineOrder", "notesOnOrder", "pagerNumber", "items"}));
        QCOMPARE(keysOf(written["items"][0]),
            QStringList({"categoryId", "productId", "sizeId", "quantity", "weightInGrams", "notesOnItem",
                "fullPriceToQuantity", "isGiftItem", "isRedeemedProductGift", "supplementaryOptions",
                "isCompletedByKDS"}));
        QCOMPARE(keysOf(written["items"][0]["supplementaryOptions"][0]),
            QStringList({"supplementaryOptionId", "productSupplementaryId", "quantity"}));
        // Times are written in UTC with milliseconds. Without the fraction, the comparison of
        // sentToKitchenAt after reading back would fail.
        COMPARE_JSON(written["sentToKitchenAt"], Json("2026-01-01T08:05:00.250Z"));
        QVERIFY(written["tableNumber"].is_null());

        // Through the wire form and back: every value kept.
        const auto back = ModelReader::parse<KdsReceiptCollection>(JsonText::dump(written));
        QVERIFY(back);
        QCOMPARE(JsonText::dumpText(back->toJson()), JsonText::dumpText(written));
        QCOMPARE(back->items[0].quantity, std::optional<qint64>(-1));
        // The set but empty uuid comes back as empty text and not as unset, so the two states stay
        // distinct through storage.
        QCOMPARE(back->uuid, std::optional<QString>(""));
        QCOMPARE(*back->sentToKitchenAt, *ticket.sentToKitchenAt);
        QVERIFY(!back->isCompletedByKDS());
    }

    void kitchenTicketCompletion()
    {
        KdsReceiptCollection ticket;
        // A ticket without lines counts as completed, because no line is left open. Code that
        // shows open tickets has to expect this for an empty one.
        QVERIFY(ticket.isCompletedByKDS());
        ticket.items = {KdsReceiptItem(), KdsReceiptItem()};
        ticket.items[0].isCompletedByKDS = true;
        // One finished line out of two is not enough. The answer is drawn from the marks on the
        // lines, so marking the second one below is all it takes to complete the ticket.
        QVERIFY(!ticket.isCompletedByKDS());
        ticket.items[1].isCompletedByKDS = true;
        QVERIFY(ticket.isCompletedByKDS());
        // The mark is part of the stored form.
        QVERIFY(KdsReceiptCollection::fromJson(ticket.toJson()).isCompletedByKDS());
    }

    // Lists what the ticket reader accepts. Most wrong types refuse the whole ticket, in contrast
    // to the online order, where many of them turn into defaults.
    void kitchenTicketStrictReader_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("readable");
        const char *line = R"({"fullPriceToQuantity": 1, "isGiftItem": false, "isRedeemedProductGift": false,
                               "isCompletedByKDS": false})";
        // A readable ticket that the later rows copy and spoil in one place, so a refusal can only
        // come from that one change.
        Json good = Json::object();
        good["items"] = Json::array({parse(line)});
        QTest::newRow("minimal") << good << true;
        QTest::newRow("no items") << parse(R"({"membership_no": 1001})") << true;
        QTest::newRow("null items") << parse(R"({"items": null})") << true;
        // The online flag is an exception to the strictness: the text "1" is accepted here, while
        // a table id sent as text is refused a few rows below.
        QTest::newRow("lenient online flag") << parse(R"({"isOnlineOrder": "1"})") << true;
        QTest::newRow("items as object") << parse(R"({"items": {}})") << false;
        QTest::newRow("receipt number as number") << parse(R"({"receiptNumber": 12})") << false;
        QTest::newRow("table id as text") << parse(R"({"tableId": "3"})") << false;
        QTest::newRow("sales channel as text") << parse(R"({"salesChannel": "App"})") << false;
        QTest::newRow("date as number") << parse(R"({"orderCreatedAt": 5})") << false;
        QTest::newRow("date unreadable") << parse(R"({"sentToKitchenAt": "later"})") << false;
        Json noMark = good;
        // A line must say whether it is finished. Assuming false for a missing mark could bring a
        // finished dish back to the kitchen screen.
        noMark["items"][0].erase("isCompletedByKDS");
        QTest::newRow("line without isCompletedByKDS") << noMark << false;
        Json nullPrice = good;
        nullPrice["items"][0]["fullPriceToQuantity"] = nullptr;
        QTest::newRow("line with null price") << nullPrice << false;
        Json textNotes = good;
        textNotes["items"][0]["notesOnItem"] = 5;
        QTest::newRow("line notes as number") << textNotes << false;
        Json badOption = good;
        badOption["items"][0]["supplementaryOptions"] = parse(R"([{"quantity": "1"}])");
        QTest::newRow("add-on quantity as text") << badOption << false;
        Json realIds = good;
        // A real number is accepted as an id and cut to its whole part, while the same id sent as
        // text would be another matter. This row checks only that the ticket can be read.
        realIds["items"][0]["productId"] = 4.9;
        QTest::newRow("real ids truncate") << realIds << true;
    }

    void kitchenTicketStrictReader()
    {
        QFETCH(Json, document);
        QFETCH(bool, readable);
        QCOMPARE(ModelReader::read<KdsReceiptCollection>(document).has_value(), readable);
    }

    // ---- staff and session ----------------------------------------------

    void accountType_data()
    {
        // The account type is matched without regard to case, unlike the statuses above. Anything
        // unknown or absent is treated as a cashier.
        QTest::addColumn<Json>("document");
        QTest::addColumn<int>("type");
        QTest::newRow("TERMINAL") << parse(R"({"account_type": "TERMINAL"})")
                                  << int(UserType::paymentTerminal);
        QTest::newRow("terminal") << parse(R"({"account_type": "terminal"})")
                                  << int(UserType::paymentTerminal);
        QTest::newRow("Kds") << parse(R"({"account_type": "Kds"})") << int(UserType::kds);
        QTest::newRow("cashier") << parse(R"({"account_type": "cashier"})") << int(UserType::cashier);
        QTest::newRow("other") << parse(R"({"account_type": "manager"})") << int(UserType::cashier);
        QTest::newRow("absent") << parse("{}") << int(UserType::cashier);
    }

    void accountType()
    {
        QFETCH(Json, document);
        QFETCH(int, type);
        const User user = User::fromJson(document);
        QCOMPARE(int(user.accountType()), type);
        QCOMPARE(user.isKDS(), type == int(UserType::kds));
        QCOMPARE(user.isPaymentTerminal(), type == int(UserType::paymentTerminal));
    }

    void fullName()
    {
        // The two names are joined with a space even when one or both are missing, so the result
        // can be " " or "Ali ". Testing it for emptiness does not tell whether a name is known.
        QCOMPARE(User::fromJson(parse("{}")).fullName(), QStringLiteral(" "));
        QCOMPARE(User::fromJson(parse(R"({"first_name": "Ali"})")).fullName(), QStringLiteral("Ali "));
        QCOMPARE(User::fromJson(parse(R"({"first_name": "Ali", "last_name": "Saad"})")).fullName(),
            QStringLiteral("Ali Saad"));
    }

    // Follows a password from rememberPassword() through the stored session and back. What is kept
    // must be recognisable as a hash, must not contain the original text and must still match
    // after reading.
    void storedPasswordIsAHash()
    {
        User user = User::fromJson(parse(R"({"id": 3, "staff_no": "77", "branch_id": "2.0"})"));
        QCOMPARE(user.branch_id, std::optional<qint64>(2));
        // As long as no password has been remembered, nothing matches, so a user fresh from the
        // server cannot be checked locally.
        QVERIFY(!user.passwordMatches(QStringLiteral("1234")));
        user.rememberPassword(QStringLiteral("s3cret-1234"));
        QVERIFY(user.password);
        QVERIFY(!user.password->contains(QStringLiteral("s3cret")));
        QVERIFY(PasswordHash::isHash(*user.password));
        QVERIFY(user.passwordMatches(QStringLiteral("s3cret-1234")));
        QVERIFY(!user.passwordMatches(QStringLiteral("s3cret-1235")));
        QVERIFY(!user.passwordMatches(QString()));

        // Kept through the session record and still checkable after reading it back.
        Auth auth;
        auth.token = QStringLiteral("token");
        auth.user = user;
        const QByteArray stored = JsonText::dump(auth.toJson());
        // Looks at the bytes that would be stored, so the text would also be caught if it had
        // reached the record through some other field.
        QVERIFY(!stored.contains("s3cret"));
        const auto restored = ModelReader::parse<Auth>(stored);
        QVERIFY(restored && restored->user);
        QVERIFY(restored->user->passwordMatches(QStringLiteral("s3cret-1234")));

        // Two hashes of one password differ (own salt each).
        User other = user;
        other.rememberPassword(QStringLiteral("s3cret-1234"));
        QVERIFY(other.password != user.password);
    }

    void passwordHashRefusesWhatItDidNotMake_data()
    {
        QTest::addColumn<QString>("stored");
        // The stored text has four parts divided by '$': scheme, round count, salt and hash. The
        // rows below start from a good one made with 1000 rounds and change a single part, so the
        // index tells which part is spoiled.
        const QString good = PasswordHash::make(QStringLiteral("pw"), 1000);
        QStringList parts = good.split(QLatin1Char('$'));
        QTest::newRow("the password in the clear") << "pw";
        QTest::newRow("empty") << "";
        QTest::newRow("other scheme")
            << QString(good).replace(QStringLiteral("pbkdf2_sha256"), QStringLiteral("md5"));
        QStringList huge = parts;
        // Such a count has to be refused before any deriving begins, as two billion rounds would
        // hold the program up for a very long time.
        huge[1] = QStringLiteral("2000000000");
        QTest::newRow("implausible count") << huge.join(QLatin1Char('$'));
        QStringList zero = parts;
        zero[1] = QStringLiteral("0");
        QTest::newRow("zero count") << zero.join(QLatin1Char('$'));
        QStringList shortHash = parts;
        // Four base64 characters give 3 bytes, far fewer than the 32 of a SHA-256 result. A short
        // hash must be refused and not compared over its own length only.
        shortHash[3] = QStringLiteral("AAAA");
        QTest::newRow("short hash") << shortHash.join(QLatin1Char('$'));
        QStringList badSalt = parts;
        badSalt[2] = QStringLiteral("***");
        QTest::newRow("salt not base64") << badSalt.join(QLatin1Char('$'));
        QStringList changedCount = parts;
        // 1001 is a plausible count, so this row gets as far as the derivation and fails there,
        // because one more round gives a different hash.
        changedCount[1] = QStringLiteral("1001");
        QTest::newRow("count changed") << changedCount.join(QLatin1Char('$'));
    }

    void passwordHashRefusesWhatItDidNotMake()
    {
        QFETCH(QString, stored);
        // The right password is used for all rows, so the refusal comes from the stored text and
        // not from a wrong password.
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("pw")));
    }

    void passwordHashKnownAnswer()
    {
        // PBKDF2-HMAC-SHA256("password", "salt", 1 iteration), a published test vector.
        const QString stored = QStringLiteral("pbkdf2_sha256$1$")
            + QString::fromLatin1(QByteArray("salt").toBase64()) + QLatin1Char('$')
            + QString::fromLatin1(
                QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")
                    .toBase64());
        // verify() takes the round count from the stored text, and a single round is accepted, so
        // the lowest permitted count lies between the refused 0 and this 1.
        QVERIFY(PasswordHash::verify(stored, QStringLiteral("password")));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("Password")));
    }

    // A password must be text or null; a number makes the user unreadable. Other fields are
    // looser, as the numeric staff number in the second check is accepted.
    void userReaderIsStrictOnPassword()
    {
        QVERIFY(!ModelReader::read<User>(parse(R"({"password": 1234})")));
        QVERIFY(ModelReader::read<User>(parse(R"({"password": null, "staff_no": 77})")));
        checkRoundTrip<User>(parse(R"({"id": 3, "membership_no": "1001", "staff_no": "77", "first_name": "a",
                                       "last_name": "b", "branch_id": 2, "phone_no": "05", "branch_ar_name": "ف",
                                       "branch_en_name": "B", "account_type": "kds", "password": null})"),
            withBase({"staff_no", "first_name", "last_name", "branch_id", "phone_no", "branch_ar_name",
                "branch_en_name", "account_type", "password"}));
    }

    // Checks the session record's exact keys, its way through JSON and back, and its strict
    // reading. The login time has 5 milliseconds so that a loss of the fraction would be noticed.
    void authRecord()
    {
        Auth auth;
        auth.staffNumberBeforeLogin = QStringLiteral("77");
        auth.token = QStringLiteral("abc");
        auth.user = User::fromJson(parse(R"({"id": 3, "first_name": "Ali"})"));
        auth.loggedInAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0, 0, 5), Qt::UTC);
        auth.isUnauthenticated = true;
        const Json written = auth.toJson();
        QCOMPARE(keysOf(written),
            QStringList({"staffNumberBeforeLogin", "token", "user", "loggedInAt", "isUnauthenticated"}));
        const Auth back = Auth::fromJson(written);
        QCOMPARE(back.staffNumberBeforeLogin, auth.staffNumberBeforeLogin);
        QCOMPARE(back.token, auth.token);
        QCOMPARE(back.user->fullName(), QStringLiteral("Ali "));
        QCOMPARE(back.loggedInAt, auth.loggedInAt);
        QVERIFY(back.isUnauthenticated);
        QCOMPARE(JsonText::dumpText(back.toJson()), JsonText::dumpText(written));

        // A record with little in it is still readable: the flag becomes false and the user stays
        // unset. A field that is present with the wrong type refuses the whole record, as the four
        // checks below show, and even 0 does not pass for false.
        const Auth stored = Auth::fromJson(parse(R"({"staffNumberBeforeLogin": "77"})"));
        QVERIFY(!stored.isUnauthenticated);
        QVERIFY(!stored.user);
        QVERIFY(!ModelReader::read<Auth>(parse(R"({"token": 5})")));
        QVERIFY(!ModelReader::read<Auth>(parse(R"({"user": "Ali"})")));
        QVERIFY(!ModelReader::read<Auth>(parse(R"({"loggedInAt": 1700000000})")));
        QVERIFY(!ModelReader::read<Auth>(parse(R"({"isUnauthenticated": 0})")));
    }

    void appSettingsKey()
    {
        // The newer key brings no creation time, and the held one must keep its own. Id and
        // membership number stay as well, and only the value changes from "old" to "new".
        AppSettingsKey held = AppSettingsKey::fromJson(parse(R"({"id": 1, "membership_no": "M",
            "created_at": "2026-01-01T00:00:00Z", "key_name": "quova_app", "key_value": "old"})"));
        held.updateFrom(
            AppSettingsKey::fromJson(parse(R"({"id": 2, "membership_no": "X", "key_name": "quova_app",
                                                           "key_value": "new"})")));
        QCOMPARE(held.id, std::optional<qint64>(1));
        QCOMPARE(held.membership_no, std::optional<QString>("M"));
        QVERIFY(held.created_at);
        QCOMPARE(held.key_value, std::optional<QString>("new"));
        checkRoundTrip<AppSettingsKey>(
            parse(R"({"id": 1, "key_name": "k", "key_value": 5})"), withBase({"key_name", "key_value"}));
    }

    // ---- printers --------------------------------------------------------

    void printerDefaults()
    {
        // An empty document gives a usable printer: cashier class, no categories, the three
        // switches on and port "9100". The id and the address stay unset.
        const LocalPrinter printer = LocalPrinter::fromJson(parse("{}"));
        QVERIFY(!printer.name);
        QVERIFY(printer.classification == PrinterClassification::cashier);
        QVERIFY(printer.subCategoryIds.isEmpty());
        QVERIFY(printer.activated && printer.beepBeforePrint
            && printer.printKitchenReceiptIfThisIsCashierPrinter);
        QVERIFY(!printer.id && !printer.ip);
        QCOMPARE(printer.port, QStringLiteral("9100"));
        QCOMPARE(LocalPrinter(QStringLiteral("127.0.0.2")).port, QStringLiteral("9100"));
        // The default port is for a missing value only. Text that is present but empty is kept as
        // it is, so an empty port can occur and has to be expected.
        QCOMPARE(LocalPrinter::fromJson(parse(R"({"port": ""})")).port, QString());
        QCOMPARE(englishLabel(PrinterClassification::kitchen), QStringLiteral("Kitchen"));
        QCOMPARE(arabicLabel(PrinterClassification::cashier), QStringLiteral("الكاشير"));
        QCOMPARE(toString(PrinterClassification::kitchen), QStringLiteral("PrinterClassification.kitchen"));
    }

    // The printer reader is strict about types and about the case of the classification. Null is
    // accepted for the classification and counts as absent.
    void printerReader_data()
    {
        QTest::addColumn<Json>("document");
        QTest::addColumn<bool>("readable");
        QTest::newRow("kitchen") << parse(R"({"classification": "kitchen"})") << true;
        QTest::newRow("KITCHEN") << parse(R"({"classification": "KITCHEN"})") << false;
        QTest::newRow("classification number") << parse(R"({"classification": 1})") << false;
        QTest::newRow("classification null") << parse(R"({"classification": null})") << true;
        QTest::newRow("ids with a text") << parse(R"({"subCategoryIds": [1, "2"]})") << false;
        // No gaps are allowed in the category ids, unlike the coupon's products, where a null
        // entry is kept as an empty one.
        QTest::newRow("ids with a null") << parse(R"({"subCategoryIds": [1, null]})") << false;
        QTest::newRow("ids as object") << parse(R"({"subCategoryIds": {"a": 1}})") << false;
        QTest::newRow("switch as text") << parse(R"({"activated": "true"})") << false;
        QTest::newRow("switch as number") << parse(R"({"beepBeforePrint": 1})") << false;
        QTest::newRow("port as number") << parse(R"({"port": 9100})") << false;
        QTest::newRow("id as text") << parse(R"({"id": "4"})") << false;
        QTest::newRow("ip as number") << parse(R"({"ip": 10})") << false;
        QTest::newRow("not an object") << parse("[]") << false;
    }

    void printerReader()
    {
        QFETCH(Json, document);
        QFETCH(bool, readable);
        QCOMPARE(ModelReader::read<LocalPrinter>(document).has_value(), readable);
    }

    void printerCategoriesAndCopies()
    {
        LocalPrinter printer = LocalPrinter::fromJson(parse(R"({"name": "Grill", "classification": "kitchen",
            "subCategoryIds": [3, 3, 5, 4.5], "activated": false, "beepBeforePrint": null, "id": 2.7,
            "ip": "127.0.0.2", "port": null})"));
        // The ids form a set that keeps the order of first insertion: the second 3 is dropped and
        // 4.5 is cut to 4, giving 3, 5, 4. The written list below has the same order.
        QCOMPARE(printer.subCategoryIds.values(), (QList<qint64> {3, 5, 4}));
        QCOMPARE(printer.id, std::optional<qint64>(2));
        QVERIFY(!printer.activated);
        // A null switch takes the default, which is on, while the false given for activated is
        // respected.
        QVERIFY(printer.beepBeforePrint);
        const Json written = printer.toJson();
        QCOMPARE(keysOf(written),
            QStringList({"name", "classification", "subCategoryIds", "activated", "beepBeforePrint",
                "printKitchenReceiptIfThisIsCashierPrinter", "id", "ip", "port"}));
        COMPARE_JSON(written["subCategoryIds"], parse("[3, 5, 4]"));
        COMPARE_JSON(written["classification"], Json("kitchen"));
        QCOMPARE(JsonText::dumpText(LocalPrinter::fromJson(written).toJson()), JsonText::dumpText(written));

        LocalPrinter copy;
        // Here the id is copied along with the rest, unlike the server documents above, where
        // updating leaves the id of the held object alone.
        copy.updateFrom(printer);
        QCOMPARE(copy.name, printer.name);
        QCOMPARE(copy.ip, printer.ip);
        QCOMPARE(copy.id, printer.id);
        QCOMPARE(copy.port, QStringLiteral("9100"));
        QVERIFY(copy.subCategoryIds == printer.subCategoryIds);
        // The category sets must be independent after the copy. The check goes both ways: adding 9
        // to the copy does not reach the source, and removing 3 from the source does not reach the
        // copy.
        copy.subCategoryIds.insert(9);
        QVERIFY(!printer.subCategoryIds.contains(9));
        printer.subCategoryIds.remove(3);
        QVERIFY(copy.subCategoryIds.contains(3));
    }

    // The unique id is the one field a USB printer cannot be read without: absent, null or
    // numeric, it refuses the document. The rest takes the same defaults as for a network printer.
    void usbPrinter()
    {
        QVERIFY(!ModelReader::read<LocalUsbPrinter>(parse(R"({"name": "USB"})")));
        QVERIFY(!ModelReader::read<LocalUsbPrinter>(parse(R"({"printerUniqueId": null})")));
        QVERIFY(!ModelReader::read<LocalUsbPrinter>(parse(R"({"printerUniqueId": 1234})")));
        const auto plain = ModelReader::read<LocalUsbPrinter>(parse(R"({"printerUniqueId": "1208_3"})"));
        QVERIFY(plain);
        QCOMPARE(plain->printerUniqueId, QStringLiteral("1208_3"));
        QVERIFY(plain->classification == PrinterClassification::cashier && plain->activated);
        const Json written = plain->toJson();
        // The shared printer settings are followed by the unique id; id, ip and port belong to the
        // network printer and are not written here.
        QCOMPARE(keysOf(written),
            QStringList({"name", "classification", "subCategoryIds", "activated", "beepBeforePrint",
                "printKitchenReceiptIfThisIsCashierPrinter", "printerUniqueId"}));
        QCOMPARE(
            JsonText::dumpText(LocalUsbPrinter::fromJson(written).toJson()), JsonText::dumpText(written));
    }

    // ---- card payment results -------------------------------------------

    void cardResultImages()
    {
        // The length is given explicitly because the image begins with a zero byte, at which a
        // plain C string would end.
        const auto result = NearPayPaymentResult::success(
            QStringLiteral("REF-1"), true, QByteArray("\x00\x7f\xff", 3), QStringLiteral("tx-1"));
        const Json written = result.toJson();
        QCOMPARE(keysOf(written),
            QStringList({"isPaymentSuccessful", "transactionUuid", "customerReferenceNumber",
                "successReceiptImage", "failedReceiptImage"}));
        // Bytes are written as unsigned numbers. 0xff must give 255 and not -1, which is what a
        // signed char would produce without conversion.
        COMPARE_JSON(written["successReceiptImage"], parse("[0, 127, 255]"));
        QVERIFY(written["failedReceiptImage"].is_null());
        const auto back = ModelReader::parse<NearPayPaymentResult>(JsonText::dump(written));
        QVERIFY(back);
        QCOMPARE(*back->successReceiptImage, QByteArray("\x00\x7f\xff", 3));
        QVERIFY(!back->failedReceiptImage);
        QCOMPARE(back->transactionUuid, std::optional<QString>("tx-1"));
        // Only the low eight bits of each value count.
        const auto wide = NearPayPaymentResult::fromJson(parse(R"({"failedReceiptImage": [256, -1, 65]})"));
        // Worked through: 256 has its low eight bits at zero and gives 0x00, -1 gives 0xff, and 65
        // is 0x41.
        QCOMPARE(*wide.failedReceiptImage, QByteArray("\x00\xff\x41", 3));
    }

    // Checks the results that are not a plain success. With no information at all the payment
    // counts as not successful.
    void cardResultForms()
    {
        const NearPayPaymentResult empty = NearPayPaymentResult::fromJson(parse("{}"));
        QVERIFY(!empty.isPaymentSuccessful && !empty.transactionUuid && !empty.customerReferenceNumber
            && !empty.successReceiptImage && !empty.failedReceiptImage);
        COMPARE_JSON(NearPayPaymentResult::failed().toJson(),
            parse(R"({"isPaymentSuccessful": false, "transactionUuid": null, "customerReferenceNumber": null,
                           "successReceiptImage": null, "failedReceiptImage": null})"));
        // success() takes the outcome as its second argument, so it can also describe a declined
        // payment. The transaction id has to survive in that case, unlike with failed(), which
        // leaves it unset.
        const auto declined = NearPayPaymentResult::fromJson(
            NearPayPaymentResult::success(QStringLiteral("R"), false, std::nullopt, QStringLiteral("tx-9"))
                .toJson());
        QVERIFY(!declined.isPaymentSuccessful);
        QCOMPARE(declined.transactionUuid, std::optional<QString>("tx-9"));
        QVERIFY(!ModelReader::read<NearPayPaymentResult>(parse(R"({"isPaymentSuccessful": "yes"})")));
        // An image byte must be a whole number: 1.5 refuses the document, whereas a real number
        // given as an id elsewhere is merely cut.
        QVERIFY(!ModelReader::read<NearPayPaymentResult>(parse(R"({"successReceiptImage": [1.5]})")));
        QVERIFY(!ModelReader::read<NearPayPaymentResult>(parse(R"({"successReceiptImage": "iVBOR"})")));
        QVERIFY(!ModelReader::read<NearPayPaymentResult>(parse(R"({"transactionUuid": 5})")));
    }

    // ---- bad input for every document -----------------------------------

    void truncatedDocumentsGiveNothing()
    {
        // Ends in the middle of a text value, as after an interrupted write or transfer. Nothing
        // may be taken from the part that is complete, not even the id.
        const QByteArray truncated = "{\"id\": 1, \"name\": \"ab";
        QString error;
        // The error argument is optional and receives a short reason; the calls that follow leave
        // it out and look at the empty result alone.
        QVERIFY(!ModelReader::parse<Coupon>(truncated, &error));
        QCOMPARE(error, QStringLiteral("not JSON"));
        QVERIFY(!ModelReader::parse<Gift>(truncated));
        QVERIFY(!ModelReader::parse<Insurance>(truncated));
        QVERIFY(!ModelReader::parse<OnlineOrder>(truncated));
        QVERIFY(!ModelReader::parse<KdsReceiptCollection>(truncated));
        QVERIFY(!ModelReader::parse<User>(truncated));
        QVERIFY(!ModelReader::parse<Auth>(truncated));
        QVERIFY(!ModelReader::parse<LocalPrinter>(truncated));
        QVERIFY(!ModelReader::parse<LocalUsbPrinter>(truncated));
        QVERIFY(!ModelReader::parse<NearPayPaymentResult>(truncated));
        // These two are complete JSON but not objects, so parsing succeeds and it is the model
        // reader that refuses them.
        QVERIFY(!ModelReader::parse<Coupon>(QByteArray("[1, 2]")));
        QVERIFY(!ModelReader::parse<Auth>(QByteArray("\"text\"")));
    }

    // The counterpart to the strict readers: a wrong type in a lenient field gives the default,
    // and the document as a whole stays readable.
    void wrongTypesInLenientDocumentsGiveDefaults()
    {
        const auto coupon = ModelReader::read<Coupon>(parse(R"({"value": [1], "coupon_code": {"a": 1},
                                                                "end_at": null})"));
        QVERIFY(coupon);
        QCOMPARE(coupon->value, 0.0);
        // The null end date counts as no end date, so the coupon is valid without a fixed clock.
        QVERIFY(coupon->isValid());
        const auto order = ModelReader::read<OnlineOrder>(parse(R"({"paid": "maybe", "delivery_fees": "x",
            "online_order_items": "none", "order_type": [], "vat_rate": false})"));
        QVERIFY(order);
        QVERIFY(!order->paid);
        QCOMPARE(order->delivery_fees, 0.0);
        // Text in place of the lines leaves them unset. The two checks then differ as they do for
        // absent lines: the order is not valid, but its quantities are.
        QVERIFY(!order->online_order_items);
        QVERIFY(order->type() == OnlineOrderType::takeout);
        QVERIFY(!order->isValidOrder());
        QVERIFY(order->isValidQuantities());
        const auto user = ModelReader::read<User>(parse(R"({"first_name": 5, "branch_id": "x"})"));
        QVERIFY(user);
        // A number given as a name is turned into text, and the space before the missing last name
        // remains.
        QCOMPARE(user->fullName(), QStringLiteral("5 "));
        QVERIFY(!user->branch_id);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the classes using Q_OBJECT are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(DocumentsTest)
#include "tst_documents.moc"
