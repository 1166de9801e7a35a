/*
 * Pins the exact SQL text, names and log lines that the table definitions and schema checks
 * produce. The test bodies compare returned strings and values and run no SQL themselves, so a
 * change of one space or of column order in a generated statement fails here. Two kinds of
 * definition go in: the shared tables of the real model, and small SampleTable objects put
 * together by a test. For the schema checks, a list of TableField values plays the part of the
 * columns found in a database, and LogCapture gathers what is logged meanwhile.
 */
#include "data/models/my_db_model.h"
#include "data/models/restaurant_order.h"
#include "data/models/table_restaurant_order.h"
#include "data/models/table_restaurant_order_item_supplementary_option.h"
#include "data/models/table_restaurant_order_kitchen_operation.h"
#include "data/models/table_restaurant_order_payment.h"
#include "data/models/table_shift.h"
#include "data/models/table_withdrawal.h"
#include "orm/norvane_field_relationship_base.h"
#include "orm/norvane_log.h"
#include "orm/schema_statements.h"
#include "orm/table_field.h"

#include <QTest>

// Makes the enumeration known to Qt's metatype system, so that the rows of
// parseDeclaredTypes_data() can carry DbType values. The macro specialises a Qt template and
// therefore has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(DbType)

namespace {
// A definition assembled by a test.
class SampleTable : public NorvaneTableBase
{
public:
    // Sets the base members directly and leaves init() to the test, because columnCheck_data() has
    // to add its fields first and initLogLine() sets modelName first. The using-declarations below
    // make addField and addRelationship callable from the tests.
    explicit SampleTable(const QString &name, bool softDelete = true)
    {
        tableName = name;
        primaryKeyName = QStringLiteral("id");
        softDeletion = softDelete;
    }
    using NorvaneTableBase::addField;
    using NorvaneTableBase::addRelationship;
};

// Builds the column list that a database already matching the definition would report: the fields
// in definition order, then isDeleted.
QList<TableField> columnsOf(const NorvaneTableBase &table)
{
    QList<TableField> out;
    for (const auto &f : table.fields) {
        // The type goes to its SQL word and back instead of being copied. A boolean field is
        // written as numeric in the table, so a plain copy would hide whether the schema check
        // accepts the type that is read back.
        out.append(TableField(f->fieldName, parseDbType(dbTypeSqlWord(f->dbType))));
    }
    // The soft-deletion column comes from a flag and is not among the fields. Without this entry
    // the check would find it missing and ask for an ALTER TABLE, as the first case of
    // columnCheck_data() shows.
    if (table.softDeletion) {
        out.append(TableField(QStringLiteral("isDeleted"), DbType::numeric));
    }
    return out;
}

// Collects log lines for as long as it is in scope. Do not nest two of them: the destructor
// installs an empty listener and does not bring back an earlier one.
class LogCapture
{
public:
    LogCapture()
    {
        // The listener holds a pointer to this object, so a capture must stay where it was
        // created; a copy would not receive the lines.
        NorvaneLog::setListener([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { NorvaneLog::setListener({}); }
    QStringList lines;
};
} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. For the create statements, column texts and column check, the rows hold
// finished results: the code under test runs in the _data slot and the paired slot only compares.
class TestOrmSchema : public QObject
{
    Q_OBJECT

private slots:
    void withdrawalCreateStatement()
    {
        // Default values differ by type: the real columns quote theirs ('0') while sent_to_server
        // has a bare 0. The isDeleted column follows the declared ones, and the foreign key clause
        // closes the statement.
        QCOMPARE(TableWithdrawal::shared()->_createTableSQL(),
            QStringLiteral(
                "Create table withdrawal (id integer primary key, shiftId integer, expenditure_id "
                "integer, reason text, notes text, amount real DEFAULT '0', sent_to_server numeric "
                "DEFAULT 0, payment_id integer, vat_rate real DEFAULT '0', isDeleted numeric NOT NULL "
                "DEFAULT 0, FOREIGN KEY(shiftId) REFERENCES shift(id) ON DELETE CASCADE)"));
        // Same columns as above, with only the FOREIGN KEY clause gone. The table rebuild in
        // changedTypeRebuildsWithIndexes() creates its new table from this text, so the two forms
        // must not drift apart in their columns.
        QCOMPARE(TableWithdrawal::shared()->createTableSQLnoForeignKeys(),
            QStringLiteral(
                "Create table withdrawal (id integer primary key, shiftId integer, expenditure_id "
                "integer, reason text, notes text, amount real DEFAULT '0', sent_to_server numeric "
                "DEFAULT 0, payment_id integer, vat_rate real DEFAULT '0', isDeleted numeric NOT NULL "
                "DEFAULT 0)"));
    }

    void otherCreateStatements_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // A table without relationships ends right after isDeleted. The two drawer amounts show
        // that DEFAULT is written only for a field that was given a default value:
        // start_drawer_amount has one, end_drawer_amount has none.
        QTest::newRow("shift")
            << TableShift::shared()->_createTableSQL()
            << QStringLiteral("Create table shift (id integer primary key, status_index integer, server_id "
                              "text, server_shift_number text, uuid text, start_at datetimeUtc, ended_at "
                              "datetimeUtc, token text, user_id integer, membership_number text, branch_id "
                              "integer, start_drawer_amount real DEFAULT '0', end_drawer_amount real, "
                              "isDeleted numeric NOT NULL DEFAULT 0)");
        QTest::newRow("add-on")
            << TableRestaurantOrderItemSupplementaryOption::shared()->_createTableSQL()
            << QStringLiteral("Create table restaurantOrderItemSupplementaryOption (id integer primary key, "
                              "restaurantOrderItemId integer, supplementary_option_id integer, "
                              "product_supplementary_id integer DEFAULT '0', quantity integer DEFAULT '1', "
                              "price real, tax_value real DEFAULT '0', tobacco_tax_value real DEFAULT '0', "
                              "isDeleted numeric NOT NULL DEFAULT 0, FOREIGN KEY(restaurantOrderItemId) "
                              "REFERENCES restaurantOrderItem(id) ON DELETE CASCADE)");
        // A relationship column keeps its declared place: restaurantOrderId comes last before
        // isDeleted here, while shiftId opens the declared columns of withdrawal.
        QTest::newRow("kitchen batch")
            << TableRestaurantOrderKitchenOperation::shared()->_createTableSQL()
            << QStringLiteral(
                   "Create table restaurantOrderKitchenOperation (id integer primary key, uuid text, "
                   "sent_to_kitchen_at datetimeUtc, is_printed numeric DEFAULT 0, restaurantOrderId "
                   "integer, isDeleted numeric NOT NULL DEFAULT 0, FOREIGN KEY(restaurantOrderId) "
                   "REFERENCES restaurantOrder(id) ON DELETE CASCADE)");
    }
    void otherCreateStatements()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Compares the model's table list by position, so adding, removing or moving a table in the
    // model means changing the list below in the same way.
    void modelOrderAndNames()
    {
        const QStringList expected {QStringLiteral("shift"), QStringLiteral("withdrawal"),
            QStringLiteral("restaurantOrder"), QStringLiteral("restaurantOrderItem"),
            QStringLiteral("restaurantOrderItemSupplementaryOption"),
            QStringLiteral("restaurantOrderPayment"), QStringLiteral("restaurantOrderPaymentOutSideSource"),
            QStringLiteral("restaurantOrderCoupon"), QStringLiteral("restaurantOrderReturn"),
            QStringLiteral("restaurantOrderItemReturn"), QStringLiteral("restaurantOrderKitchenOperation"),
            QStringLiteral("drawerRecord"), QStringLiteral("orderInsurance"),
            QStringLiteral("orderInsuranceItem"), QStringLiteral("orderInsuranceRefund"),
            QStringLiteral("nearPayPayment"), QStringLiteral("apiReportRecord")};
        const auto tables = MyDbModel().tables();
        // The sizes are compared first because a failed QCOMPARE leaves the function; the loop can
        // then index both lists with the same i without running past the end.
        QCOMPARE(tables.size(), expected.size());
        for (qsizetype i = 0; i < tables.size(); ++i) {
            QCOMPARE(tables.at(i)->tableName, expected.at(i));
            QCOMPARE(tables.at(i)->modelName, toCamelCase(expected.at(i)));
            QCOMPARE(tables.at(i)->primaryKeyNames, QStringList {QStringLiteral("id")});
            QVERIFY(tables.at(i)->softDeletion);
            QCOMPARE(tables.at(i)->primaryKeyType, PrimaryKeyType::integer_auto_incremental);
        }
        // The same shared instance for every model object.
        QCOMPARE(MyDbModel().tables().first().get(), tables.first().get());
        QCOMPARE(MyDbModel().databaseName(), QStringLiteral("tavrix_version_9.db"));
        QCOMPARE(MyDbModel().version(), std::optional<int>(2));
        // Relationship types: a referenced table and a referencing table are one-to-many.
        QCOMPARE(TableShift::shared()->relationType, std::optional<RelationType>(RelationType::ONE_TO_MANY));
        // The relationship column is an integer, like the primary key of the shift table that it
        // points to.
        QCOMPARE(TableRestaurantOrder::shared()->field(u"shiftId")->dbType, DbType::integer);
    }

    // With no given name, the model name is the singular of the table name with a capital first
    // letter. The longer endings have to be tried before the plain "s": cutting just one letter
    // would turn "categories" into "Categorie" and "addresses" into "Addresse".
    void modelNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        QTest::newRow("from table") << QString() << QStringLiteral("restaurantOrder")
                                    << QStringLiteral("RestaurantOrder");
        QTest::newRow("ies") << QString() << QStringLiteral("categories") << QStringLiteral("Category");
        QTest::newRow("ses") << QString() << QStringLiteral("addresses") << QStringLiteral("Address");
        QTest::newRow("oes") << QString() << QStringLiteral("potatoes") << QStringLiteral("Potato");
        QTest::newRow("s") << QString() << QStringLiteral("items") << QStringLiteral("Item");
        // A given name wins over the table name and only gets its capital letter: "thing" with
        // table "items" gives "Thing", not "Item".
        QTest::newRow("given") << QStringLiteral("thing") << QStringLiteral("items")
                               << QStringLiteral("Thing");
        // The shortest name there is: nothing remains after the first letter, and the capital
        // alone must come back.
        QTest::newRow("one letter") << QStringLiteral("x") << QString() << QStringLiteral("X");
    }
    void modelNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, table);
        QFETCH(QString, expected);
        QCOMPARE(toModelName(given, table), expected);
    }

    // Declared types are free text in SQLite, so the parser has to cope with any case, with sizes
    // in parentheses and with words that contain one another, such as date, datetime and
    // datetimeUtc. What it does not know becomes unknown, the empty text included.
    void parseDeclaredTypes_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<DbType>("expected");
        QTest::newRow("empty") << QString() << DbType::unknown;
        QTest::newRow("integer") << QStringLiteral("integer") << DbType::integer;
        QTest::newRow("INT") << QStringLiteral("INT") << DbType::integer;
        QTest::newRow("bigint") << QStringLiteral("BIGINT") << DbType::integer;
        QTest::newRow("varchar") << QStringLiteral("VARCHAR(20)") << DbType::text;
        QTest::newRow("clob") << QStringLiteral("CLOB") << DbType::text;
        QTest::newRow("text") << QStringLiteral("text") << DbType::text;
        QTest::newRow("blob") << QStringLiteral("blob") << DbType::blob;
        QTest::newRow("real") << QStringLiteral("real") << DbType::real;
        QTest::newRow("double") << QStringLiteral("DOUBLE") << DbType::real;
        // The parenthesis decides: numeric(10,2) is read as real, while plain numeric two rows
        // below stays numeric. A parser that cut every type at the parenthesis before looking at
        // it would lose this difference.
        QTest::newRow("numeric(") << QStringLiteral("numeric(10,2)") << DbType::real;
        QTest::newRow("decimal") << QStringLiteral("decimal") << DbType::numeric;
        QTest::newRow("numeric") << QStringLiteral("numeric") << DbType::numeric;
        QTest::newRow("boolean") << QStringLiteral("boolean") << DbType::bool_;
        QTest::newRow("datetime") << QStringLiteral("datetime") << DbType::datetime;
        QTest::newRow("date") << QStringLiteral("date") << DbType::date;
        // This word must survive with its ending, because columnsOf() sends field types through
        // their SQL word and back; read as plain datetime, it would no longer be the type the
        // field was defined with.
        QTest::newRow("datetimeUtc") << QStringLiteral("datetimeUtc") << DbType::datetimeUtc;
        QTest::newRow("unknown word") << QStringLiteral("unknown") << DbType::unknown;
        // Being part of "datetime" is not enough to count as a date type.
        QTest::newRow("time") << QStringLiteral("time") << DbType::unknown;
        QTest::newRow("string") << QStringLiteral("string") << DbType::text;
        QTest::newRow("cut at paren") << QStringLiteral("text(5)") << DbType::text;
    }
    void parseDeclaredTypes()
    {
        QFETCH(QString, declared);
        QFETCH(DbType, expected);
        QCOMPARE(parseDbType(declared), expected);
    }

    // One column definition for each rule of the text form. A default is quoted as '1' or '0' for
    // integer and real, but a boolean true becomes a bare 1 in a numeric column.
    void columnTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        NorvaneFieldBase boolTrue(QStringLiteral("was_paid"), DbType::bool_, QVariant(true));
        NorvaneFieldBase intOne(QStringLiteral("quantity"), DbType::integer, QVariant(1));
        NorvaneFieldBase realZero(QStringLiteral("amount"), DbType::real, QVariant(0.0));
        NorvaneFieldBase notNull(QStringLiteral("name"), DbType::text, std::nullopt, true);
        NorvaneFieldBase dateNow(QStringLiteral("day"), DbType::date);
        dateNow.defaultIsCurrentTime = true;
        NorvaneFieldBase momentNow(QStringLiteral("at"), DbType::datetimeUtc);
        momentNow.defaultIsCurrentTime = true;
        // The last argument makes the relationship mandatory, which shows as NOT NULL. The column
        // text says nothing of the referenced table; that belongs to the FOREIGN KEY clause at the
        // end of the create statement.
        NorvaneFieldRelationshipBase relation(QStringLiteral("shiftId"), TableShift::shared(), true);
        QTest::newRow("bool true") << boolTrue.toSqLiteFieldString()
                                   << QStringLiteral("was_paid numeric DEFAULT 1");
        QTest::newRow("integer 1") << intOne.toSqLiteFieldString()
                                   << QStringLiteral("quantity integer DEFAULT '1'");
        QTest::newRow("real 0") << realZero.toSqLiteFieldString()
                                << QStringLiteral("amount real DEFAULT '0'");
        QTest::newRow("not null") << notNull.toSqLiteFieldString() << QStringLiteral("name text NOT NULL");
        QTest::newRow("date now") << dateNow.toSqLiteFieldString()
                                  << QStringLiteral("day date DEFAULT date('now')");
        QTest::newRow("moment now") << momentNow.toSqLiteFieldString()
                                    << QStringLiteral("at datetimeUtc DEFAULT datetime('now')");
        QTest::newRow("relationship")
            << relation.toSqLiteFieldString() << QStringLiteral("shiftId integer NOT NULL");
    }
    void columnTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void enumerationTexts()
    {
        QCOMPARE(dbTypeText(DbType::integer), QStringLiteral("DbType.integer"));
        // The C++ name needs its underscore because bool is a keyword; the text form drops it.
        QCOMPARE(dbTypeText(DbType::bool_), QStringLiteral("DbType.bool"));
        QCOMPARE(dbTypeText(DbType::datetimeUtc), QStringLiteral("DbType.datetimeUtc"));
        QCOMPARE(primaryKeyTypeText(PrimaryKeyType::integer_auto_incremental),
            QStringLiteral("PrimaryKeyType.integer_auto_incremental"));
        QCOMPARE(relationTypeText(RelationType::ONE_TO_MANY), QStringLiteral("RelationType.ONE_TO_MANY"));
        QCOMPARE(objectTypeText(ObjectType::view), QStringLiteral("ObjectType.view"));
    }

    // An index name is IDX, the model name of the referenced table and the column name, joined
    // without a separator: RestaurantOrder and restaurantOrderId give
    // IDXRestaurantOrderrestaurantOrderId. Since the names carry IF NOT EXISTS, a changed naming
    // rule would add second indexes beside those already in a database.
    void indexStatementsOfPayments()
    {
        LogCapture log;
        const QStringList statements = checkTableIndexes(*TableRestaurantOrderPayment::shared());
        QCOMPARE(statements,
            (QStringList {QStringLiteral("CREATE INDEX IF NOT EXISTS IDXRestaurantOrderrestaurantOrderId ON "
                                         "restaurantOrderPayment (restaurantOrderId)"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS IDXRestaurantOrderReturnrestaurantOrderReturnId "
                               "ON restaurantOrderPayment (restaurantOrderReturnId)"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS IDXOrderInsuranceorderInsuranceId ON "
                               "restaurantOrderPayment (orderInsuranceId)"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS IDXOrderInsuranceRefundorderInsuranceRefundId "
                               "ON restaurantOrderPayment (orderInsuranceRefundId)")}));
        // One line for the whole table, with its indexed columns in the same order as the
        // statements.
        QCOMPARE(log.lines,
            QStringList {QStringLiteral("NORVANE: FOUND INDEX(ES) ON TABLE restaurantOrderPayment: "
                                        "(restaurantOrderId,restaurantOrderReturnId,orderInsuranceId,"
                                        "orderInsuranceRefundId)")});
        // Shift refers to no other table, so there is nothing to index.
        QVERIFY(checkTableIndexes(*TableShift::shared()).isEmpty());
    }

    // The check must settle: a table that already fits its definition yields no ALTER TABLE and no
    // rebuild. Running it over the whole model covers the field types in real use, and the message
    // names the table that fails.
    void unchangedTableNeedsNoStatement()
    {
        for (const auto &table : MyDbModel().tables()) {
            QVERIFY2(checkTableColumns(*table, columnsOf(*table)).isEmpty(), qPrintable(table->tableName));
        }
    }

    void columnCheck_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("expected");
        SampleTable gadget(QStringLiteral("gadget"));
        gadget.addField(QStringLiteral("name"), DbType::text);
        gadget.addField(QStringLiteral("ready"), DbType::bool_, QVariant(false));
        gadget.addField(QStringLiteral("seen_at"), DbType::datetimeUtc);
        gadget.addField(QStringLiteral("stock"), DbType::integer, QVariant(5));
        gadget.addRelationship(QStringLiteral("shiftId"), TableShift::shared());
        gadget.init();
        // Three differences that must not count as changes: NAME against name, numeric against a
        // boolean field, and datetime against a datetimeUtc field. If one did, the result would be
        // a full table rebuild instead of added columns. Missing on purpose are isDeleted, stock
        // and shiftId.
        const QList<TableField> existing {TableField(QStringLiteral("NAME"), DbType::text),
            TableField(QStringLiteral("ready"), DbType::numeric),
            TableField(QStringLiteral("seen_at"), DbType::datetime)};
        // The added isDeleted column can be NOT NULL only because it has a default: SQLite refuses
        // such a column on an existing table otherwise. The index on shiftId comes after the
        // statement that creates the column it needs.
        QTest::newRow("missing isDeleted first, added plain and relationship columns")
            << checkTableColumns(gadget, existing)
            << QStringList {
                   QStringLiteral("ALTER TABLE gadget ADD COLUMN isDeleted numeric NOT NULL DEFAULT 0"),
                   QStringLiteral("ALTER TABLE gadget ADD COLUMN stock integer DEFAULT '5'"),
                   QStringLiteral("ALTER TABLE gadget ADD COLUMN shiftId integer"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS IDXShiftshiftId ON gadget (shiftId ASC)")};
        // Supplies the three missing columns in other spellings. A comparison that minded case
        // would try to add them again, and SQLite, which ignores case in column names, would
        // reject the duplicates.
        QList<TableField> withDeleted = existing;
        withDeleted.append(TableField(QStringLiteral("ISDELETED"), DbType::numeric));
        withDeleted.append(TableField(QStringLiteral("Stock"), DbType::integer));
        withDeleted.append(TableField(QStringLiteral("shiftid"), DbType::integer));
        QTest::newRow("names matched without regard to case")
            << checkTableColumns(gadget, withDeleted) << QStringList {};
    }
    void columnCheck()
    {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, expected);
        QCOMPARE(statements, expected);
    }

    // SQLite cannot change the type of an existing column, so the table is renamed, created anew,
    // filled from the old one and the old one dropped. One changed column is enough to cause this.
    void changedTypeRebuildsWithIndexes()
    {
        LogCapture log;
        auto &withdrawal = *TableWithdrawal::shared();
        QList<TableField> existing = columnsOf(withdrawal);
        // Position 4 is amount as long as shiftId, expenditure_id, reason and notes precede it and
        // the primary key stays outside the field list. A field added before it shifts the
        // position.
        existing[4] = TableField(QStringLiteral("amount"), DbType::text); // stored as text, defined as real
        const QStringList statements = checkTableColumns(withdrawal, existing);
        // The order carries the data. Foreign keys go off first, since dropping a table with them
        // on deletes its rows and can cascade. The copy names its columns on both sides, so their
        // stored order does not matter. The index comes last: the old one keeps its name until its
        // table is dropped, and IF NOT EXISTS would skip the new one before that.
        QCOMPARE(statements,
            (QStringList {QStringLiteral("PRAGMA foreign_keys=off"),
                QStringLiteral("ALTER TABLE withdrawal RENAME TO _withdrawal_old"),
                withdrawal.createTableSQLnoForeignKeys(),
                QStringLiteral("INSERT INTO withdrawal (id, shiftId, expenditure_id, reason, notes, amount, "
                               "sent_to_server, payment_id, vat_rate,isDeleted)\n  SELECT id, shiftId, "
                               "expenditure_id, reason, notes, amount, sent_to_server, payment_id, "
                               "vat_rate,isDeleted\n  FROM _withdrawal_old"),
                QStringLiteral("DROP TABLE _withdrawal_old"), QStringLiteral("PRAGMA foreign_keys=on"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS IDXShiftshiftId ON withdrawal (shiftId)")}));
        // Looks for this line among the others, so further log output from the same call does not
        // fail the test.
        QVERIFY(log.lines.contains(QStringLiteral("NORVANE COLUMN TYPE HAS CHANGED: The new type of the "
                                                  "column [amount(DbType.real)] applied to the existing "
                                                  "column [amount(DbType.text)] on the table (withdrawal)")));
    }

    // The model name appears in the line only if it was set before init(), and as it was given:
    // "gizmo" is logged although the member ends up as "Gizmo". Without one, the name is derived
    // from the table, "widgets" giving "Widget".
    void initLogLine()
    {
        LogCapture log;
        SampleTable named(QStringLiteral("widgets"));
        named.modelName = QStringLiteral("gizmo");
        named.init();
        SampleTable plain(QStringLiteral("widgets"));
        plain.init();
        QCOMPARE(log.lines,
            (QStringList {QStringLiteral("init() -> modelname: gizmo,tableName:widgets"),
                QStringLiteral("init() -> tableName:widgets")}));
        QCOMPARE(named.modelName, QStringLiteral("Gizmo"));
        QCOMPARE(plain.modelName, QStringLiteral("Widget"));
        QCOMPARE(plain.objectType, std::optional<ObjectType>(ObjectType::table));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrmSchema)
#include "tst_orm_schema.moc"
