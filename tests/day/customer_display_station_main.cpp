// A customer display station as a program of its own: the real application
// switched to the customer display from its login screen, with the test card
// terminal as its terminal, pairing with the cashier it finds on the local
// network as a customer would tap it, and saying on its standard output
// what it did and saw.
// Arguments: root folder (its data and home), back-end host and port, the
// back-end's certificate file, the station's address, the cashier's address.
// Lines: "DISPLAY" once its first screen is up; "REQUEST <code>" once it
// asked the cashier to pair, with the code the cashier is shown; "PAIRED";
// "ORDER <lines> <total>" whenever the order it shows changes; "CARD <halalas>
// <reference>" for each charge of its terminal (approved).
#include "station_driver.h"

#include "../data/providers/near_pay/scripted_near_pay_terminal.h"

#include "app_library.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/client_side/client_side_screen_provider.h"
#include "data/providers/client_side/models/order_from_cashier.h"
#include "data/providers/near_pay/near_pay_provider.h"
#include "logic/money_format.h"

#include <QApplication>
#include <QTimer>

using namespace std::chrono_literals;

int main(int argc, char **argv)
{
    if (argc < 6) {
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString hostAndPort = QString::fromLocal8Bit(argv[2]);
    const QString certificate = QString::fromLocal8Bit(argv[3]);
    const QString address = QString::fromLocal8Bit(argv[4]);
    const QString cashierAddress = QString::fromLocal8Bit(argv[5]);
    StationDriver::prepareFolder(root);

    auto application = tavrixCreateApplication(argc, argv);
    StationDriver station;
    if (!station.start(root, hostAndPort, certificate, address)) {
        return 3;
    }
    // Never outlives the test that started it.
    QTimer::singleShot(300s, application.get(), [] { QCoreApplication::exit(5); });

    auto terminal = std::make_shared<ScriptedNearPayTerminal>();
    bool paired = false;
    QString shownOrder;
    qsizetype charges = 0;
    auto *watch = new QTimer(application.get());
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, application.get(), [&] {
        auto &display = ServiceRegistry::current()->read<ClientSideScreenProvider>();
        if (!paired && display.myTavrixDevice()) {
            paired = true;
            StationDriver::say(QStringLiteral("PAIRED"));
        }
        QString order;
        if (display.ordersFromCashier()) {
            const Json &shown = display.ordersFromCashier()->order;
            const Json items = shown.value("items", Json::array());
            const Json receipt = shown.value("receipt", Json::object());
            const Json total = receipt.value("receipt_final_amount", Json());
            const double amount = total.is_number() ? total.get<double>()
                : total.is_string() ? QString::fromStdString(total.get<std::string>()).toDouble()
                                    : 0;
            order = QStringLiteral("%1 %2")
                        .arg(items.is_array() ? qsizetype(items.size()) : 0)
                        .arg(MoneyFormat::fixed(amount, 2));
        }
        if (order != shownOrder) {
            shownOrder = order;
            StationDriver::say(QStringLiteral("ORDER ") + order);
        }
        for (; charges < terminal->charges.size(); ++charges) {
            const auto &charge = terminal->charges.at(charges);
            StationDriver::say(QStringLiteral("CARD %1 %2").arg(charge.halalas).arg(charge.reference));
        }
    });

    QTimer::singleShot(0, application.get(), [&] {
        if (!station.waitForTop(QStringLiteral("loginScreen"), 30s)) {
            StationDriver::say(QStringLiteral("FAILED display"));
            return;
        }
        // The station's card terminal: the test one, approving every charge.
        ServiceRegistry::current()->read<NearPayProvider>().setTerminal(terminal);
        if (!station.click(QStringLiteral("loginSwitchToClient"))
            || !station.waitForTop(QStringLiteral("clientSideFirstScreen"))) {
            StationDriver::say(QStringLiteral("FAILED display"));
            return;
        }
        StationDriver::say(QStringLiteral("DISPLAY"));
        // A search of the network, and the cashier it found, tapped.
        const QString cashier = QStringLiteral("clientSideDevice_") + cashierAddress;
        if (!station.click(QStringLiteral("autoSearchButton")) || !station.waitFor(cashier, 60s)
            || !station.click(cashier)) {
            StationDriver::say(QStringLiteral("FAILED pairing"));
            return;
        }
        auto &display = ServiceRegistry::current()->read<ClientSideScreenProvider>();
        if (!display.deviceConnectingTo()) {
            StationDriver::say(QStringLiteral("FAILED pairing"));
            return;
        }
        StationDriver::say(QStringLiteral("REQUEST %1").arg(display.deviceConnectingTo()->confirmCode));
        watch->start();
    });
    return application->exec();
}
