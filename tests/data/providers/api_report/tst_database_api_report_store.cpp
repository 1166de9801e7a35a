/*
 * Saves report rows through the database store and reads them back, through a second store object
 * and through the record class itself. A row without an id is inserted, and one with an id updates
 * the row it names or fails.
 */
#include "data/models/api_report_record.h"
#include "data/providers/api_report/database_api_report_store.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QTest>

class DatabaseApiReportStoreTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsAreKeptInTheDatabaseUntilSent()
    {
        // Declared ahead of the stores, so it is destroyed after them and outlives their use of
        // the data.
        TempDataFolder folder;
        ApiReportRow row;
        row.api = QStringLiteral("https://example.invalid/api/v1/orders");
        row.api_request = QStringLiteral("{\"token\":\"***\"}");
        // A status and a time-out are set together so that both columns are seen to survive the
        // round trip.
        row.status_code = 404;
        row.is_timeout = true;
        row.date_time = QDateTime(QDate(2026, 1, 9), QTime(10, 0), Qt::UTC);

        auto store = ApiReportStore::createDefault();
        // The cast gives null for any other kind of store, so this pins down which one is the
        // default.
        QVERIFY(dynamic_cast<DatabaseApiReportStore *>(store.get()));
        const std::optional<qint64> id = TestWait::waitFor(store->save(row));
        QVERIFY(id.has_value());

        // Another store (as after a restart) reads the same unsent row.
        DatabaseApiReportStore again;
        QList<ApiReportRow> unsent = TestWait::waitFor(again.selectUnsent());
        QCOMPARE(unsent.size(), 1);
        QCOMPARE(unsent.first().id, id);
        QCOMPARE(unsent.first().api, row.api);
        QCOMPARE(unsent.first().api_request, row.api_request);
        QCOMPARE(unsent.first().status_code, std::optional<qint64>(404));
        QVERIFY(unsent.first().is_timeout);
        QCOMPARE(unsent.first().date_time, row.date_time);

        ApiReportRow sent = unsent.first();
        sent.is_sent_to_server = true;
        // The row now has an id, so the save is an update and returns that same id.
        QCOMPARE(TestWait::waitFor(again.save(sent)), id);
        QVERIFY(TestWait::waitFor(again.selectUnsent()).isEmpty());

        // The row is still there, marked sent, not duplicated.
        const QList<ApiReportRecord> all = TestWait::waitFor(ApiReportRecord().select().toList());
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().is_sent_to_server, std::optional<bool>(true));
    }

    void updatingAMissingRowFails()
    {
        TempDataFolder folder;
        DatabaseApiReportStore store;
        ApiReportRow ghost;
        ghost.id = 4242;
        ghost.api = QStringLiteral("x");
        // A fresh database has no row 4242. The save must report this with no id rather than
        // insert the row under the number it was given.
        QCOMPARE(TestWait::waitFor(store.save(ghost)), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(DatabaseApiReportStoreTest)
#include "tst_database_api_report_store.moc"
