/*
 * Compares, character by character, the SQL text and bound values that the model query builders
 * produce, so even a changed space fails a test. Each test takes a query from a model, usually
 * chains field and criterion calls on it, then reads the outcome through buildParameters() or
 * toListPrimaryKeySQL(). Only text and arguments are inspected; no query is executed here. The
 * slots share no state, and Qt Test runs criterionTexts() once for each row that
 * criterionTexts_data() adds.
 */
#include "data/models/near_pay_payment.h"
#include "data/models/restaurant_order.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/shift.h"

#include <QTest>

class TestOrmQuery : public QObject
{
    Q_OBJECT

private slots:
    void uploadSweepWhereText()
    {
        const QueryParams params = RestaurantOrder::customerDataToUploadQuery().buildParameters();
        QCOMPARE(params.where.value_or(QString()),
            QStringLiteral(
                "ifnull(isDeleted,0)=0 AND ( is_customer_data_to_server=?  AND  is_sent_to_server=?  "
                "AND  client_phone_number IS  NOT  NULL )"));
        // Arguments follow the placeholders from left to right: 0 belongs to
        // is_customer_data_to_server and 1 to is_sent_to_server. The null check binds nothing.
        QCOMPARE(params.whereArgs, (QVariantList {QVariant(qlonglong(0)), QVariant(qlonglong(1))}));
        QCOMPARE(params.pageSize, 0);
    }

    void latestShiftQuery()
    {
        auto query = Shift::latestShiftQuery(42);
        const QueryParams params = query.buildParameters(1);
        QCOMPARE(params.where.value_or(QString()),
            QStringLiteral("ifnull(isDeleted,0)=0 AND ( server_id IS  NOT  NULL  AND  user_id=? )"));
        QCOMPARE(params.whereArgs, QVariantList {QVariant(qlonglong(42))});
        QCOMPARE(params.orderBy, QStringLiteral("id desc "));
        QCOMPARE(params.pageSize, 1);
        // A fresh query built without an argument still gives 1, so the page size comes from the
        // query itself and not just from the value passed above.
        QCOMPARE(Shift::latestShiftQuery(42).buildParameters().pageSize, 1); // top
    }

    void noCriterionAndTheDeletedRowFilter()
    {
        const QueryParams fresh = RestaurantOrder().select().buildParameters();
        QCOMPARE(fresh.where.value_or(QString()), QStringLiteral("ifnull(isDeleted,0)=0"));
        QVERIFY(fresh.whereArgs.isEmpty());
        // A record read from a row does not soft-delete: no filter at all.
        const RestaurantOrder read = RestaurantOrder::fromMap(RowMap({QStringLiteral("id")}, {1}));
        QVERIFY(!read.softDeleteMode);
        // The where text is unset here, not merely empty, which is why the other checks read it
        // through value_or(). The key query below then has no WHERE keyword.
        QVERIFY(!read.select().buildParameters().where);
        QCOMPARE(
            read.select().toListPrimaryKeySQL().sql, QStringLiteral("SELECT `id` FROM restaurantOrder "));
    }

    void equalsWithoutValueAddsNothing()
    {
        auto query = RestaurantOrder().select();
        // An empty optional drops its criterion, and the and_() between the two leaves no trace
        // either. A caller passing a missing value therefore gets a wider result: every row that
        // is not deleted.
        query.uuid().equals(std::optional<QString>()).and_().shiftId().equals(std::optional<qint64>());
        QVERIFY(query.criteria().isEmpty());
        QCOMPARE(query.buildParameters().where.value_or(QString()), QStringLiteral("ifnull(isDeleted,0)=0"));
    }

    void criterionTexts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("expectedWhere");
        QTest::addColumn<QVariantList>("expectedArgs");
        // The odd 123 milliseconds matter: binding whole seconds or cutting the fraction would
        // give a different number.
        const QDateTime moment(QDate(2024, 5, 1), QTime(13, 45, 10, 123), Qt::UTC);
        auto build = [](RestaurantOrderFilterBuilder &query) {
            const QueryParams p = query.buildParameters();
            return std::make_pair(p.where.value_or(QString()), p.whereArgs);
        };
        // The query is built while the rows are being created, so criterionTexts() only compares
        // finished values. The stream order must match the addColumn() calls above.
        auto add = [&](const char *name, RestaurantOrderFilterBuilder query, const QString &expected,
                       const QVariantList &expectedArgs) {
            const auto [where, args] = build(query);
            QTest::newRow(name) << where << args << expected << expectedArgs;
        };
        // The parenthesis opened here is closed by each row's expected text. Criteria and AND
        // carry their own surrounding spaces, hence the double spaces where they meet.
        const QString head = QStringLiteral("ifnull(isDeleted,0)=0 AND (");
        {
            auto q = RestaurantOrder().select();
            q.is_paid().equals(true).and_().is_canceled().equals(false);
            add("truth values bind 1 and 0", q, head + QStringLiteral(" is_paid=?  AND  is_canceled=? )"),
                {qlonglong(1), qlonglong(0)});
        }
        {
            auto q = RestaurantOrder().select();
            q.create_at().equals(moment);
            add("a time binds its milliseconds", q, head + QStringLiteral(" create_at=? )"),
                {qlonglong(moment.toMSecsSinceEpoch())});
        }
        {
            auto q = RestaurantOrder().select();
            // not_() goes between the field and the operator and changes that operator: equals
            // becomes <>, inValues becomes NOT IN and isNull becomes IS NOT NULL.
            q.uuid().not_().equals(QStringLiteral("x"));
            add("not equals", q, head + QStringLiteral(" uuid<>? )"), {QStringLiteral("x")});
        }
        {
            auto q = RestaurantOrder().select();
            q.uuid().isNull();
            add("is null", q, head + QStringLiteral(" uuid IS  NULL )"), {});
        }
        {
            auto q = RestaurantOrder().select();
            q.id().inValues(QList<qint64> {3, 5, 8});
            add("in values are bound one by one", q, head + QStringLiteral(" id  IN (?,?,?) )"),
                {qlonglong(3), qlonglong(5), qlonglong(8)});
        }
        {
            auto q = RestaurantOrder().select();
            // The quote in a'b stays unescaped because the value travels as an argument and never
            // enters the SQL text.
            q.uuid().not_().inValues(QList<QString> {QStringLiteral("a'b"), QStringLiteral("c")});
            add("not in with texts", q, head + QStringLiteral(" uuid  NOT  IN (?,?) )"),
                {QStringLiteral("a'b"), QStringLiteral("c")});
        }
        {
            auto q = RestaurantOrder().select();
            // Unlike an empty optional in equals(), an empty list keeps its criterion, so the
            // result narrows to nothing instead of widening. SQLite accepts IN (), though standard
            // SQL does not.
            q.id().inValues(QList<qint64> {});
            add("an empty list matches nothing", q, head + QStringLiteral(" id  IN () )"), {});
        }
        {
            auto q = RestaurantOrder().select();
            // A conjunction is written only once another criterion follows, so callers may end a
            // chain with and_().
            q.shiftId().equals(qint64(4)).and_();
            add("and after the last criterion changes nothing", q, head + QStringLiteral(" shiftId=? )"),
                {qlonglong(4)});
        }
        {
            auto q = RestaurantOrder().select();
            // The builder adds no AND by itself; callers must write and_() between criteria.
            q.shiftId().equals(qint64(4)).uuid().isNull();
            add("no conjunction of its own", q, head + QStringLiteral(" shiftId=?  uuid IS  NULL )"),
                {qlonglong(4)});
        }
        {
            auto q = RestaurantOrder().select();
            // The raw text gets its own parentheses, so an OR inside it could not escape into the
            // other criteria. Its values follow those already bound, giving 4, 1, 2.
            q.shiftId().equals(qint64(4)).and_().where(
                QStringLiteral("table_id IN (?,?)"), QVariantList {1, 2});
            add("a raw condition binds its values", q,
                head + QStringLiteral(" shiftId=?  AND (table_id IN (?,?)))"), {qlonglong(4), 1, 2});
        }
    }
    void criterionTexts()
    {
        QFETCH(QString, where);
        QFETCH(QVariantList, args);
        QFETCH(QString, expectedWhere);
        QFETCH(QVariantList, expectedArgs);
        QCOMPARE(where, expectedWhere);
        QCOMPARE(args, expectedArgs);
    }

    void keySubquery()
    {
        auto query = RestaurantOrder().select();
        query.shiftId().equals(qint64(9));
        // The result is dropped on purpose: after this earlier build, the key subquery must still
        // hold one filter and a single 9, with nothing doubled.
        query.buildParameters();
        const KeySubquery keys = query.toListPrimaryKeySQL();
        QCOMPARE(keys.sql,
            QStringLiteral("SELECT `id` FROM restaurantOrder WHERE ifnull(isDeleted,0)=0 AND ( shiftId=? )"));
        QCOMPARE(keys.args, QVariantList {QVariant(qlonglong(9))});
    }

    void childGetterRestrictsToTheParent()
    {
        RestaurantOrder unsaved;
        // Without an id there is no query at all, rather than one that would reach items of other
        // orders.
        QVERIFY(!unsaved.getRestaurantOrderItems());
        RestaurantOrder order;
        order.id = 12;
        auto items = order.getRestaurantOrderItems();
        QVERIFY(items);
        QCOMPARE(items->buildParameters().where.value_or(QString()),
            QStringLiteral("ifnull(isDeleted,0)=0 AND ( restaurantOrderId=? )"));
    }

    void cardPaymentLookup()
    {
        auto query = NearPayPayment().select();
        query.shift_server_id().equals(QStringLiteral("77")).and_().transaction_uuid().not_().isNull();
        QCOMPARE(query.buildParameters().where.value_or(QString()),
            QStringLiteral(
                "ifnull(isDeleted,0)=0 AND ( shift_server_id=?  AND  transaction_uuid IS  NOT  NULL )"));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc include is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOrmQuery)
#include "tst_orm_query.moc"
