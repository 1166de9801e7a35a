/*
 * Exercises list merging and JSON-to-list conversion in ApiControllerHelpers without a network or
 * a GUI. The merge tests pass a fresh list and a shown list through merge(), which supplies the
 * key and update callbacks, then check the returned flag, the order and the pointers. Pointer
 * checks matter because a row that survives a reload must stay the same object, with only its
 * fields changed.
 */
#include "common_functionality_framework/api_controller_helpers.h"

#include <QtTest>

#include <memory>

namespace {
struct Item
{
    qint64 id = 0;
    QString name;
};
using ItemPtr = std::shared_ptr<Item>;

// Allocates a new object on each call, so two items with the same id are equal by key but differ
// by pointer.
ItemPtr item(qint64 id, const QString &name)
{
    return std::make_shared<Item>(Item {id, name});
}

// Items are matched by id alone, and a match copies the fresh name into the existing object. The
// result is true when the order had to change; updates, if given, counts the matches.
bool merge(const QList<ItemPtr> &fresh, QList<ItemPtr> &current, int *updates = nullptr)
{
    const std::function<QString(const ItemPtr &)> keyOf
        = [](const ItemPtr &i) { return QString::number(i->id); };
    const std::function<void(ItemPtr &, const ItemPtr &)> update
        = [updates](ItemPtr &existing, const ItemPtr &f) {
              existing->name = f->name;
              if (updates) {
                  ++*updates;
              }
          };
    return ApiControllerHelpers::loadDataWithoutOverwrite(fresh, current, keyOf, update);
}

QList<qint64> ids(const QList<ItemPtr> &list)
{
    QList<qint64> out;
    for (const ItemPtr &i : list) {
        out.append(i->id);
    }
    return out;
}
} // namespace

// Lets QtTest hold this JSON type in data columns; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(nlohmann::ordered_json)

class ApiControllerHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReloadKeepsTheObjectsAndTakesTheNewOrder()
    {
        const ItemPtr a = item(1, QStringLiteral("A"));
        const ItemPtr b = item(2, QStringLiteral("B"));
        const ItemPtr c = item(3, QStringLiteral("C"));
        QList<ItemPtr> shown {a, b, c};
        int updates = 0;
        // Item 3 is missing from the fresh list and goes, while 2 and 1 swap places, so {1, 2, 3}
        // becomes {2, 1} and the flag is true.
        const bool resorted
            = merge({item(2, QStringLiteral("B2")), item(1, QStringLiteral("A2"))}, shown, &updates);

        QVERIFY(resorted);
        QCOMPARE(ids(shown), (QList<qint64> {2, 1}));
        QCOMPARE(shown.at(0).get(), b.get());
        QCOMPARE(shown.at(1).get(), a.get());
        QCOMPARE(a->name, QStringLiteral("A2"));
        QCOMPARE(b->name, QStringLiteral("B2"));
        QCOMPARE(updates, 2);
    }

    void anUnchangedListIsOnlyUpdated()
    {
        const ItemPtr a = item(1, QStringLiteral("A"));
        const ItemPtr b = item(2, QStringLiteral("B"));
        QList<ItemPtr> shown {a, b};
        QVERIFY(!merge({item(1, QStringLiteral("A")), item(2, QStringLiteral("B"))}, shown));
        QCOMPARE(shown, (QList<ItemPtr> {a, b}));
    }

    void removalsAloneKeepTheOrder()
    {
        const ItemPtr a = item(1, QStringLiteral("A"));
        const ItemPtr b = item(2, QStringLiteral("B"));
        const ItemPtr c = item(3, QStringLiteral("C"));
        QList<ItemPtr> shown {a, b, c};
        // A and B keep their positions 0 and 1; only C goes.
        QVERIFY(!merge({item(1, QStringLiteral("A")), item(2, QStringLiteral("B"))}, shown));
        QCOMPARE(shown, (QList<ItemPtr> {a, b}));
    }

    void newItemsAreAddedInTheirPlace()
    {
        const ItemPtr a = item(1, QStringLiteral("A"));
        const ItemPtr c = item(3, QStringLiteral("C"));
        QList<ItemPtr> shown {a, c};
        const ItemPtr b = item(2, QStringLiteral("B"));
        const ItemPtr d = item(4, QStringLiteral("D"));
        // D goes in front and moves A from position 0 to 1, so {1, 3} becomes {4, 1, 2, 3} and
        // counts as a new order.
        QVERIFY(merge({d, item(1, QStringLiteral("A")), b, item(3, QStringLiteral("C"))}, shown));
        QCOMPARE(ids(shown), (QList<qint64> {4, 1, 2, 3}));
        QCOMPARE(shown.at(0).get(), d.get());
        QCOMPARE(shown.at(1).get(), a.get());
        QCOMPARE(shown.at(3).get(), c.get());
    }

    void anEmptyReloadEmptiesTheList()
    {
        QList<ItemPtr> shown {item(1, QStringLiteral("A")), item(2, QStringLiteral("B"))};
        // Nothing remains that could be out of order, so emptying the list returns false, as other
        // pure removals do.
        QVERIFY(!merge({}, shown));
        QVERIFY(shown.isEmpty());
    }

    void dataAsList_data()
    {
        QTest::addColumn<nlohmann::ordered_json>("data");
        QTest::addColumn<nlohmann::ordered_json>("expected");
        using J = nlohmann::ordered_json;
        QTest::newRow("list") << J::array({1, "x"}) << J::array({1, "x"});
        // Only the values are kept, in insertion order: z comes before a, giving [1, {"id": 2}].
        // Sorted keys would give the reverse.
        QTest::newRow("object in document order")
            << J {{"z", 1}, {"a", {{"id", 2}}}} << J::array({1, {{"id", 2}}});
        // Text, null and numbers give an empty list, not a list of one element.
        QTest::newRow("text") << J("text") << J::array();
        QTest::newRow("null") << J() << J::array();
        QTest::newRow("number") << J(3) << J::array();
    }

    void dataAsList()
    {
        QFETCH(nlohmann::ordered_json, data);
        QFETCH(nlohmann::ordered_json, expected);
        QCOMPARE(ApiControllerHelpers::dataAsList(data), expected);
    }
};

QTEST_GUILESS_MAIN(ApiControllerHelpersTest)
#include "tst_api_controller_helpers.moc"
