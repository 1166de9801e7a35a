/*
 * Records fifty orders, a return, a withdrawal, a drawer opening, a deposit and a refund while the
 * fake back-end drops every GET and POST, then restarts the program and checks what arrives. The
 * fixture gives access to the services and the back-end; the test drives them by blocking on
 * coroutines and by running sweeps, which make the uploads. The order matters: the sweeps must
 * first fail, then comes the restart, and then the dropping routes are replaced by successful
 * ones. At the end the requests the back-end saw are compared with the flags stored in the tables.
 */
#include "support/compare_json.h"
#include "sync_fixture.h"

#include "data/models/drawer_record.h"
#include "data/models/restaurant_order.h"
#include "data/models/withdrawal.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"

#include <QSet>
#include <QTest>

using namespace std::chrono_literals;
using Access = RestaurantOrderTestAccess;

namespace {

// The task is moved because QCoro tasks cannot be copied; the wait is limited to ten seconds.
template<class T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task), 10s);
}

} // namespace

// Everything recorded while the back-end cannot be reached reaches it once
// it can, after a restart of the program, exactly once.
class OfflineFirstTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SyncFixture> f;

    // Both names are pasted into the SQL unquoted, so pass plain identifiers. A row whose flag is
    // null is not counted, since null = 0 is not true in SQL.
    qsizetype unsentCount(const QString &table, const QString &flag)
    {
        const auto rows = TestWait::waitFor(RestaurantOrder().manager()->execDataTable(
            QStringLiteral("select count(*) as n from %1 where %2 = 0").arg(table, flag)));
        return rows.first().value(u"n").toLongLong();
    }

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void init() { f = std::make_unique<SyncFixture>(); }

    void cleanup() { f.reset(); }

    void everythingRecordedOfflineArrivesOnce()
    {
        f->backend().setReply(
            "POST", SyncFixture::api(""), FakeReply::dropConnection(), FakeBackend::Match::Prefix);
        f->backend().setReply(
            "GET", SyncFixture::api(""), FakeReply::dropConnection(), FakeBackend::Match::Prefix);

        QList<SyncFixture::Order> orders;
        for (int i = 0; i < 50; ++i) {
            // Even i passes 8 and odd i passes 7, so the fifty orders split into 25 of each.
            orders.append(f->confirmedOrder(true, i % 2 ? 7 : 8));
        }
        f->held = orders;
        const auto returned = orders.first();
        // The decrease has to come first: it creates the return that returns.first() then reads,
        // pays and confirms.
        QVERIFY(await(Access::decrease(returned, 1, returned->items.first())));
        const auto returnOrder = returned->returns.first();
        QVERIFY(await(Access::addReturnPayment(returnOrder, {SyncFixture::cash(10)})));
        QVERIFY(await(Access::confirmReturn(returnOrder)));

        Withdrawal withdrawal;
        withdrawal.shiftId = f->orders().shift().id;
        withdrawal.amount = 30.0;
        withdrawal.expenditure_id = 5;
        QVERIFY(await(withdrawal.save()));
        f->sync().sendOneWithdrawalToServer(withdrawal);
        DrawerRecord opening;
        opening.shiftId = f->orders().shift().id;
        opening.create_at = f->orders().clock().now();
        opening.reason_index = 2;
        QVERIFY(await(opening.save()));

        NewInsuranceData deposit;
        deposit.phoneNumber = QStringLiteral("0512345678");
        deposit.customerName = QStringLiteral("Nora");
        deposit.amount = 50.0;
        InsurancePot pot;
        pot.id = 4;
        deposit.items = {NewInsuranceItem {pot, 2}};
        QCOMPARE(await(f->insurance().addInsurance(
                     nullptr, deposit, nullptr, {SyncFixture::cash(50)}, true, true)),
            std::optional<QString>());
        // This deposit is not saved locally and is known by its server id alone; that 900 becomes
        // the last part of the returnPot/900 path.
        Insurance onServer;
        onServer.id = 900;
        onServer.invoice_number = QStringLiteral("INV-9");
        onServer.full_price = 50.0;
        QCOMPARE(
            await(f->insurance().addReturnInsurance(onServer, std::nullopt, {SyncFixture::cash(20)}, 20.0)),
            std::optional<QString>());

        f->runSweeps();
        // Shows that uploads were really tried, so the fifty unsent orders below come from failed
        // attempts and not from idle sweeps.
        QVERIFY(f->backend().requestCount() > 0);
        QCOMPARE(unsentCount(QStringLiteral("restaurantOrder"), QStringLiteral("is_sent_to_server")), 50);

        f->restart();
        // clear() empties the list of recorded requests, so the later counts start from zero;
        // clearRoutes() takes away the dropped connections set up at the start.
        f->backend().clear();
        f->backend().clearRoutes();
        const QStringList endpoints {QStringLiteral("sendOrderData"), QStringLiteral("expenses"),
            QStringLiteral("sendDrawerData"), QStringLiteral("insurances"), QStringLiteral("returnPot/900")};
        for (const QString &endpoint : endpoints) {
            f->backend().setReply(
                "POST", SyncFixture::api(endpoint), FakeReply::json(Json {{"message", "ok"}}));
        }
        f->runSweeps();
        // The second sweep would send again whatever the first had sent without marking it, and
        // the exact counts below would then be too high.
        f->runSweeps();

        const auto uploads = f->backend().requests("POST", SyncFixture::api("sendOrderData"));
        QCOMPARE(uploads.size(), 50);
        QSet<qint64> ids;
        for (const RecordedRequest &request : uploads) {
            const Json body = request.json();
            const qint64 id = body["orders"][0]["local_id"].get<qint64>();
            ids.insert(id);
            // The order that was partly returned carries its return in the same body; the other 49
            // must carry an empty list.
            QCOMPARE(body["returned_orders"].size(), size_t(id == *returned->restaurantOrder().id ? 1 : 0));
            QCOMPARE(body["orders"][0]["payments"].size(), size_t(1));
        }
        // Fifty uploads with fifty different ids means that no order was sent twice in place of
        // another.
        QCOMPARE(ids.size(), 50);
        QCOMPARE(f->backend().requests("POST", SyncFixture::api("expenses")).size(), 1);
        QCOMPARE(f->backend().requests("POST", SyncFixture::api("sendDrawerData")).size(), 1);
        const auto deposits = f->backend().requests("POST", SyncFixture::api("insurances"));
        QCOMPARE(deposits.size(), 1);
        COMPARE_JSON(deposits.first().json()["pots"], Json::array({Json {{"id", 4}, {"amount", 2}}}));
        QVERIFY(!deposits.first().json().contains("order_id"));
        QCOMPARE(f->backend().requests("POST", SyncFixture::api("returnPot/900")).size(), 1);
        // 50 orders + 1 withdrawal + 1 drawer record + 1 deposit + 1 refund = 54, so no request
        // went to another endpoint.
        QCOMPARE(f->backend().requestCount(), 54);

        QCOMPARE(unsentCount(QStringLiteral("restaurantOrder"), QStringLiteral("is_sent_to_server")), 0);
        QCOMPARE(unsentCount(QStringLiteral("withdrawal"), QStringLiteral("sent_to_server")), 0);
        QCOMPARE(unsentCount(QStringLiteral("drawerRecord"), QStringLiteral("is_sent_to_server")), 0);
        QCOMPARE(unsentCount(QStringLiteral("orderInsurance"), QStringLiteral("is_sent_to_server")), 0);
        QCOMPARE(unsentCount(QStringLiteral("orderInsuranceRefund"), QStringLiteral("is_sent_to_server")), 0);
    }
};

QTEST_MAIN(OfflineFirstTest)
#include "tst_offline_first.moc"
