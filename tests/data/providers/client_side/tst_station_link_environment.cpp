/*
 * Checks that the standard station link environment turns an order into a JSON object with its
 * local id, its uuid and its items.
 */
#include "../restaurant/operations/order_fixture.h"
#include "data/providers/client_side/station_link_environment.h"

#include <QTest>

// What the station links read from the program's own services.
class StationLinkEnvironmentTest : public QObject
{
    Q_OBJECT

private slots:
    void theDisplayReadsAnOrderInItsUploadForm()
    {
        OrderFixture fixture;
        const auto order = fixture.newOrder();
        // Both adds are awaited to their end, because the document is taken from the order's state
        // right after them.
        QVERIFY(OrderFixture::await(RestaurantOrderTestAccess::addItem(order, fixture.product(12))));
        QVERIFY(OrderFixture::await(RestaurantOrderTestAccess::addItem(order, fixture.product(40))));

        const std::optional<Json> document = StationLinkEnvironment::standard()->orderDocument(*order);
        // A failed QVERIFY leaves the test, so the dereferences below always have a value.
        QVERIFY(document.has_value());
        QVERIFY(document->is_object());
        QVERIFY((*document)["local_id"] == Json(*order->restaurantOrder().id));
        QVERIFY((*document)["uuid"] == Json(order->restaurantOrder().uuid->toStdString()));
        QVERIFY(document->contains("items"));
        QCOMPARE(int((*document)["items"].size()), 2);
    }
};

QTEST_MAIN(StationLinkEnvironmentTest)
#include "tst_station_link_environment.moc"
