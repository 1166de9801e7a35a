// A customer display station in a program of its own, driven as a customer
// would: it asks the cashier at the given address to pair, reports on its
// standard output what it shows, and types a phone number once a paid order
// is shown. Arguments: station port, own address, cashier address.
#include "station_peer.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/client_side/station_link_routes.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/screens/client_side/client_side_first_screen.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace std::chrono_literals;

namespace {
// Flushing after each line matters because stdout into a pipe is buffered in blocks, so a reading
// program would otherwise see the lines late or all together at exit.
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Wall-clock milliseconds since the epoch, so a second program on the same machine can compare
// them with its own clock.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        return 2;
    }
    const quint16 port = quint16(args[1].toUInt());
    const QString ownIp = args[2];
    const QString cashierIp = args[3];

    // The functions in this environment point back at `own`, so it is declared before the fixture
    // and outlives the provider made from the copy. The port and the display flag are set before
    // that copy is taken, since a later change to `own.environment` would not reach it.
    StationNetworkEnvironment own(ownIp, QStringLiteral("display-two-programs"));
    own.environment.port = port;
    own.environment.isClientScreenDevice = [] { return true; };
    ScreenFixture screen;
    StationLinkEnvironment::standard()->port = port;
    const LocalSynchronizationEnvironment environment = own.environment;
    screen.registry().add<LocalSynchronizationProvider>([environment] {
        auto network = std::make_unique<LocalSynchronizationProvider>(environment);
        LocalSynchronizationProvider *raw = network.get();
        registerStationLinkRoutes(
            [raw](LocalServerEndPoints route, StationRouteHandler handler, StationSenderCheck check) {
                raw->setRouteHandler(route, std::move(handler), std::move(check));
            },
            StationLink::standard());
        return network;
    });
    auto &network = screen.registry().read<LocalSynchronizationProvider>();
    TestWait::waitFor(network.init(), 10s);
    auto &display = screen.registry().read<ClientSideScreenProvider>();
    display.activateClientSide();
    AppNavigationHandler::pushPage(new ClientSideFirstScreen);
    ScreenFixture::settle();

    bool paired = false;
    bool orderShown = false;
    bool phoneTyped = false;
    // Each flag lets its line out once however often the provider reports a change. The last check
    // needs `paired`, otherwise the time before the first pairing would count as a disconnect. The
    // exit is posted to the event loop so it does not run inside the provider's signal.
    QObject::connect(&display, &MainApiController::changed, &app, [&] {
        if (!paired && display.myTavrixDevice()) {
            paired = true;
            say(QStringLiteral("PAIRED"));
        }
        if (paired && !orderShown && display.ordersFromCashier()) {
            orderShown = true;
            say(QStringLiteral("ORDER %1").arg(nowMs()));
        }
        if (paired && !display.myTavrixDevice()) {
            say(QStringLiteral("DISCONNECTED"));
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        }
    });
    // The panel after payment: the customer types a number and confirms.
    auto *typing = new QTimer(&app);
    typing->setInterval(5);
    QObject::connect(typing, &QTimer::timeout, &app, [&] {
        if (phoneTyped || !screen.find(QStringLiteral("afterPaymentTap"))) {
            return;
        }
        // Set before the clicks, so a tick that runs while they are handled cannot type the number
        // a second time.
        phoneTyped = true;
        for (const QChar digit : QStringLiteral("0551234567")) {
            QTest::mouseClick(screen.find(QStringLiteral("phoneKey_") + digit), Qt::LeftButton);
        }
        QTest::mouseClick(screen.find(QStringLiteral("phoneConfirm")), Qt::LeftButton);
        say(QStringLiteral("PHONE"));
    });
    typing->start();

    auto *edit = screen.find<QLineEdit>(QStringLiteral("ip_input"));
    edit->setFocus();
    QTest::keyClicks(edit, cashierIp);
    // Taken before the click, so the reported time also covers the work the click does.
    const qint64 sentAt = nowMs();
    QTest::mouseClick(screen.find(QStringLiteral("manualConnectButton")), Qt::LeftButton);
    // The request has to be registered by the time the click returns, because no event loop runs
    // in between. Exit code 3 means it was not, 2 means missing arguments and 4 means the time ran
    // out.
    if (!display.deviceConnectingTo()) {
        return 3;
    }
    say(QStringLiteral("REQUEST %1 %2").arg(display.deviceConnectingTo()->confirmCode).arg(sentAt));
    // Never outlives the test that started it.
    QTimer::singleShot(25s, &app, [] { QCoreApplication::exit(4); });
    return app.exec();
}
