/*
 * Drives the database layer through NorvaneProvider against real files in a temporary folder and
 * checks what it returns, logs, reports to the error sink and leaves on disk. Each test starts
 * with a new folder and no stored password. Closing the registry's connections stands for the end
 * of a run: the next request opens the file again and initialises its tables. Requests are
 * coroutines, which await drives to their end from synchronous test code. Where the file itself
 * matters, it is examined from outside, by a raw SQLite connection or by its bytes, once the layer
 * has closed it.
 */
#include "orm_test_model.h"

#include "data/models/my_db_model.h"
#include "logic/runtime_settings.h"
#include "orm/db_connection.h"
#include "orm/norvane_connection_registry.h"
#include "orm/norvane_provider.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <memory>

namespace {
// Blocks the test, but not the event loop, until the task ends. An exception thrown inside the
// task comes out here, which the tests that catch DbError depend on.
template<typename T> T await(QCoro::Task<T> task)
{
    return TestWait::waitFor(std::move(task));
}

// A second, raw connection to a database file, to look at it from outside.
class RawDb
{
public:
    RawDb(const QString &path, const std::optional<QByteArray> &key)
    {
        // Read-only, so a wrong path cannot create a new database that would then look like an
        // empty one.
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // Without a key sqlite3_key is not called at all. A wrong key is not noticed here: it
        // shows when a statement first reads the file, which is why the tests judge a key by the
        // outcome of column().
        if (key) {
            sqlite3_key(m_db, key->constData(), static_cast<int>(key->size()));
        }
    }
    ~RawDb() { sqlite3_close(m_db); }

    // The first column of every row, or none when the statement fails.
    std::optional<QStringList> column(const char *sql)
    {
        // Failing to prepare and failing while stepping both give nullopt, so an empty list means
        // that the statement ran and found no rows.
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return std::nullopt;
        }
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        }
        // Finalized before the result is judged, so that both ways out release the statement.
        // sqlite3_close refuses to close a connection that still has one.
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            return std::nullopt;
        }
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

QByteArray fileHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A plain SQLite file starts with the 15 characters "SQLite format 3" and a zero byte. Reading
    // 15 leaves the zero out, so the result compares equal to the bare text.
    return file.read(15);
}

QStringList column(const RowList &rows, const QString &name)
{
    QStringList out;
    for (const RowMap &row : rows) {
        out.append(row.value(name).toString());
    }
    return out;
}

// The order matters. It is the order in which the tables are created, which
// newFileHoldsTheWholeSchema compares one by one, and the test of an interrupted start drops
// tables from the end of this list.
const QStringList modelTables {QStringLiteral("shift"), QStringLiteral("withdrawal"),
    QStringLiteral("restaurantOrder"), QStringLiteral("restaurantOrderItem"),
    QStringLiteral("restaurantOrderItemSupplementaryOption"), QStringLiteral("restaurantOrderPayment"),
    QStringLiteral("restaurantOrderPaymentOutSideSource"), QStringLiteral("restaurantOrderCoupon"),
    QStringLiteral("restaurantOrderReturn"), QStringLiteral("restaurantOrderItemReturn"),
    QStringLiteral("restaurantOrderKitchenOperation"), QStringLiteral("drawerRecord"),
    QStringLiteral("orderInsurance"), QStringLiteral("orderInsuranceItem"),
    QStringLiteral("orderInsuranceRefund"), QStringLiteral("nearPayPayment"),
    QStringLiteral("apiReportRecord")};

// The callback only adds columns; finish() is called here, after it. Tests call this twice with
// different columns to get the table as an earlier and as a later run defines it.
std::shared_ptr<TestTable> gadgetTable(
    const std::function<void(TestTable &)> &columns, bool softDelete = true)
{
    auto table = std::make_shared<TestTable>(QStringLiteral("gadget"), softDelete);
    columns(*table);
    table->finish();
    return table;
}

// Serves as the parent of a relationship. The index on the referring column takes its name from
// this table, capitalised, and the field: owner and ownerId give IDXOwnerownerId.
std::shared_ptr<TestTable> ownerTable()
{
    auto table = std::make_shared<TestTable>(QStringLiteral("owner"));
    table->field(QStringLiteral("label"), DbType::text).finish();
    return table;
}
} // namespace

class TestOrmEngine : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init() can make a new folder for each test and cleanup() can delete
    // it at a chosen moment.
    std::unique_ptr<TempDataFolder> m_folder;

    // The default is the name MyDbModel gives its database. The tests that look at the file from
    // outside rely on the two being equal.
    QString databasePath(const QString &name = QStringLiteral("tavrix_version_9.db")) const
    {
        return m_folder->filePath(name);
    }

    // Names no table, so the tests use it for statements written out as SQL. Those that read and
    // write rows name their table when they make the provider.
    static NorvaneProvider appDatabase() { return NorvaneProvider(std::make_shared<MyDbModel>()); }

    // Opens a test model in a fresh "run" and returns a provider for its table.
    static NorvaneProvider restart(
        std::shared_ptr<TestModel> model, const QString &table = QStringLiteral("gadget"))
    {
        // An open connection is not initialised a second time, so without this the new model's
        // tables would not be compared with the file. Nothing is opened here: that happens at the
        // provider's first request.
        NorvaneConnectionRegistry::instance().closeAll();
        return NorvaneProvider(std::move(model), table);
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        // Without the setting the model falls back to its default password. A value left by
        // another test would key the new file differently.
        RuntimeSettings::remove(MyDbModel::passwordSetting());
    }

    void cleanup()
    {
        // The connections go first, because the folder holding their files is removed below.
        NorvaneConnectionRegistry::instance().closeAll();
        RuntimeSettings::remove(MyDbModel::passwordSetting());
        m_folder.reset();
    }

    void newFileHoldsTheWholeSchema()
    {
        // Must exist before the first request, since the creation lines are logged while that
        // request opens the database.
        NorvaneLogCapture log;
        const auto db = appDatabase();
        // Ordering by rowid lists the objects as they were created, so the comparison of tables
        // below checks the order of creation as well as the names.
        const RowList objects = await(db.execDataTable(
            QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid")));
        QStringList tables;
        QStringList indexes;
        for (const RowMap &object : objects) {
            // Indexes whose names start with sqlite_ are made by SQLite itself for constraints and
            // are not part of the model, so the second branch leaves them out.
            if (object.value(QStringLiteral("type")).toString() == QStringLiteral("table")) {
                tables.append(object.value(QStringLiteral("name")).toString());
            } else if (object.value(QStringLiteral("type")).toString() == QStringLiteral("index")
                && !object.value(QStringLiteral("name")).toString().startsWith(QStringLiteral("sqlite_"))) {
                indexes.append(object.value(QStringLiteral("name")).toString() + QLatin1Char('@')
                    + object.value(QStringLiteral("tbl_name")).toString());
            }
        }
        // The two bookkeeping tables come before the model's own.
        QCOMPARE(tables,
            (QStringList {QStringLiteral("norvanetables"), QStringLiteral("norvanesequences")}
                + modelTables));
        // The order of the indexes is not under test. Sorting goes by character code, capitals
        // first, so IDXOrderInsuranceR... comes before IDXOrderInsuranceo... in the expected list.
        indexes.sort();
        QCOMPARE(indexes,
            (QStringList {
                QStringLiteral("IDXOrderInsuranceRefundorderInsuranceRefundId@restaurantOrderPayment"),
                QStringLiteral("IDXOrderInsuranceorderInsuranceId@restaurantOrderPayment"),
                QStringLiteral("IDXRestaurantOrderItemrestaurantOrderItemId@"
                               "restaurantOrderItemSupplementaryOption"),
                QStringLiteral("IDXRestaurantOrderKitchenOperationrestaurantOrderKitchenOperationId@"
                               "restaurantOrderItem"),
                QStringLiteral("IDXRestaurantOrderReturnrestaurantOrderReturnId@restaurantOrderPayment"),
                QStringLiteral("IDXRestaurantOrderrestaurantOrderId@restaurantOrderItem"),
                QStringLiteral("IDXShiftshiftId@withdrawal")}));

        const RowList version = await(db.execDataTable(QStringLiteral("PRAGMA user_version")));
        // The model's version is kept in user_version, a number SQLite stores in the file for the
        // application's use.
        QCOMPARE(version.first().valueAt(0).toInt(), 2);

        // This table shows several rules in one statement: the default of a real column is quoted,
        // that of a numeric one is bare, isDeleted follows the declared fields, and the foreign
        // key comes last.
        const RowList withdrawal = await(db.execDataTable(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {QStringLiteral("withdrawal")}));
        // SQLite keeps the statement as given, with its first two words in upper case.
        QCOMPARE(withdrawal.first().valueAt(0).toString(),
            QStringLiteral(
                "CREATE TABLE withdrawal (id integer primary key, shiftId integer, expenditure_id "
                "integer, reason text, notes text, amount real DEFAULT '0', sent_to_server numeric "
                "DEFAULT 0, payment_id integer, vat_rate real DEFAULT '0', isDeleted numeric NOT NULL "
                "DEFAULT 0, FOREIGN KEY(shiftId) REFERENCES shift(id) ON DELETE CASCADE)"));

        QCOMPARE(log.count(QStringLiteral("Your database tavrix_version_9.db v:2 created successfully")), 1);
        for (const QString &table : modelTables) {
            QCOMPARE(log.count(QStringLiteral("NORVANE: Table named [") + table
                         + QStringLiteral("] has initialized successfully (created table)")),
                1);
        }
        // Each of the 17 model tables was found once above, so a total of 17 shows that no other
        // table is announced this way. The bookkeeping tables, for one, are not.
        QCOMPARE(log.countContaining(QStringLiteral("(created table)")), 17);
        QCOMPARE(log.count(QStringLiteral("NORVANE: The database is ready for use")), 1);
        // Nothing may be logged after the ready line, which therefore marks the end of
        // initialisation.
        QVERIFY(log.lines().last() == QStringLiteral("NORVANE: The database is ready for use"));
    }

    void aFirstStartThatEndedEarlyIsCompletedOnTheNextStart_data()
    {
        // The tables the first start had made, in model order; the ones that
        // own an index are the first six, so a start that ends later than the
        // sixth table differs from the complete one only in tables without any.
        QTest::addColumn<int>("tablesMade");
        // With 0 only the bookkeeping tables remain. With the full number no table is dropped and
        // just the indexes are missing.
        for (const int made : {0, 1, 2, 3, 4, 5, 6, int(modelTables.size())}) {
            QTest::addRow("%d tables", made) << made;
        }
    }

    void aFirstStartThatEndedEarlyIsCompletedOnTheNextStart()
    {
        QFETCH(int, tablesMade);
        // Pairs each index with its table, as in IDXShiftshiftId@withdrawal, so that an index
        // restored on the wrong table would be noticed.
        const auto indexesOnTables = [](const NorvaneProvider &db) {
            const RowList rows
                = await(db.execDataTable(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type "
                                                        "= 'index' AND name NOT LIKE 'sqlite_%'")));
            QStringList out;
            for (const RowMap &row : rows) {
                out.append(row.value(QStringLiteral("name")).toString() + QLatin1Char('@')
                    + row.value(QStringLiteral("tbl_name")).toString());
            }
            out.sort();
            return out;
        };
        QStringList expected;
        {
            const auto db = appDatabase();
            // A complete start supplies the expected indexes, before anything is dropped.
            expected = indexesOnTables(db);
            QCOMPARE(expected.size(), 7);
            // What a first start that ended early leaves behind.
            for (qsizetype i = modelTables.size() - 1; i >= tablesMade; --i) {
                // Goes from the last table down to number tablesMade, so tables are dropped before
                // the ones they refer to. With 4, the indexes 16 to 4 are dropped and shift,
                // withdrawal, restaurantOrder and restaurantOrderItem stay.
                QVERIFY(await(db.execSQL(QStringLiteral("DROP TABLE ") + modelTables.at(i))).success);
            }
            // The tables made before are left without their indexes, as a
            // start that made them one after the other could leave them.
            for (const QString &index : indexesOnTables(db)) {
                // Takes the part before the @, the bare index name. The list was read again for
                // this loop because dropping a table has already removed the indexes on it.
                QVERIFY(
                    await(db.execSQL(QStringLiteral("DROP INDEX ") + index.section(QLatin1Char('@'), 0, 0)))
                        .success);
            }
        }
        // Ends the first run. On a connection that stayed open, the dropped tables and indexes
        // would not be looked for again.
        NorvaneConnectionRegistry::instance().closeAll();

        const auto db = appDatabase();
        QCOMPARE(indexesOnTables(db), expected);
        const RowList tables = await(db.execDataTable(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")));
        // The additional two are the bookkeeping tables, so the second start neither misses a
        // table nor leaves an extra one.
        QCOMPARE(tables.size(), modelTables.size() + 2);
    }

    void fileIsReadableOnlyWithTheKey()
    {
        NorvaneLogCapture log;
        await(appDatabase().execDataTable(QStringLiteral("SELECT 1")));
        // Closed first, so that what is examined below is the file as a finished run leaves it.
        NorvaneConnectionRegistry::instance().closeAll();

        QVERIFY(fileHeader(databasePath()) != QByteArrayLiteral("SQLite format 3"));
        RawDb withoutKey(databasePath(), std::nullopt);
        // An absent result means that the statement failed. An empty list would mean a readable
        // database without tables, and would not pass.
        QVERIFY(!withoutKey.column("SELECT name FROM sqlite_master"));
        RawDb wrongKey(databasePath(), QByteArrayLiteral("not the key"));
        QVERIFY(!wrongKey.column("SELECT name FROM sqlite_master"));
        RawDb withKey(databasePath(), MyDbModel::defaultPassword().toUtf8());
        const auto names = withKey.column("SELECT name FROM sqlite_master WHERE type = 'table'");
        QVERIFY(names);
        QVERIFY(names->contains(QStringLiteral("restaurantOrder")));
        // The capture has been listening since before the database was opened, so this covers
        // creation, the query and closing. The key must appear in no line, not even as part of
        // one.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(MyDbModel::defaultPassword()), qPrintable(line));
        }
    }

    void aFileTheKeyDoesNotOpenIsReportedOnceAndKept_data()
    {
        QTest::addColumn<bool>("database"); // a database under another key, or bytes that are none
        QTest::newRow("another key") << true;
        QTest::newRow("not a database") << false;
    }

    void aFileTheKeyDoesNotOpenIsReportedOnceAndKept()
    {
        QFETCH(bool, database);
        if (database) {
            // Creates a real database under a different key. Removing the setting afterwards
            // brings back the default password, which does not open this file.
            RuntimeSettings::set(MyDbModel::passwordSetting(), QStringLiteral("the key of before"));
            await(appDatabase().execDataTable(QStringLiteral("SELECT 1")));
            NorvaneConnectionRegistry::instance().closeAll();
            RuntimeSettings::remove(MyDbModel::passwordSetting());
        } else {
            QFile file(databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(QByteArray(8192, 'x')), 8192);
        }
        const auto content = [this] {
            QFile file(databasePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = content();
        // The helper returns an empty array when it cannot open the file. Without this check, two
        // failed readings would compare equal at the end and prove nothing.
        QVERIFY(!before.isEmpty());

        // Installed after the file has been prepared, so only the failing requests below can add
        // events.
        ScopedRecordingSink sink;
        const NorvaneProvider db = appDatabase();
        // Every request must fail with the same error, while the error sink hears of it once:
        // three exceptions, one event.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                await(db.execDataTable(QStringLiteral("SELECT 1")));
                QFAIL("a file the key does not open cannot answer");
            } catch (const DbError &e) {
                QVERIFY2(e.message().startsWith(QStringLiteral("wrong database key or not a database")),
                    qPrintable(e.message()));
            }
        }
        QCOMPARE(sink->events().size(), 1);
        QCOMPARE(sink->events().first().type, QStringLiteral("DatabaseOpenError"));
        QVERIFY(sink->events().first().message.startsWith(
            QStringLiteral("wrong database key or not a database")));
        // The connection is closed before the last reading, so closing is covered too. The file
        // must be unchanged byte for byte, since it may hold data that another key can still open.
        NorvaneConnectionRegistry::instance().closeAll();
        QCOMPARE(content(), before);
    }

    void passwordComesFromTheSetting()
    {
        // Both kinds of quote and a semicolon would end or split an SQL statement that the key was
        // pasted into unescaped.
        RuntimeSettings::set(MyDbModel::passwordSetting(), QStringLiteral("it's a \"quoted\" key;"));
        await(appDatabase().execDataTable(QStringLiteral("SELECT 1")));
        NorvaneConnectionRegistry::instance().closeAll();
        // sqlite3_key takes the bytes as they are, so this opens only if the layer used exactly
        // this text as the key, with nothing escaped twice or cut off.
        RawDb withKey(databasePath(), QByteArrayLiteral("it's a \"quoted\" key;"));
        QVERIFY(withKey.column("SELECT name FROM sqlite_master"));
        // Shows that the setting replaces the default password.
        RawDb withDefault(databasePath(), MyDbModel::defaultPassword().toUtf8());
        QVERIFY(!withDefault.column("SELECT name FROM sqlite_master"));
    }

    void emptyOrNoPasswordLeavesThePlainFormat_data()
    {
        QTest::addColumn<QVariant>("setting");
        // The first row stores an empty string and the second an invalid QVariant. Both differ
        // from removing the setting, which brings the default password back.
        QTest::newRow("empty password") << QVariant(QString());
        QTest::newRow("no password") << QVariant();
    }
    void emptyOrNoPasswordLeavesThePlainFormat()
    {
        QFETCH(QVariant, setting);
        RuntimeSettings::set(MyDbModel::passwordSetting(), setting);
        await(appDatabase().execDataTable(QStringLiteral("SELECT 1")));
        NorvaneConnectionRegistry::instance().closeAll();
        // SQLCipher leaves a file keyed with the empty key in the plain format.
        QCOMPARE(fileHeader(databasePath()), QByteArrayLiteral("SQLite format 3"));
        // The right header alone would not show that the rest is readable, so a connection without
        // a key has to read the schema as well.
        RawDb withoutKey(databasePath(), std::nullopt);
        QVERIFY(withoutKey.column("SELECT name FROM sqlite_master"));
    }

    void secondRunIssuesNoStatement()
    {
        // SQLite raises schema_version whenever the schema changes. An equal number after the
        // second start proves that it created, altered and dropped nothing.
        const RowList before = await(appDatabase().execDataTable(QStringLiteral("PRAGMA schema_version")));
        NorvaneConnectionRegistry::instance().closeAll();

        // Created after the first run has closed, so it holds the lines of the second run alone.
        NorvaneLogCapture log;
        const RowList after = await(appDatabase().execDataTable(QStringLiteral("PRAGMA schema_version")));
        QCOMPARE(after.first().valueAt(0), before.first().valueAt(0));
        for (const QString &table : modelTables) {
            QCOMPARE(log.count(QStringLiteral("NORVANE: Table named [") + table
                         + QStringLiteral("] was initialized successfully (No added new columns)")),
                1);
        }
        // This one word covers both the "created successfully" line of a new database and the
        // "(created table)" lines.
        QCOMPARE(log.countContaining(QStringLiteral("created")), 0);
        QCOMPARE(log.countContaining(QStringLiteral("alterTable")), 0);
        QCOMPARE(log.count(QStringLiteral("NORVANE: The database is ready for use")), 1);
    }

    void addedPlainFieldReadsItsDefault()
    {
        auto v1 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {
                gadgetTable([](TestTable &t) { t.field(QStringLiteral("name"), DbType::text); })});
        // The row is stored before the column exists; reading it later shows what old rows get for
        // a new field.
        QVERIFY(await(restart(v1).insert(RowMap({QStringLiteral("name")}, {QStringLiteral("old")}))));

        NorvaneLogCapture log;
        auto v2 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {gadgetTable([](TestTable &t) {
                // The field name is unchanged and stock is new, so one column has to be added and
                // nothing rebuilt.
                t.field(QStringLiteral("name"), DbType::text)
                    .field(QStringLiteral("stock"), DbType::integer, 5);
            })});
        const RowList rows = await(restart(v2).toList(QueryParams()));
        QCOMPARE(rows.size(), 1);
        // The statement below writes the default as '5', in quotes. The integer type of the column
        // turns it into the number 5, which SQLite returns for rows stored before the column was
        // added.
        QCOMPARE(rows.first().value(QStringLiteral("stock")).toLongLong(), 5);
        QCOMPARE(
            log.count(QStringLiteral(
                "NORVANE: alterTableQuery => [ALTER TABLE gadget ADD COLUMN stock integer DEFAULT '5']")),
            1);
        QCOMPARE(log.count(QStringLiteral(
                     "NORVANE: Table named [gadget] was initialized successfully (Added new columns)")),
            1);
    }

    void addedRelationshipFieldGetsAnAscendingIndex()
    {
        auto v1 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {ownerTable(),
                gadgetTable([](TestTable &t) { t.field(QStringLiteral("name"), DbType::text); })});
        // The result does not matter. The request makes the first run open the file and create its
        // tables, which restart() alone does not do.
        await(restart(v1).toList(QueryParams()));

        // The same object is listed in the model and given to the relationship as its parent.
        auto owner = ownerTable();
        auto v2 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {owner, gadgetTable([&](TestTable &t) {
                                                          t.field(QStringLiteral("name"), DbType::text)
                                                              .relationship(QStringLiteral("ownerId"), owner);
                                                      })});
        const auto db = restart(v2);
        const RowList index = await(db.execDataTable(
            QStringLiteral("SELECT tbl_name, sql FROM sqlite_master WHERE name = 'IDXOwnerownerId'")));
        // The index is found by its own name but belongs to the table holding the reference,
        // gadget, and not to owner.
        QCOMPARE(index.size(), 1);
        QCOMPARE(index.first().value(QStringLiteral("tbl_name")).toString(), QStringLiteral("gadget"));
        QVERIFY(index.first().value(QStringLiteral("sql")).toString().endsWith(QStringLiteral(" ASC)")));
        // No owner has been stored, yet a row referring to owner 1 is accepted: the new column
        // brings an index, not a check that the parent exists.
        QVERIFY(await(db.insert(
            RowMap({QStringLiteral("name"), QStringLiteral("ownerId")}, {QStringLiteral("x"), 1}))));
    }

    void changedTypeRebuildsTheTable()
    {
        auto owner = ownerTable();
        auto v1 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {owner, gadgetTable([&](TestTable &t) {
                                                          t.field(QStringLiteral("price"), DbType::real)
                                                              .field(QStringLiteral("name"), DbType::text)
                                                              .relationship(QStringLiteral("ownerId"), owner);
                                                      })});
        const auto first = restart(v1);
        // Gives every column a value, so that the rebuild can be checked for each of them. Owner 7
        // does not exist, and the reference must survive the copying all the same.
        QVERIFY(await(
            first.insert(RowMap({QStringLiteral("price"), QStringLiteral("name"), QStringLiteral("ownerId")},
                {2.5, QStringLiteral("one"), 7}))));
        // Leaves ownerId out, so the rebuild also meets a row without a reference.
        QVERIFY(await(first.insert(
            RowMap({QStringLiteral("price"), QStringLiteral("name")}, {4.0, QStringLiteral("two")}))));

        // Starts after the first run's work, so the one expected line about a changed type can
        // only come from the second.
        NorvaneLogCapture log;
        auto owner2 = ownerTable();
        auto v2 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {owner2, gadgetTable([&](TestTable &t) {
                                                          // Only the type of price differs from the first
                                                          // model. SQLite cannot change the type of an
                                                          // existing column in place, so the table has to be
                                                          // made anew and its rows copied.
                                                          t.field(QStringLiteral("price"), DbType::text)
                                                              .field(QStringLiteral("name"), DbType::text)
                                                              .relationship(
                                                                  QStringLiteral("ownerId"), owner2);
                                                      })});
        const auto db = restart(v2);
        const RowList rows = await(
            db.execDataTable(QStringLiteral("SELECT id, price, name, ownerId FROM gadget ORDER BY id")));
        QCOMPARE(rows.size(), 2);
        // The rows keep their ids, so references to them from elsewhere stay valid.
        QCOMPARE(rows.at(0).value(QStringLiteral("id")).toLongLong(), 1);
        QCOMPARE(rows.at(0).value(QStringLiteral("name")).toString(), QStringLiteral("one"));
        // The real number 2.5 has become the text 2.5 under the new column type.
        QCOMPARE(rows.at(0).value(QStringLiteral("price")).toString(), QStringLiteral("2.5"));
        QCOMPARE(rows.at(0).value(QStringLiteral("ownerId")).toLongLong(), 7);
        QCOMPARE(rows.at(1).value(QStringLiteral("name")).toString(), QStringLiteral("two"));
        QCOMPARE(log.count(QStringLiteral(
                     "NORVANE COLUMN TYPE HAS CHANGED: The new type of the column "
                     "[price(DbType.text)] applied to the existing column [price(DbType.real)] on "
                     "the table (gadget)")),
            1);
        // Sorted by type, so the index is row 0 and the table row 1 in the checks that follow.
        const RowList objects = await(db.execDataTable(QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = 'gadget' ORDER BY type")));
        QCOMPARE(column(objects, QStringLiteral("type")),
            (QStringList {QStringLiteral("index"), QStringLiteral("table")}));
        // Dropping a table drops its indexes with it, so this one has to be created again after
        // the rebuild.
        QCOMPARE(objects.at(0).value(QStringLiteral("name")).toString(), QStringLiteral("IDXOwnerownerId"));
        // A rebuilt table keeps the column and its index but has no foreign key clause, unlike a
        // table created from the model in the first place.
        QVERIFY(
            !objects.at(1).value(QStringLiteral("sql")).toString().contains(QStringLiteral("FOREIGN KEY")));
        const RowList old = await(
            db.execDataTable(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE '%old%'")));
        // Nothing with "old" in its name may remain once the rebuild is done.
        QVERIFY(old.isEmpty());
    }

    void missingSoftDeleteColumnComesFirst()
    {
        auto v1 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {
                gadgetTable([](TestTable &t) { t.field(QStringLiteral("name"), DbType::text); }, false)});
        // The first model switches soft deletion off, so this row is stored in a table that has no
        // isDeleted column.
        QVERIFY(await(restart(v1).insert(RowMap({QStringLiteral("name")}, {QStringLiteral("old")}))));

        NorvaneLogCapture log;
        auto v2 = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {gadgetTable([](TestTable &t) {
                t.field(QStringLiteral("name"), DbType::text).field(QStringLiteral("note"), DbType::text);
            })});
        const RowList rows = await(restart(v2).toList(QueryParams()));
        // The added column is NOT NULL with default 0, so the old row counts as not deleted and
        // toList still returns it.
        QCOMPARE(rows.first().value(QStringLiteral("isDeleted")), QVariant(qlonglong(0)));
        // Two columns are missing, and one log line lists both statements. The soft delete column
        // comes first here, although a newly created table has it after the declared fields.
        QCOMPARE(log.count(QStringLiteral(
                     "NORVANE: alterTableQuery => [ALTER TABLE gadget ADD COLUMN isDeleted numeric "
                     "NOT NULL DEFAULT 0, ALTER TABLE gadget ADD COLUMN note text]")),
            1);
    }

    void columnNamesMatchWithoutCase()
    {
        // A model without tables leaves gadget alone, so the test can create it with its own
        // statement.
        auto plain = std::make_shared<TestModel>(
            QStringLiteral("gadgets.db"), QList<std::shared_ptr<NorvaneTableBase>> {});
        await(restart(plain).execSQL(QStringLiteral("CREATE TABLE gadget (id integer primary key, NAME TEXT, "
                                                    "IsDeleted numeric NOT NULL DEFAULT 0)")));

        // NAME and IsDeleted stand in the file where the model says name and isDeleted. SQLite
        // treats such names as the same, so an attempt to add them would fail as a duplicate
        // column.
        NorvaneLogCapture log;
        auto model = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {
                gadgetTable([](TestTable &t) { t.field(QStringLiteral("name"), DbType::text); })});
        await(restart(model).toList(QueryParams()));
        QCOMPARE(log.count(QStringLiteral(
                     "NORVANE: Table named [gadget] was initialized successfully (No added new columns)")),
            1);
    }

    void keyColumnOtherThanIdFailsTheFirstRequest()
    {
        auto plain = std::make_shared<TestModel>(
            QStringLiteral("gadgets.db"), QList<std::shared_ptr<NorvaneTableBase>> {});
        // The key column is called code, while every TestTable expects id.
        await(
            restart(plain).execSQL(QStringLiteral("CREATE TABLE gadget (code text primary key, name text)")));

        ScopedRecordingSink sink;
        auto model = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {
                gadgetTable([](TestTable &t) { t.field(QStringLiteral("name"), DbType::text); })});
        const auto db = restart(model);
        // The mismatch is found while the first request initialises the database, so a plain read
        // is enough to bring out the error.
        try {
            await(db.toList(QueryParams()));
            QFAIL("the first request must fail");
        } catch (const DbError &e) {
            QCOMPARE(e.message(),
                QStringLiteral("NORVANE: DATABASE INITIALIZE ERROR The primary key name 'code' for "
                               "table named [gadget] must be in [id]"));
        }
        // The failure is reported to the sink as well as thrown to the caller, and just once.
        QCOMPARE(sink->events().size(), 1);
        // The connection stays: later requests do not initialise again.
        NorvaneLogCapture log;
        QCOMPARE(await(db.execDataTable(QStringLiteral("SELECT count(*) FROM gadget"))).size(), 1);
        QVERIFY(log.lines().isEmpty());
    }

    void failedCreationIsReportedAndLaterTablesRefuse()
    {
        // An index named "beta" makes the creation of the table "beta" fail.
        auto plain = std::make_shared<TestModel>(
            QStringLiteral("gadgets.db"), QList<std::shared_ptr<NorvaneTableBase>> {});
        const auto raw = restart(plain);
        // Any table will do here; it is needed only to carry the index called beta.
        await(raw.execSQL(QStringLiteral("CREATE TABLE other (id integer primary key, x text)")));
        await(raw.execSQL(QStringLiteral("CREATE INDEX beta ON other (x)")));

        NorvaneLogCapture log;
        ScopedRecordingSink sink;
        // Returns the base type, because the model's list holds base pointers. Each table gets its
        // own name and the single column x.
        auto make = [](const QString &name) {
            auto t = std::make_shared<TestTable>(name);
            t->field(QStringLiteral("x"), DbType::text).finish();
            return std::static_pointer_cast<NorvaneTableBase>(t);
        };
        auto model = std::make_shared<TestModel>(QStringLiteral("gadgets.db"),
            QList<std::shared_ptr<NorvaneTableBase>> {
                make(QStringLiteral("alpha")), make(QStringLiteral("beta")), make(QStringLiteral("gamma"))});
        // Ends the run that prepared the file. The three providers share one model, and the first
        // request among them initialises all of its tables.
        NorvaneConnectionRegistry::instance().closeAll();
        const NorvaneProvider alpha(model, QStringLiteral("alpha"));
        const NorvaneProvider beta(model, QStringLiteral("beta"));
        const NorvaneProvider gamma(model, QStringLiteral("gamma"));

        // alpha comes before beta in the model, so it has been created when beta fails, and it
        // stays usable.
        QVERIFY(await(alpha.insert(RowMap({QStringLiteral("x")}, {QStringLiteral("fine")}))));
        QCOMPARE(log.countContaining(
                     QStringLiteral("NORVANE ERROR: Table named [beta] could not create. Message: ")),
            1);
        QCOMPARE(log.countContaining(QStringLiteral("The database is ready for use")), 0);
        // Initialisation stops at the first table that cannot be created. gamma comes after beta
        // and is not even mentioned in the log.
        QCOMPARE(log.countContaining(QStringLiteral("[gamma]")), 0);
        QCOMPARE(sink->events().size(), 1);
        QCOMPARE(sink->events().first().type, QStringLiteral("DatabaseInitializationError"));

        // Asks the file itself, so gamma is known to be absent and not merely unlogged.
        const RowList gammaExists = await(
            alpha.execDataTable(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'gamma'")));
        QVERIFY(gammaExists.isEmpty());

        // Both tables refuse, whether creation failed or was not attempted. How the refusal
        // reaches the caller depends on the call: a read throws, an insert returns no id, and
        // updateBatch returns a failed result with a message.
        for (const NorvaneProvider *refused : {&beta, &gamma}) {
            try {
                await(refused->toList(QueryParams()));
                QFAIL("a read of a table that was not created must fail");
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("is not available")), qPrintable(e.message()));
            }
            QVERIFY(!await(refused->insert(RowMap({QStringLiteral("x")}, {QStringLiteral("lost")}))));
            QueryParams all;
            const BoolResult update
                = await(refused->updateBatch(all, RowMap({QStringLiteral("x")}, {QStringLiteral("y")})));
            QVERIFY(!update.success);
            QVERIFY(update.errorMessage.contains(QStringLiteral("is not available")));
        }
    }

    void openingFailureIsRetriedByTheNextRequest()
    {
        // Creates the file under the default password, so that the key set next is the wrong one.
        await(appDatabase().execDataTable(QStringLiteral("SELECT 1")));
        NorvaneConnectionRegistry::instance().closeAll();
        RuntimeSettings::set(MyDbModel::passwordSetting(), QStringLiteral("wrong"));
        const auto db = appDatabase();
        // An opening that failed is not kept. This differs from a failed initialisation, after
        // which the connection stays and later requests use it as it is.
        QVERIFY_THROWS_EXCEPTION(DbError, await(db.execDataTable(QStringLiteral("SELECT 1"))));
        RuntimeSettings::remove(MyDbModel::passwordSetting());
        // The provider is the one that failed before. It succeeds now because the next opening
        // uses the password as it is then. The result has one row, the count itself.
        QCOMPARE(await(db.execDataTable(QStringLiteral("SELECT count(*) FROM shift"))).size(), 1);
    }

    void execSqlListIsAllOrNothing()
    {
        NorvaneLogCapture log;
        const auto db = appDatabase();
        // The first two statements are valid and the third names a table that does not exist, so
        // the failure comes when there is already work to undo.
        const BoolCommitResult result
            = await(db.execSQLList(QStringList {QStringLiteral("INSERT INTO shift (uuid) VALUES ('a')"),
                QStringLiteral("INSERT INTO shift (uuid) VALUES ('b')"),
                QStringLiteral("INSERT INTO missing_table (x) VALUES (1)")}));
        QVERIFY(!result.success);
        QVERIFY(result.errorMessage.contains(QStringLiteral("no such table")));
        // Both inserts must be gone, although each of them succeeded on its own.
        QCOMPARE(await(db.execDataTable(QStringLiteral("SELECT * FROM shift"))).size(), 0);
        QCOMPARE(log.count(QStringLiteral("NORVANE ERROR while run execSQLList:") + result.toString()), 1);
        // The failed list must not leave a batch open, or later statements would be collected
        // instead of executed.
        QVERIFY(!db.hasOpenBatch());

        // Works only if the failure above also ended its transaction.
        const BoolCommitResult fine
            = await(db.execSQLList(QStringList {QStringLiteral("INSERT INTO shift (uuid) VALUES ('a')")}));
        QVERIFY(fine.success);
        // No message accompanies a successful list, so toString() gives its general text.
        QCOMPARE(fine.toString(), QStringLiteral("Result: OK! Successful"));
    }

    void deleteWithPageSizeIsRefused()
    {
        NorvaneLogCapture log;
        const NorvaneProvider shifts(std::make_shared<MyDbModel>(), QStringLiteral("shift"));
        QVERIFY(await(shifts.insert(RowMap({QStringLiteral("uuid")}, {QStringLiteral("a")}))));
        QueryParams params;
        // Any page size makes the request a paged one, which delete_ refuses outright instead of
        // deleting just the first page.
        params.pageSize = 1;
        const BoolResult result = await(shifts.delete_(params));
        QVERIFY(!result.success);
        QCOMPARE(result.errorMessage,
            QStringLiteral("You can not use top() or page() function with delete() method"));
        QCOMPARE(log.count(QStringLiteral("NORVANE ERROR WHEN DELETE RECORDS: You can not use top() or "
                                          "page() function with delete() method")),
            1);
        // The refused call must have deleted nothing.
        QCOMPARE(await(shifts.toList(QueryParams())).size(), 1);

        // Parameters without a condition select all rows, here the one. The message uses the same
        // wording for any number, hence "1 items".
        const BoolResult removed = await(shifts.delete_(QueryParams()));
        QVERIFY(removed.success);
        QCOMPARE(removed.successMessage, QStringLiteral("1 items deleted"));
    }

    void batchCollectsChangesButNotInserts()
    {
        const NorvaneProvider shifts(std::make_shared<MyDbModel>(), QStringLiteral("shift"));
        // Committing without an open batch gives nullopt, which is not the same as an empty list
        // of results.
        QCOMPARE(await(shifts.batchCommit()), std::optional<QVariantList>());
        // The return value tells whether a batch was already open: false for the call that opens
        // it, true for the repeated one.
        QCOMPARE(await(shifts.batchStart()), false);
        QCOMPARE(await(shifts.batchStart()), true);

        // An insert runs at once even inside a batch, because its caller needs the new id. The
        // read that follows already sees the row.
        const std::optional<qint64> id
            = await(shifts.insert(RowMap({QStringLiteral("uuid")}, {QStringLiteral("a")})));
        QVERIFY(id);
        QCOMPARE(await(shifts.toList(QueryParams())).size(), 1);

        QueryParams byId;
        byId.where = QStringLiteral("id=?");
        byId.whereArgs = {*id};
        // From here four changes are queued: this update, a raw statement, an update by row and a
        // delete. Each answers that it was added, not how many rows it changed.
        const BoolResult update
            = await(shifts.updateBatch(byId, RowMap({QStringLiteral("token")}, {QStringLiteral("t")})));
        QCOMPARE(update.successMessage, QStringLiteral("added to batch that item(s) will be updated"));
        const BoolResult exec = await(shifts.execSQL(QStringLiteral("UPDATE shift SET user_id = 9")));
        QCOMPARE(exec.successMessage, QStringLiteral("sql command added to batch successfully"));
        const auto rowUpdate = await(shifts.update(
            RowMap({QStringLiteral("id"), QStringLiteral("uuid")}, {*id, QStringLiteral("b")})));
        // The number of changed rows is not known before the commit, so a queued row update
        // reports 0. Outside a batch, 0 means that no row matched.
        QCOMPARE(rowUpdate, std::optional<int>(0));
        const BoolResult remove = await(shifts.delete_(byId));
        QCOMPARE(remove.successMessage, QStringLiteral("added to batch that item will be deleted"));
        // Nothing applied yet.
        QCOMPARE(await(shifts.getById({*id})).first().value(QStringLiteral("token")), QVariant());

        // Applies the changes in the order they were queued. The delete comes last, so the updates
        // before it still find the row.
        const auto results = await(shifts.batchCommit());
        QVERIFY(results);
        QCOMPARE(results->size(), 4);
        // One result for each queued change, in the same order: the update changed 1 row, the raw
        // statement gives a null value, and the delete affected 1 row.
        QCOMPARE(results->at(0), QVariant(1));
        QCOMPARE(results->at(1), QVariant());
        QCOMPARE(results->at(3), QVariant(1));
        // The commit closes the batch, so the statement below is executed directly and says so in
        // its message.
        QVERIFY(!shifts.hasOpenBatch());
        QVERIFY(await(shifts.toList(QueryParams())).isEmpty());
        const BoolResult direct = await(shifts.execSQL(QStringLiteral("UPDATE shift SET user_id = 1")));
        QCOMPARE(direct.successMessage, QStringLiteral("sql command executed successfully"));
    }

    void updateCountsChangedRows()
    {
        const NorvaneProvider shifts(std::make_shared<MyDbModel>(), QStringLiteral("shift"));
        const auto id = await(shifts.insert(RowMap({QStringLiteral("uuid")}, {QStringLiteral("a")})));
        // The row is found through the id in the map; the other entries are the values to set.
        QCOMPARE(await(shifts.update(
                     RowMap({QStringLiteral("id"), QStringLiteral("uuid")}, {*id, QStringLiteral("b")}))),
            std::optional<int>(1));
        // An id that does not exist is no error: the statement runs and changes 0 rows.
        QCOMPARE(await(shifts.update(RowMap(
                     {QStringLiteral("id"), QStringLiteral("uuid")}, {*id + 100, QStringLiteral("b")}))),
            std::optional<int>(0));
        // An unknown column makes the statement fail, which gives nullopt. Callers can so tell a
        // failure from an update that matched nothing.
        QCOMPARE(
            await(shifts.update(RowMap({QStringLiteral("id"), QStringLiteral("no_such_column")}, {*id, 1}))),
            std::optional<int>());
        QCOMPARE(await(shifts.getById({*id})).first().value(QStringLiteral("uuid")).toString(),
            QStringLiteral("b"));
        // A column name that is not an identifier never reaches SQL.
        QVERIFY(!await(shifts.insert(RowMap({QStringLiteral("uuid) VALUES ('x'); --")}, {1}))));
    }

    void requestsCompleteInTheOrderIssued()
    {
        const NorvaneProvider shifts(std::make_shared<MyDbModel>(), QStringLiteral("shift"));
        // Held by shared pointers because the coroutines below keep using the lists after they
        // have been suspended.
        auto finished = std::make_shared<QList<int>>();
        auto ids = std::make_shared<QList<qint64>>();
        // Captures nothing and takes its arguments by value. A coroutine keeps its parameters in
        // its own frame, so they remain valid after it suspends, while a reference to the loop
        // variable would not.
        auto run = [](NorvaneProvider db, int index, std::shared_ptr<QList<int>> done,
                       std::shared_ptr<QList<qint64>> newIds) -> QCoro::Task<void> {
            // Two inserts and then a read, over and over: indexes 2, 5, 8 and so on read the
            // table, the others add a row.
            if (index % 3 == 2) {
                const RowList rows = co_await db.toList(QueryParams());
                // A read records its row count as a negative number, so it cannot be confused with
                // the positive id of an insert in the same list.
                newIds->append(-rows.size());
            } else {
                RowMap values;
                values.insert(QStringLiteral("user_id"), index);
                const auto id = co_await db.insert(values);
                // A failed insert records 0, which matches no expected id, since those start at 1.
                newIds->append(id.value_or(0));
            }
            done->append(index);
        };
        // A QCoro task starts running when it is created, so the loop issues the requests in index
        // order without waiting for any. The vector keeps the tasks until they are done.
        std::vector<QCoro::Task<void>> tasks;
        for (int i = 0; i < 200; ++i) {
            tasks.push_back(run(shifts, i, finished, ids));
        }
        // Waits for the last completion. The order in which the requests finished is then compared
        // with the order in which they were issued.
        QVERIFY(TestWait::waitUntil([&] { return finished->size() == 200; }));
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(finished->at(i), i);
        }
        // Each read saw exactly the inserts issued before it.
        qint64 inserted = 0;
        // In a new file the ids count up from 1. Indexes 0 and 1 give ids 1 and 2, the read at
        // index 2 gives -2, indexes 3 and 4 give 3 and 4, and the read at 5 gives -4.
        for (int i = 0; i < 200; ++i) {
            if (i % 3 == 2) {
                QCOMPARE(ids->at(i), -inserted);
            } else {
                ++inserted;
                QCOMPARE(ids->at(i), inserted);
            }
        }
    }

    void interfaceStaysResponsiveDuringALongBatch()
    {
        const auto db = appDatabase();
        // Opens the database and creates its tables beforehand, so that the time measured below is
        // that of the batch alone.
        await(db.execDataTable(QStringLiteral("SELECT 1")));
        int ticks = 0;
        QTimer timer;
        // The timer lives on the test's thread and can only fire while that thread's event loop
        // runs, so its ticks show whether the interface would have stayed alive.
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start(5);
        QElapsedTimer clock;
        clock.start();
        // A single statement that generates and inserts 300000 rows, so the database is busy in
        // one stretch with no pause between statements.
        const BoolCommitResult result = await(db.execSQLList(
            QStringList {QStringLiteral("INSERT INTO shift (uuid) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                                        "SELECT x + 1 FROM n WHERE x < 300000) "
                                        "SELECT 'shift-' || x FROM n")}));
        const qint64 elapsed = clock.elapsed();
        timer.stop();
        QVERIFY(result.success);
        // A batch that ended sooner would leave too few intervals for a verdict. The next check
        // asks for a quarter of the ticks a 5 ms timer could deliver: 400 ms allow 80, so 20 are
        // enough, which leaves room for a slow machine.
        QVERIFY2(elapsed > 50, qPrintable(QString::number(elapsed)));
        // The timer kept firing while the worker was busy.
        QVERIFY2(ticks >= elapsed / 5 / 4,
            qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    }

    void firstUseIsSerialised()
    {
        NorvaneLogCapture log;
        auto model = std::make_shared<MyDbModel>();
        std::vector<QCoro::Task<RowList>> tasks;
        for (const QString &table : modelTables) {
            // Starts one read for each table without waiting, so all of them are issued before the
            // database has finished opening.
            tasks.push_back(NorvaneProvider(model, table).toList(QueryParams()));
        }
        // Each read must succeed and find an empty table, whichever of the requests did the
        // creating.
        for (auto &task : tasks) {
            QCOMPARE(await(std::move(task)).size(), 0);
        }
        // Although 17 requests met an unopened database, it is created once, each table is created
        // once, and no creation fails because another request was faster.
        QCOMPARE(log.countContaining(QStringLiteral("created successfully")), 1);
        QCOMPARE(log.countContaining(QStringLiteral("(created table)")), 17);
        QCOMPARE(log.countContaining(QStringLiteral("could not create")), 0);
        QCOMPARE(log.count(QStringLiteral("NORVANE: The database is ready for use")), 1);
    }

    void resultTexts()
    {
        // A result that nobody filled in counts as a failure and has a general text; a message,
        // where there is one, takes its place.
        QCOMPARE(BoolResult().toString(), QStringLiteral("Result: ERROR!"));
        QCOMPARE(BoolResult::failed(QStringLiteral("bad")).toString(), QStringLiteral("bad"));
        // An empty success message falls back to the general text, so the caller does not end up
        // with an empty line.
        QCOMPARE(BoolResult::ok(QString()).toString(), QStringLiteral("Result: OK! Successful"));
        QCOMPARE(
            BoolResult::ok(QStringLiteral("2 items deleted")).toString(), QStringLiteral("2 items deleted"));
        BoolCommitResult commit;
        QCOMPARE(commit.toString(), QStringLiteral("Result: ERROR!"));
        commit.errorMessage = QStringLiteral("failed");
        QCOMPARE(commit.toString(), QStringLiteral("failed"));
        // The error message is still set at this point, and success takes precedence over it.
        commit.success = true;
        QCOMPARE(commit.toString(), QStringLiteral("Result: OK! Successful"));
    }
};

// Provides a QCoreApplication without a graphical interface; the timers and awaited requests need
// its event loop.
QTEST_GUILESS_MAIN(TestOrmEngine)
#include "tst_orm_engine.moc"
