// A cashier station as a program of its own: the real application, driven
// as a cashier would, reporting on its standard output what it did.
// Arguments: root folder (its data and home), back-end host and port, the
// back-end's certificate file, the station's address, and what to do:
//   open     log in as the second demo cashier, start the shift, open a
//            takeaway with one product and leave it unsent ("OPEN <uuid>"),
//            then wait to be killed;
//   restore  start on the same folder: the open order is among the shift's
//            orders ("RESTORED <uuid> <lines>"); pay it in cash ("PAID
//            <uuid>") and wait.
#include "station_driver.h"

#include "app_library.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/money_format.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/screens/home/menu/menu_items.h"
#include "views/screens/home/menu/menu_items_model.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr qint64 shisha = 138;

void say(const QString &line)
{
    StationDriver::say(line);
}

class Station : public StationDriver
{
public:
    RestaurantOperationProvider &operations() const
    {
        return ServiceRegistry::current()->read<RestaurantOperationProvider>();
    }

    // The category's tile (or row), then the product's tile.
    bool tapProduct(qint64 productId)
    {
        auto *items = static_cast<MenuItems *>(find(QStringLiteral("menuItems")));
        const auto product = ServiceRegistry::current()->read<RestaurantProvider>().productById(productId);
        if (!items || !product) {
            return false;
        }
        const auto tapRow = [&](auto matches) {
            for (int row = 0; row < items->model()->rowCount(); ++row) {
                if (matches(row)) {
                    QTest::mouseClick(
                        items->view()->viewport(), Qt::LeftButton, {}, items->tileRect(row).center());
                    ScreenFixture::settle();
                    return true;
                }
            }
            return false;
        };
        const auto productRow = [&](int row) {
            const auto shown = items->model()->productAt(row);
            return shown && shown->id == productId;
        };
        if (items->model()->showsProducts() && tapRow(productRow)) {
            return true;
        }
        if (QWidget *row = find(QStringLiteral("categoryRow_%1").arg(product->category_id.value_or(0)))) {
            QTest::mouseClick(row, Qt::LeftButton);
            ScreenFixture::settle();
        } else {
            if (items->model()->showsProducts()) {
                click(QStringLiteral("menuBackButton"));
            }
            tapRow([&](int row) {
                const auto category = items->model()->categoryAt(row);
                return category && category->id == product->category_id;
            });
        }
        return tapRow(productRow);
    }

    // Logs in as the second demo cashier and starts the shift with a float of 100.
    bool logInAndStartTheShift()
    {
        if (!logIn(QStringLiteral("100102"), QStringLiteral("739125"))
            || !waitForTop(QStringLiteral("startEmployeeShiftScreen"), 30s)
            || !click(QStringLiteral("startShiftButton")) || !waitForTop(QStringLiteral("depositsDialog"))
            || !typeKeys(QStringLiteral("100"), QStringLiteral("depositKeypad"))
            || !click(QStringLiteral("depositConfirm")) || !waitForTop(QStringLiteral("depositConfirmDialog"))
            || !click(QStringLiteral("depositConfirmYes"))) {
            return false;
        }
        return waitFor(QStringLiteral("homeMenu"), 30s);
    }

    bool openAnOrder()
    {
        if (!click(QStringLiteral("menuActionNew")) || !waitForTop(QStringLiteral("diningTypeDialog"))
            || !click(QStringLiteral("diningTypeTakeaway"))) {
            return false;
        }
        if (!TestWait::waitUntil([&] { return operations().activeOrder() != nullptr; }, 20s)) {
            return false;
        }
        const auto order = operations().activeOrder();
        if (!tapProduct(shisha)) {
            return false;
        }
        return TestWait::waitUntil([&] { return order->items.size() == 1; }, 20s);
    }

    bool payInCash()
    {
        const auto order = operations().activeOrder();
        const double due = order->calculateReceipt().amountToPay;
        if (!click(QStringLiteral("menuActionSendToKitchen")) || !waitForTop(QStringLiteral("paymentDialog"))
            || !click(QStringLiteral("paymentMethodTile_1"))
            || !typeKeys(MoneyFormat::moneyDecimalPlacesHandler(std::ceil(due), false),
                QStringLiteral("paymentDialog"))
            || !click(QStringLiteral("paymentPayButton"))) {
            return false;
        }
        return TestWait::waitUntil([&] { return order->isPaid(); }, 20s);
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString hostAndPort = QString::fromLocal8Bit(argv[2]);
    const QString certificate = QString::fromLocal8Bit(argv[3]);
    const QString address = QString::fromLocal8Bit(argv[4]);
    const QString mode = QString::fromLocal8Bit(argv[5]);
    StationDriver::prepareFolder(root);

    auto application = tavrixCreateApplication(argc, argv);
    Station station;
    if (!station.start(root, hostAndPort, certificate, address)) {
        return 3;
    }
    // Never outlives the test that started it.
    QTimer::singleShot(60s, application.get(), [] { QCoreApplication::exit(5); });

    QTimer::singleShot(0, application.get(), [&station, mode] {
        if (mode == QStringLiteral("open")) {
            if (!station.logInAndStartTheShift() || !station.openAnOrder()) {
                say(QStringLiteral("FAILED open"));
                return;
            }
            say(QStringLiteral("OPEN %1").arg(
                station.operations().activeOrder()->restaurantOrder().uuid.value_or(QString())));
            return;
        }
        // Back on the home screen with the shift's orders read from the station's database.
        std::shared_ptr<RestaurantOrderController> order;
        const auto openOne = [&] {
            for (const auto &each : station.operations().shiftOrders()) {
                if (!each->isPaid() && !each->items.isEmpty()) {
                    order = each;
                }
            }
            return order != nullptr;
        };
        if (!station.waitFor(QStringLiteral("homeMenu"), 30s) || !TestWait::waitUntil(openOne, 20s)) {
            say(QStringLiteral("FAILED restore"));
            return;
        }
        // A station started again finds its shift paused: the cashier resumes it with the password.
        if (!station.waitForTop(QStringLiteral("shiftPausedDialog"))
            || !station.typeKeys(QStringLiteral("739125"), QStringLiteral("pausedKeypad"))
            || !station.click(QStringLiteral("pausedResume"))
            || !TestWait::waitUntil(
                [&] { return !station.find(QStringLiteral("shiftPausedDialog")); }, 20s)) {
            say(QStringLiteral("FAILED resume"));
            return;
        }
        // The orders list that opens an order is not built yet: the order is
        // made the active one as that list would.
        station.operations().setActiveOrder(order);
        ScreenFixture::settle();
        say(QStringLiteral("RESTORED %1 %2")
                .arg(order->restaurantOrder().uuid.value_or(QString()))
                .arg(order->items.size()));
        if (!station.payInCash()) {
            say(QStringLiteral("FAILED pay"));
            return;
        }
        say(QStringLiteral("PAID %1").arg(order->restaurantOrder().uuid.value_or(QString())));
    });
    return application->exec();
}
