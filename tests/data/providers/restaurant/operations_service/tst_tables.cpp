/*
 * Exercises the provider that keeps which order ids sit on which table: how its map is changed,
 * stored under a key of the shift, published, restored, and set against tables reported by other
 * stations. Each test builds its own ServiceFixture and acts through it; settle() or await() lets
 * asynchronous work end before the map in memory, the stored JSON text or the recorded publish
 * calls are compared. The stored preferences outlive a fixture, so a test whose result hangs on
 * their starting content writes or deletes the entry first.
 */
#include "service_fixture.h"

#include "data/providers/storage/shared_preferences_controller.h"
#include "support/recording_error_sink.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

using Order = ServiceFixture::Order;

Table tableWithId(qint64 id)
{
    Table table;
    table.id = id;
    return table;
}

// Reads the text back from the preferences, not from the provider's memory, so a change that was
// never stored shows up. The two markers keep a missing key apart from a missing entry, and
// neither can be taken for a stored map such as "{}".
QString storedMap(ServiceFixture &f)
{
    const auto item = TablesProvider::_keyTablesNameForShift();
    if (!item) {
        return QStringLiteral("<no shift>");
    }
    return f.await(SharedPreferencesController::getDataItem(*item, &f.tables()))
        .value_or(QStringLiteral("<none>"));
}

// Needs an order that already has its id, because the optional is dereferenced here.
QString id(const Order &order)
{
    return QString::number(*order->restaurantOrder().id);
}

} // namespace

class TablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FakeBackend::trustTestCertificateInThisProcess(); }

    void storedAndPublishedAfterEveryChange()
    {
        ServiceFixture f;
        QCOMPARE(TablesProvider::_keyTablesNameForShift(),
            std::optional<QString>(QStringLiteral("tables:") + QString::number(*f.shift().id)));
        const Order first = f.createOrder(*f.table(1));
        const Order second = f.createOrder(*f.table(1));
        f.settle();
        // With ids 11 and 12 this is {"1":[11,12]}: the table id is a string key, the order ids
        // are numbers in the order of creation.
        const QString both = QStringLiteral("{\"1\":[%1,%2]}").arg(id(first), id(second));
        QCOMPARE(storedMap(f), both);
        QCOMPARE(f.calls().matching(QStringLiteral("publish:")).last(), QStringLiteral("publish:") + both);

        f.tables().deleteOrderFromTable(first);
        f.settle();
        QCOMPARE(storedMap(f), QStringLiteral("{\"1\":[%1]}").arg(id(second)));
        f.tables().deleteOrderFromTable(second);
        f.settle();
        // Taking the last order off leaves the key with an empty list. Such a table counts as
        // free, so occupancy depends on the list and not on the key; closing the table is what
        // removes the key.
        QCOMPARE(storedMap(f), QStringLiteral("{\"1\":[]}"));
        QVERIFY(!f.tables().isTableOccupied(1));

        f.tables().closeTable(tableWithId(1));
        f.settle();
        QCOMPARE(storedMap(f), QStringLiteral("{}"));
        // Two creations, two removals and one closing make five. A change that published twice, or
        // not at all, would break this count.
        QCOMPARE(f.calls().matching(QStringLiteral("publish:")).size(), 5);
    }

    void nonIdentifiedTableIsNeverEntered()
    {
        ServiceFixture f;
        // The preferences live for the whole run: start without a stored map.
        f.await(
            SharedPreferencesController::deleteItem(*TablesProvider::_keyTablesNameForShift(), &f.tables()));
        const Order order = f.createOrder(Table::nonIdentifiedTable());
        f.settle();
        // The order stays a dine-in order although no table holds it.
        QVERIFY(order->isDienIn());
        QVERIFY(f.tables().tableOrders().isEmpty());
        QVERIFY(f.calls().matching(QStringLiteral("publish:")).isEmpty());
        // An empty map that had been written would read "{}"; the marker proves that nothing was
        // stored.
        QCOMPARE(storedMap(f), QStringLiteral("<none>"));
    }

    void restoreParsesWhatItCan()
    {
        ServiceFixture f;
        f.await(
            SharedPreferencesController::saveItem(QStringLiteral("{\"7\": [\"12\", 13, \"z\"], \"x\": [1]}"),
                *TablesProvider::_keyTablesNameForShift(), &f.tables()));
        // Table 7 already holds order 5 in memory. Loading adds to that list instead of replacing
        // it: "12" is taken as a number, 13 follows, "z" is dropped, and the key "x" goes with its
        // whole list, which leaves 5, 12, 13.
        f.tables().setTableOrdersForTest({{7, {5}}});
        f.await(f.tables().loadTablesFromLocalStorage());
        QCOMPARE(f.tables().tableOrders(), (QMap<qint64, QList<qint64>> {{7, {5, 12, 13}}}));
        // Loading is not a change made here, so it must not be sent out again.
        QVERIFY(f.calls().matching(QStringLiteral("publish:")).isEmpty());
    }

    void unreadableStoredMapReadsAsEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{\"7\": [12");
        QTest::newRow("a list") << QStringLiteral("[[1, 2]]");
        // One value of the wrong kind rejects the whole map, the good entry for table 7 included.
        // A bad id inside a list, by contrast, is skipped on its own.
        QTest::newRow("a value that is not a list") << QStringLiteral("{\"7\": [12], \"8\": 13}");
    }

    void unreadableStoredMapReadsAsEmpty()
    {
        QFETCH(QString, stored);
        ServiceFixture f;
        ScopedRecordingSink sink;
        f.await(SharedPreferencesController::saveItem(
            stored, *TablesProvider::_keyTablesNameForShift(), &f.tables()));
        // Something must be in memory beforehand, or the final comparison could not tell a map
        // left alone from one that was cleared.
        f.tables().setTableOrdersForTest({{3, {9}}});
        f.await(f.tables().loadTablesFromLocalStorage());
        QVERIFY(TestWait::waitUntil([&] { return !sink->events().isEmpty(); }, 2s));
        QCOMPARE(f.tables().tableOrders(), (QMap<qint64, QList<qint64>> {{3, {9}}}));
    }

    void moving_data()
    {
        QTest::addColumn<bool>("targetHoldsOrders");
        QTest::newRow("onto a free table") << false;
        QTest::newRow("onto a table with orders") << true;
    }

    void moving()
    {
        QFETCH(bool, targetHoldsOrders);
        ServiceFixture f;
        f.restaurant().appendToListForTest<Table>(std::make_shared<Table>(tableWithId(2)));
        const Order moved = f.createOrder(*f.table(1));
        const Order staying = targetHoldsOrders ? f.createOrder(tableWithId(2)) : nullptr;
        f.settle();
        // Taken after settling, and the spy is created only now, so that the signals from creating
        // the orders are not counted as part of the move.
        const auto before = f.tables().tableOrders();
        QSignalSpy notified(&f.tables(), &TablesProvider::changed);

        f.await(f.tables().moveOrdersFromTableToAnother(*f.table(1), tableWithId(2)));
        f.settle();
        if (targetHoldsOrders) {
            // A target that holds orders refuses the move as a whole: the map, the order's own
            // table id and the listeners all see nothing.
            QCOMPARE(f.tables().tableOrders(), before);
            QCOMPARE(moved->restaurantOrder().table_id, std::optional<qint64>(1));
            QCOMPARE(notified.size(), 0);
        } else {
            QCOMPARE(f.tables().tableOrders(),
                (QMap<qint64, QList<qint64>> {{2, {*moved->restaurantOrder().id}}}));
            QCOMPARE(moved->restaurantOrder().table_id, std::optional<qint64>(2));
            QCOMPARE(f.reload(*moved)->restaurantOrder().table_id, std::optional<qint64>(2));
            QCOMPARE(notified.size(), 1);
            QCOMPARE(storedMap(f), QStringLiteral("{\"2\":[%1]}").arg(id(moved)));
        }
    }

    void tablesOfOtherStations()
    {
        ServiceFixture f;
        const QDateTime early = f.clock().now();
        const QDateTime late = early.addSecs(300);
        TablesOfOtherDevices reported;
        // Only numeric table names count, so "seven" and the missing name yield no entry.
        reported.insert(QStringLiteral("station-a"),
            {OccupiedTableByOtherUser {QStringLiteral("station-a"), QStringLiteral("7"), early},
                OccupiedTableByOtherUser {QStringLiteral("station-a"), QStringLiteral("seven"), early},
                OccupiedTableByOtherUser {QStringLiteral("station-a"), std::nullopt, early}});
        // Both stations report table 7, and the later time wins. Table 9 has no time but is still
        // occupied, so the result has two tables, 7 and 9.
        reported.insert(QStringLiteral("station-b"),
            {OccupiedTableByOtherUser {QStringLiteral("station-b"), QStringLiteral("7"), late},
                OccupiedTableByOtherUser {QStringLiteral("station-b"), QStringLiteral("9"), std::nullopt}});
        f.network().setTablesOfOtherDevicesForTest(reported);
        QSignalSpy notified(&f.tables(), &TablesProvider::changed);
        f.tables().afterReceiveTablesFromOtherDevices();
        // One signal for the whole report, not one per station or table.
        QCOMPARE(notified.size(), 1);
        QCOMPARE(f.tables().tablesOccupiedByOthers().size(), 2);
        QCOMPARE(f.tables().getOccupiedTableByOtherUser(7), std::optional<QDateTime>(late));
        QVERIFY(f.tables().isTableOccupiedByOtherUser(9));
        QVERIFY(!f.tables().isTableOccupiedByOtherUser(std::nullopt));
        // Tables held elsewhere are kept apart from this station's own: 7 is occupied by others,
        // yet not occupied here.
        QVERIFY(!f.tables().isTableOccupied(7));
    }
};

QTEST_GUILESS_MAIN(TablesTest)
#include "tst_tables.moc"
