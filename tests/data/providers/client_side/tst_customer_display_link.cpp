/*
 * Runs the link between a cashier, its customer display and a payment terminal as simulated
 * stations in one process, over real loopback requests. Most tests start from pair(), in which the
 * display asks, the cashier accepts and the display learns the answer; they then send orders, gift
 * codes, phone numbers or card payments and look at the state of both sides. Others send messages
 * from the wrong station or with wrong content and expect that nothing changes. The stations share
 * one database in a temporary folder, and the regular connection checks are slowed down so that
 * tests trigger them by hand.
 */
#include "../near_pay/scripted_near_pay_terminal.h"
#include "data/models/near_pay_payment.h"
#include "data/models/restaurant_order.h"
#include "data/providers/client_side/handlers/client_side_screen_apis_handlers.h"
#include "data/providers/client_side/models/order_from_cashier.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "link_station.h"
#include "orm/norvane_connection_registry.h"
#include "support/compare_json.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"
#include "support/wait_for.h"

#include <QTest>

using namespace std::chrono_literals;
using Role = LinkStation::Role;
using Route = LocalServerEndPoints;

// Lets a route be a column of a test data table, which stores its values as QVariant.
Q_DECLARE_METATYPE(LocalServerEndPoints)

namespace {

const QString kCashierIp = QStringLiteral("127.0.18.2");
const QString kDisplayIp = QStringLiteral("127.0.18.3");
const QString kSecondDisplayIp = QStringLiteral("127.0.18.4");
const QString kTerminalIp = QStringLiteral("127.0.18.5");
const QString kStrangerIp = QStringLiteral("127.0.18.9");
const QString kToken = QStringLiteral("eyJ.display-terminal-token.sig");

bool wait(const std::function<bool()> &condition)
{
    return TestWait::waitUntil(condition, 5s);
}

// The order document as the upload writes it: numbers as texts.
Json orderDocument()
{
    // The fields cover the cases of number restoration: spaces around 401, hexadecimal 0x1F,
    // leading zeros that must survive, and nested objects and lists. big_count is odd and above
    // 2^53, so a detour through a double would change its last digit.
    return Json {{"local_id", "57"}, {"uuid", "0712345678901234567"}, {"global_uuid", "9f0c-11"},
        {"client_phone_number", "0551234567"}, {"notes", "extra cheese"}, {"order_number", " 401 "},
        {"big_count", "12345678901234567"},
        {"receipt", {{"receipt_final_amount", "19.99"}, {"tax_value", "15.0"}}},
        {"items", Json::array({Json {{"quantity", "2"}, {"product_id", "0x1F"}}})}};
}

} // namespace

class CustomerDisplayLinkTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() builds them anew and cleanup() can take them down in a chosen
    // order.
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ShortPeriods> m_periods;
    std::unique_ptr<LinkStation> m_cashier;
    std::unique_ptr<LinkStation> m_display;

    void pair()
    {
        // The pairing takes two messages, one each way. Each wait makes sure that the other side
        // has handled the last one before the next step relies on it.
        m_display->display->connectToTavrixWithIp(kCashierIp);
        QVERIFY(wait([&] { return m_cashier->cashier->deviceConnectingTo().has_value(); }));
        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(true), 5s);
        QVERIFY(wait([&] { return m_display->display->myTavrixDevice().has_value(); }));
        QVERIFY(m_cashier->cashier->isPaired());
        // The display's stored card payments follow the pairing.
        if (m_cashier->shiftId) {
            // A batch arrives even when no payments are stored. Waiting for it here keeps it from
            // turning up later, in the middle of a test that counts batches. A cashier without a
            // shift gets none, so there is nothing to wait for.
            QVERIFY(wait([&] { return !m_cashier->oldPayments.isEmpty(); }));
        }
    }

private slots:
    void init()
    {
        // The folder comes first, since the database opened next belongs in it. Qt Test runs
        // init() before each data row too, so rows do not see each other's payments.
        m_folder = std::make_unique<TempDataFolder>();
        // The database of this test's folder is open before anything runs.
        TestWait::waitFor(NearPayPayment().select().toList(), 5s);
        m_periods = std::make_unique<ShortPeriods>();
        // Checks only when a test asks for them.
        m_periods->set(QStringLiteral("stationLink.checkConnection.client"), 1h);
        // An hour is longer than a test runs, so the timers are started but do not fire.
        m_periods->set(QStringLiteral("stationLink.checkConnection.cashier"), 1h);
        // Keeps a check against a silent station short.
        m_periods->set(QStringLiteral("localNetwork.connect.checkConnectionStillActive"), 200ms);
        m_cashier = std::make_unique<LinkStation>(Role::cashier, kCashierIp, QStringLiteral("cashier-1"));
        // Set before any pairing, because the station's record carries the shift and stored
        // payments are chosen by it.
        m_cashier->shiftId = 501;
        m_display = std::make_unique<LinkStation>(Role::display, kDisplayIp, QStringLiteral("display-1"));
        QVERIFY(m_cashier->listen());
        QVERIFY(m_display->listen());
    }

    void cleanup()
    {
        // The order matters: the stations go first so that nothing new starts, then the work under
        // way runs out, then the database connections close, and the folder goes last, when no
        // connection uses it.
        m_display.reset();
        m_cashier.reset();
        TestWait::settle(5s);
        NorvaneConnectionRegistry::instance().closeAll();
        m_periods.reset();
        m_folder.reset();
    }

    void acceptedPairing()
    {
        m_display->display->connectToTavrixWithIp(kCashierIp);
        // Read without waiting: the display notes its request within the call, before the cashier
        // has answered.
        const auto request = m_display->display->deviceConnectingTo();
        QVERIFY(request);
        // The code has two digits. Both sides must show the same one, which is compared below.
        QVERIFY(request->confirmCode >= 10 && request->confirmCode <= 99);
        QVERIFY(wait([&] { return m_cashier->cashier->deviceConnectingTo().has_value(); }));
        QCOMPARE(m_cashier->shell.acceptDialogs(), 1);
        QCOMPARE(m_cashier->cashier->deviceConnectingTo()->confirmCode, request->confirmCode);
        QCOMPARE(m_cashier->cashier->tavrixDevice()->appUniqueId, QStringLiteral("display-1"));
        // While the request is pending the cashier already holds the display in tavrixDevice(), so
        // that alone does not mean paired; isPaired() tells the two states apart.
        QVERIFY(!m_cashier->cashier->isPaired());

        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(true), 5s);
        QVERIFY(wait([&] { return m_display->display->myTavrixDevice().has_value(); }));
        QVERIFY(!m_display->display->deviceConnectingTo());
        QCOMPARE(m_display->display->myTavrixDevice()->appUniqueId, QStringLiteral("cashier-1"));
        QVERIFY(m_cashier->cashier->isPaired());
        QVERIFY(!m_cashier->cashier->deviceConnectingTo());
        // Each side watches the other with its own timer: the cashier's station runs the cashier
        // type, the display's the client type.
        QVERIFY(m_cashier->link->timers.isRunning(ConnectionCheckTimers::TimerDeviceType::cashier));
        QVERIFY(m_display->link->timers.isRunning(ConnectionCheckTimers::TimerDeviceType::client));
        // Waited for, since the tokens are loaded in a task that may end after the display has its
        // answer.
        QVERIFY(wait([&] { return m_cashier->tokenLoads == 1; }));
        QCOMPARE(m_cashier->pairingDecisions, 1);
        QVERIFY(m_display->shell.toastTexts().isEmpty());
    }

    void rejectedPairing()
    {
        m_display->display->connectToTavrixWithIp(kCashierIp);
        QVERIFY(wait([&] { return m_cashier->cashier->deviceConnectingTo().has_value(); }));
        TestWait::waitFor(m_cashier->cashier->cashierAcceptOrRejectClientScreenRequest(false), 5s);
        // The toast shows that the rejection has arrived, so the state of both sides can be
        // checked without further waits.
        QVERIFY(wait([&] { return !m_display->shell.toastTexts().isEmpty(); }));
        QCOMPARE(
            m_display->shell.toastTexts(), QStringList {ClientSideScreenProvider::rejectedResponseText()});
        QVERIFY(!m_display->display->myTavrixDevice());
        QVERIFY(!m_display->display->deviceConnectingTo());
        // A rejected display is let go completely, which leaves the cashier free for another
        // request.
        QVERIFY(!m_cashier->cashier->tavrixDevice());
        QVERIFY(!m_cashier->link->timers.isRunning(ConnectionCheckTimers::TimerDeviceType::cashier));
    }

    void requestRefused_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("a display is pending") << QStringLiteral("pending");
        QTest::newRow("a display is paired") << QStringLiteral("paired");
        QTest::newRow("nobody logged in") << QStringLiteral("no session");
    }
    void requestRefused()
    {
        QFETCH(QString, situation);
        if (situation == QStringLiteral("pending")) {
            m_display->display->connectToTavrixWithIp(kCashierIp);
            QVERIFY(wait([&] { return m_cashier->cashier->deviceConnectingTo().has_value(); }));
        } else if (situation == QStringLiteral("paired")) {
            pair();
        } else {
            // The environment reads this field on each call, so from here on the cashier has no
            // session.
            m_cashier->user.reset();
        }
        // A second display with its own address and id, so the cashier cannot take it for the
        // first one.
        LinkStation second(Role::display, kSecondDisplayIp, QStringLiteral("display-2"));
        QVERIFY(second.listen());
        second.display->connectToTavrixWithIp(kCashierIp);
        QVERIFY(wait([&] { return !second.shell.toastTexts().isEmpty(); }));
        // This is the text for a request the cashier's station turned down by itself; a rejection
        // by the staff shows rejectedResponseText() instead.
        QCOMPARE(second.shell.toastTexts(), QStringList {ClientSideScreenProvider::rejectedRequestText()});
        QVERIFY(!second.display->deviceConnectingTo());
        // Without a session no display is held. In the other two cases the first display must keep
        // its place, whether pending or paired.
        if (situation == QStringLiteral("no session")) {
            QVERIFY(!m_cashier->cashier->tavrixDevice());
        } else {
            QCOMPARE(m_cashier->cashier->tavrixDevice()->appUniqueId, QStringLiteral("display-1"));
        }
    }

    void heldDisplayIsTheAddressItCameFrom()
    {
        // A display that writes another station's address in its record is
        // still the one at the address it spoke from.
        Json body = Json::object();
        // The request is written by hand because connectToTavrixWithIp() would send the display's
        // true record. The ip here is the cashier's, the station being asked.
        body["deviceConnectingTo"]
            = Json {{"timeout", "2026-01-01T08:00:10.000Z"}, {"ip", "127.0.18.2"}, {"confirmCode", 42}};
        Json forged = m_display->record();
        forged["ip"] = "127.0.18.77";
        body["tavrixDevice"] = forged;
        const auto reply = m_display->post(kCashierIp, Route::clientConnectRequest, body);
        QVERIFY(reply);
        COMPARE_JSON((*reply)["rejected"], Json(false));
        QCOMPARE(m_cashier->cashier->tavrixDevice()->ip, kDisplayIp);
    }

    void activeOrderArrivesWithNumbersRestored()
    {
        // The document does not depend on the controller, so the empty order sent below is enough
        // to trigger the transfer.
        m_cashier->environment->orderDocument
            = [](const RestaurantOrderController &) { return std::optional<Json>(orderDocument()); };
        pair();
        m_cashier->cashier->sendOrdersToClientScreen(
            std::make_shared<RestaurantOrderController>(RestaurantOrder()));
        QVERIFY(wait([&] { return m_display->display->ordersFromCashier().has_value(); }));
        const Json &order = m_display->display->ordersFromCashier()->order;
        COMPARE_JSON(order["local_id"], Json(57));
        // The kind is checked separately, since 57.0 would be an equal number but not an integer.
        QVERIFY(order["local_id"].is_number_integer());
        // Identifiers and phone numbers stay texts; as numbers they would lose their leading zero.
        COMPARE_JSON(order["uuid"], Json("0712345678901234567"));
        COMPARE_JSON(order["client_phone_number"], Json("0551234567"));
        COMPARE_JSON(order["notes"], Json("extra cheese"));
        COMPARE_JSON(order["order_number"], Json(401));
        COMPARE_JSON(order["big_count"], Json(qint64(12345678901234567)));
        COMPARE_JSON(order["receipt"]["receipt_final_amount"], Json(19.99));
        COMPARE_JSON(order["items"][0]["quantity"], Json(2));
        // Restoration reaches objects inside lists: 0x1F is 1 * 16 + 15 = 31.
        COMPARE_JSON(order["items"][0]["product_id"], Json(31));

        // No active order clears the display's.
        m_cashier->cashier->sendOrdersToClientScreen(nullptr);
        // The display has to forget the order, not keep showing the last one.
        QVERIFY(wait([&] { return !m_display->display->ordersFromCashier().has_value(); }));
    }

    void numberRestoration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // JSON text of the result
        // Expected values are JSON text, so the quotes tell a text from a number and 1000.0 tells
        // a real from an integer.
        QTest::newRow("integer") << "57"
                                 << "57";
        QTest::newRow("signed, spaced") << "  -12 "
                                        << "-12";
        QTest::newRow("hexadecimal") << "0x1f"
                                     << "31";
        QTest::newRow("real") << "4.35"
                              << "4.35";
        // An exponent makes the result a real, even where the value is whole.
        QTest::newRow("exponent") << "1e3"
                                  << "1000.0";
        QTest::newRow("leading zero stays text") << "0551234567"
                                                 << "\"0551234567\"";
        // 21 digits, while the largest signed 64-bit integer has 19. Turning it into a real would
        // lose digits, so the text is kept.
        QTest::newRow("beyond 64 bits stays text") << "123456789012345678901"
                                                   << "\"123456789012345678901\"";
        QTest::newRow("16 digits survive") << "1234567890123456"
                                           << "1234567890123456";
        QTest::newRow("words") << "no onions"
                               << "\"no onions\"";
        QTest::newRow("empty") << ""
                               << "\"\"";
    }
    void numberRestoration()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The same text goes in under two keys, so the row shows both that the value is converted
        // and that the key uuid prevents it.
        Json value {{"value", JsonText::toStd(text)}, {"uuid", JsonText::toStd(text)}};
        // parseMap() changes the object in place.
        OrderFromCashier::parseMap(value);
        QCOMPARE(JsonText::dumpText(value["value"]), expected);
        // Identifiers are never touched.
        COMPARE_JSON(value["uuid"], Json(JsonText::toStd(text)));
    }

    void giftCodeAndPhoneNumberComeBack()
    {
        pair();
        // The result is the cashier's own answer, taken from giftAnswer, which is true unless a
        // test changes it.
        const bool applied
            = TestWait::waitFor(m_display->display->sendCouponCodeToCashierDevice("GIFT-9", 57), 5s);
        QVERIFY(applied);
        QCOMPARE(m_cashier->gifts.size(), 1);
        QCOMPARE(m_cashier->gifts.first().first, QStringLiteral("GIFT-9"));
        QCOMPARE(m_cashier->gifts.first().second, std::optional<qint64>(57));

        // Handed to the display directly, without a message from the cashier, as only the way back
        // is tested here.
        m_display->display->onReceiveAfterPaymentOrder(
            OrderFromCashier::fromJson(Json {{"order", orderDocument()}}));
        m_display->display->sendPhoneNumberOnPaidOrder(QStringLiteral("0551234567"));
        // The paid order is cleared within the call, before the cashier has received the number.
        QVERIFY(!m_display->display->paidOrder());
        QVERIFY(wait([&] { return m_cashier->phones.size() == 1; }));
        // The uuid comes from the paid order the display was holding and keeps its leading zero on
        // the way.
        QCOMPARE(m_cashier->phones.first().first, std::optional<QString>("0712345678901234567"));
        QCOMPARE(m_cashier->phones.first().second, std::optional<QString>("0551234567"));

        // Skipping the phone entry sends nothing.
        m_display->display->onReceiveAfterPaymentOrder(
            OrderFromCashier::fromJson(Json {{"order", orderDocument()}}));
        m_display->display->sendPhoneNumberOnPaidOrder(std::nullopt);
        QVERIFY(!m_display->display->paidOrder());
        // Nothing arriving can only be shown once the work under way has ended; checked at once,
        // the count would be 1 in any case.
        TestWait::settle(5s);
        QCOMPARE(m_cashier->phones.size(), 1);
    }

    void customerMessagesOnlyFromThePairedDisplay_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("paired");
        // The first row has the right address but no accepted pairing; the second has a pairing
        // but the wrong address. Each condition is thus tested alone.
        QTest::newRow("pending display") << kDisplayIp << false;
        QTest::newRow("another address, display paired") << kStrangerIp << true;
    }
    void customerMessagesOnlyFromThePairedDisplay()
    {
        QFETCH(QString, sender);
        QFETCH(bool, paired);
        if (paired) {
            pair();
        } else {
            m_display->display->connectToTavrixWithIp(kCashierIp);
            QVERIFY(wait([&] { return m_cashier->cashier->deviceConnectingTo().has_value(); }));
        }
        // It never listens, so it can share the pending display's address without a clash.
        LinkStation stranger(Role::display, sender, QStringLiteral("display-9"));
        const auto phone = stranger.post(kCashierIp, Route::clientSendPhoneNumberOnOrderToCashier,
            Json {{"order_uuid", "1"}, {"phone_number", "0550000000"}});
        const auto gift = stranger.post(
            kCashierIp, Route::clientSendCouponCodeToCashier, Json {{"order_id", 1}, {"coupon_code", "X"}});
        // The two routes refuse differently: a gift code gets an answer that says no, a phone
        // number gets none that post() could return.
        QVERIFY(gift);
        COMPARE_JSON((*gift)["success"], Json(false));
        // The payment is complete and belongs to the cashier's shift 501, so its content gives no
        // reason to refuse it.
        const Json payment {{"id", 1}, {"transaction_uuid", "t"}, {"customer_reference_number", "r"},
            {"shift_server_id", "501"}, {"amount", 10}, {"isDeleted", false}};
        stranger.post(
            kCashierIp, Route::clientSendOldPaymentOperationsToCashier, Json {{"payments", {payment}}});
        QVERIFY(!phone);
        QVERIFY(m_cashier->phones.isEmpty());
        QVERIFY(m_cashier->gifts.isEmpty());
        // After pairing the display sent its (empty) stored payments once.
        QCOMPARE(m_cashier->oldPayments.size(), paired ? 1 : 0);
        for (const auto &batch : m_cashier->oldPayments) {
            QVERIFY(batch.isEmpty());
        }
    }

    void mirroringOnlyFromThePairedCashier()
    {
        pair();
        // It calls itself a cashier, but it has another address and id than the one the display is
        // paired with.
        LinkStation stranger(Role::cashier, kStrangerIp, QStringLiteral("cashier-9"));
        stranger.post(kDisplayIp, Route::cashierSendOrdersToClient,
            Json {{"ordersFromCashier", Json {{"order", orderDocument()}}}});
        stranger.post(kDisplayIp, Route::cashierSendOrderAfterPaymentToClient,
            Json {{"order", Json {{"order", orderDocument()}}}});
        stranger.post(kDisplayIp, Route::cashierSendProductsDataToClient,
            Json {{"productsSettingsFromCashier",
                {{"products", Json::array()}, {"supplementaryOptions", Json::array()}, {"vat", 15}}}});
        // The last message asks the display to disconnect; obeyed, it would let any station on the
        // network end a pairing.
        stranger.post(kDisplayIp, Route::cashierDisConnectRequestToClient, Json::object());
        QVERIFY(!m_display->display->ordersFromCashier());
        QVERIFY(!m_display->display->paidOrder());
        QVERIFY(!m_display->display->productsSettingsFromCashier());
        QVERIFY(m_display->display->myTavrixDevice());
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<LocalServerEndPoints>("route");
        // Names the receiving side; the test sends from its paired partner.
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("body");
        QTest::newRow("4 record of wrong kind") << Route::checkConnectionStillActive << "cashier"
                                                << R"({"myTavrixDevice": {"ip": 5}})";
        QTest::newRow("6 phone as number") << Route::clientSendPhoneNumberOnOrderToCashier << "cashier"
                                           << R"({"order_uuid": "1", "phone_number": 551234567})";
        QTest::newRow("7 order id as text") << Route::clientSendCouponCodeToCashier << "cashier"
                                            << R"({"order_id": "57", "coupon_code": "X"})";
        QTest::newRow("7 code as list") << Route::clientSendCouponCodeToCashier << "cashier"
                                        << R"({"order_id": 57, "coupon_code": ["X"]})";
        QTest::newRow("10 order as list") << Route::cashierSendOrdersToClient << "display"
                                          << R"({"ordersFromCashier": [1, 2]})";
        // One required field is missing while the two lists are valid, so a snapshot must not be
        // taken over in part.
        QTest::newRow("11 snapshot without vat")
            << Route::cashierSendProductsDataToClient << "display"
            << R"({"productsSettingsFromCashier": {"products": [], "supplementaryOptions": []}})";
        QTest::newRow("12 order missing") << Route::cashierSendOrderAfterPaymentToClient << "display"
                                          << R"({"paid": true})";
        // One wrong field is enough for the batch not to be handed on.
        QTest::newRow("14 amount as text") << Route::clientSendOldPaymentOperationsToCashier << "cashier"
                                           << R"({"payments": [{"transaction_uuid": "t", "amount": "10"}]})";
        QTest::newRow("14 payments not a list") << Route::clientSendOldPaymentOperationsToCashier << "cashier"
                                                << R"({"payments": {"a": 1}})";
    }
    void badInputChangesNothing()
    {
        QFETCH(LocalServerEndPoints, route);
        QFETCH(QString, to);
        QFETCH(QString, body);
        pair();
        // Removes the batch that came with the pairing, so that an entry found below can only stem
        // from the bad message.
        m_cashier->oldPayments.clear();
        const Json parsed = JsonText::parse(body);
        // The rows are about wrong kinds of values, not broken JSON. A typing mistake in a row
        // would otherwise pass as a refusal.
        QVERIFY(!JsonText::isBad(parsed));
        // The sender is the paired partner at its proper address, so a refusal is due to the body.
        const LinkStation &sender = to == QStringLiteral("cashier") ? *m_display : *m_cashier;
        const QString target = to == QStringLiteral("cashier") ? kCashierIp : kDisplayIp;
        const auto reply = sender.post(target, route, parsed);
        // Not every route answers with this field, so it is checked where it is present; the state
        // checks below hold for all rows.
        if (reply && reply->contains("success")) {
            COMPARE_JSON((*reply)["success"], Json(false));
        }
        if (reply && reply->contains("still_active")) {
            COMPARE_JSON((*reply)["still_active"], Json(false));
        }
        QVERIFY(m_cashier->phones.isEmpty());
        QVERIFY(m_cashier->gifts.isEmpty());
        QVERIFY(m_cashier->oldPayments.isEmpty());
        QVERIFY(!m_display->display->ordersFromCashier());
        QVERIFY(!m_display->display->productsSettingsFromCashier());
        QVERIFY(!m_display->display->paidOrder());
        // A bad message is dropped without costing the pairing.
        QVERIFY(m_cashier->cashier->isPaired());
        QVERIFY(m_display->display->myTavrixDevice());
    }

    void cashierDropsASilentDisplayAfterThreeFailedChecks()
    {
        pair();
        m_display->goSilent();
        // A copy, because the cashier clears its own record when it drops the display, and later
        // checks still need the address.
        const auto peer = *m_cashier->cashier->tavrixDevice();
        // Does one round of what the timer would do and waits for its end, so the failures can be
        // counted exactly.
        const auto check = [&] {
            TestWait::waitFor(ClientSideScreenApisHandlers::_sendCheckConnectionToOtherDevice(
                                  m_cashier->link, peer, ConnectionCheckTimers::TimerDeviceType::cashier),
                5s);
        };
        check();
        check();
        QVERIFY(m_cashier->cashier->isPaired());
        // One answered check in between starts the count again.
        QVERIFY(m_display->listen());
        // Two failures came before. Without the reset, the two that follow would make four and
        // drop the display too early.
        check();
        QCOMPARE(m_cashier->link->failTimesWithDevice.value(QStringLiteral("display-1")), 0);
        m_display->goSilent();
        check();
        check();
        QVERIFY(m_cashier->cashier->isPaired());
        // The failures in a row now go 1, 2, 3, and the third ends the pairing and stops the
        // timer.
        check();
        QVERIFY(!m_cashier->cashier->tavrixDevice());
        QVERIFY(!m_cashier->link->timers.isRunning(ConnectionCheckTimers::TimerDeviceType::cashier));

        // A new pairing starts with a clean count: one failure does not drop it.
        QVERIFY(m_display->listen());
        // The display was silent when the cashier dropped it, so its own side is cleared as well
        // before it asks again.
        m_display->display->disconnectFromCashier();
        pair();
        QCOMPARE(m_cashier->link->failTimesWithDevice.value(QStringLiteral("display-1")), 0);
        m_display->goSilent();
        // Had the old count stayed, this single failure would be at least the third and would drop
        // the new pairing.
        check();
        QVERIFY(m_cashier->cashier->isPaired());
    }

    void keepAliveTimersDropTheLink()
    {
        // Set before pairing, because that is when the timer starts. Three failed rounds of 40 ms
        // plus at most 200 ms for connecting take about 720 ms, well within the 5 s of wait().
        m_periods->set(QStringLiteral("stationLink.checkConnection.cashier"), 40ms);
        pair();
        m_display->goSilent();
        QVERIFY(wait([&] { return !m_cashier->cashier->tavrixDevice(); }));
    }

    void displayDropsAtOnceOnDisconnect()
    {
        pair();
        // The task ends after the display has dealt with the message, so its state is checked
        // without a wait.
        TestWait::waitFor(m_cashier->cashier->cashierDisconnectFromClient(), 5s);
        QVERIFY(!m_cashier->cashier->tavrixDevice());
        QVERIFY(!m_display->display->myTavrixDevice());
        QVERIFY(!m_display->link->timers.isRunning(ConnectionCheckTimers::TimerDeviceType::client));
    }

    void storedCardPaymentsFollowThePairing_data()
    {
        QTest::addColumn<bool>("cashierHasShift");
        QTest::newRow("cashier with a shift") << true;
        QTest::newRow("cashier without a shift") << false;
    }
    void storedCardPaymentsFollowThePairing()
    {
        QFETCH(bool, cashierHasShift);
        if (!cashierHasShift) {
            // Has to happen before pairing, since the shift travels in the cashier's record.
            m_cashier->shiftId.reset();
        }
        // The cashier's shift is 501, so the first row should be sent and the second held back.
        for (const auto &[uuid, shift] : {std::pair {"t-1", "501"}, std::pair {"t-2", "502"}}) {
            NearPayPayment row;
            row.transaction_uuid = QString::fromLatin1(uuid);
            row.customer_reference_number = QStringLiteral("order-") + QString::fromLatin1(uuid);
            row.shift_server_id = QString::fromLatin1(shift);
            row.amount = 19.99;
            QVERIFY(TestWait::waitFor(row.save(), 5s));
        }
        pair();
        if (!cashierHasShift) {
            // pair() does not wait for a batch in this case, so the work under way has to end
            // before its absence means anything.
            TestWait::settle(5s);
            QVERIFY(m_cashier->oldPayments.isEmpty());
            return;
        }
        QVERIFY(wait([&] { return m_cashier->oldPayments.size() == 1; }));
        const auto payments = m_cashier->oldPayments.first();
        // One batch with one payment: t-2 belongs to shift 502 and stays on the display.
        QCOMPARE(payments.size(), 1);
        QCOMPARE(payments.first().transaction_uuid, std::optional<QString>("t-1"));
        QCOMPARE(payments.first().customer_reference_number, std::optional<QString>("order-t-1"));
        QCOMPARE(payments.first().amount, std::optional<double>(19.99));
    }

    void cardPaymentOnThePairedDisplay()
    {
        auto terminal = std::make_shared<ScriptedNearPayTerminal>();
        m_display->nearPay->setTerminal(terminal);
        // The cashier finds the token by the id of the station that is to take the payment, here
        // the display's.
        m_cashier->environment->terminalToken = [](const QString &id) {
            return id == QStringLiteral("display-1") ? std::optional<QString>(kToken) : std::nullopt;
        };
        // The token is there already, but without a pairing there is no device it could serve.
        QVERIFY(!m_cashier->cashier->doesClientDeviceHaveNearPay());
        const auto unpaired = TestWait::waitFor(m_cashier->cashier->sendNearPayPaymentRequestToClient(
                                                    "order-a", true, true, "501", "shift-1", 19.99, kToken),
            5s);
        QVERIFY(!unpaired.isPaymentSuccessful);
        pair();
        QVERIFY(m_cashier->cashier->doesClientDeviceHaveNearPay());
        const auto result = TestWait::waitFor(m_cashier->cashier->sendNearPayPaymentRequestToClient(
                                                  "order-a", true, true, "501", "shift-1", 19.99, kToken),
            10s);
        QVERIFY(result.isPaymentSuccessful);
        // Exactly one charge also shows that the attempt before pairing never reached the
        // terminal.
        QCOMPARE(terminal->charges.size(), 1);
        // 19.99 * 100 is slightly below 1999 in a double, so the amount has to be rounded; cutting
        // it off would charge 1998.
        QCOMPARE(terminal->charges.first().halalas, qint64(1999));
        QCOMPARE(terminal->tokens, QStringList {kToken});
        // The image is derived from the transaction's uuid, so a match shows that the receipt
        // belongs to this payment.
        QCOMPARE(result.successReceiptImage,
            std::optional(ScriptedNearPayTerminal::imageOf(*result.transactionUuid)));
    }

    void cardPaymentOnAPaymentTerminal_data()
    {
        QTest::addColumn<bool>("senderKnown");
        QTest::addColumn<bool>("withToken");
        // A charge needs both conditions; the other two rows each take away one.
        QTest::newRow("known cashier") << true << true;
        QTest::newRow("unknown host") << false << true;
        QTest::newRow("terminal without a token of its own") << true << false;
    }
    void cardPaymentOnAPaymentTerminal()
    {
        QFETCH(bool, senderKnown);
        QFETCH(bool, withToken);
        auto terminal = std::make_shared<ScriptedNearPayTerminal>();
        LinkStation station(Role::paymentTerminal, kTerminalIp, QStringLiteral("terminal-1"), terminal);
        QVERIFY(station.listen());
        if (senderKnown) {
            // A payment terminal needs no pairing. It accepts requests from stations in its list
            // of known ones.
            station.knows(*m_cashier);
        }
        if (withToken) {
            station.environment->terminalToken = [](const QString &id) {
                return id == QStringLiteral("terminal-1") ? std::optional<QString>(kToken) : std::nullopt;
            };
        }
        // The role comes from each station's own record; the service object itself exists on both.
        QVERIFY(station.paymentTerminal->isThisPaymentTerminalDevice());
        QVERIFY(!m_cashier->paymentTerminal->isThisPaymentTerminalDevice());
        const auto result
            = TestWait::waitFor(m_cashier->paymentTerminal->sendNearPayPaymentRequestToPaymentTerminal(
                                    "order-b", true, true, "501", "shift-1", 0.125, station.linked()),
                10s);
        const bool charged = senderKnown && withToken;
        QCOMPARE(result.isPaymentSuccessful, charged);
        QCOMPARE(terminal->charges.size(), charged ? 1 : 0);
        if (charged) {
            // 0.125 * 100 is exactly 12.5, a true half, and has to become 13. Rounding halves to
            // the even neighbour would give 12.
            QCOMPARE(terminal->charges.first().halalas, qint64(13));
            // The payment is also stored, under the reference the cashier sent, so it can be found
            // again later.
            const auto rows = TestWait::waitFor(NearPayPayment().select().toList(), 5s);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().customer_reference_number, std::optional<QString>("order-b"));
        }
    }

    void paymentRequestWithoutShiftUuidFails()
    {
        auto terminal = std::make_shared<ScriptedNearPayTerminal>();
        LinkStation station(Role::paymentTerminal, kTerminalIp, QStringLiteral("terminal-1"), terminal);
        QVERIFY(station.listen());
        station.knows(*m_cashier);
        // Posted by hand, because the cashier's own method always takes a shift uuid. The sender
        // is known to the terminal.
        const auto reply = m_cashier->post(kTerminalIp, Route::cashierSendNearPayToClient,
            Json {{"amount_in_rial", 10}, {"customer_reference_number", "r"}, {"shift_server_id", "501"},
                {"token", "t"}});
        QVERIFY(reply);
        // The refusal comes as a normal payment result, so the cashier gets a definite no instead
        // of waiting for an answer.
        COMPARE_JSON((*reply)["result"]["isPaymentSuccessful"], Json(false));
        QVERIFY(terminal->charges.isEmpty());
    }

    void readinessOfEveryStation()
    {
        QVERIFY(!m_cashier->paymentTerminal->isReadyToAcceptPayments());
        // Built without a NearPayTerminal: the role alone does not make a station ready for
        // payments.
        LinkStation station(Role::paymentTerminal, kTerminalIp, QStringLiteral("terminal-1"));
        QVERIFY(!station.paymentTerminal->isReadyToAcceptPayments());
    }
};

// Supplies main() with a QCoreApplication, which gives the stations an event loop without needing
// a screen.
QTEST_GUILESS_MAIN(CustomerDisplayLinkTest)
#include "tst_customer_display_link.moc"
