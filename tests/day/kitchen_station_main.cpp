// A kitchen display station as a program of its own: the real application,
// logged in with the demo kitchen display's account, saying on its standard
// output what its screen shows.
// Arguments: root folder (its data and home), back-end host and port, the
// back-end's certificate file, the station's address.
// Lines: "KITCHEN" once its screen is up; "TICKET #<order number>" followed
// by a tab and "<quantity> <product>" for each line of a ticket card the
// first time the card shows; "HELD <count>" whenever the number of tickets
// it holds changes.
#include "station_driver.h"

#include "app_library.h"
#include "common_functionality_framework/service_registry.h"
#include "data/providers/kds/kds_provider.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
// The number and the lines of a ticket card once all of them are filled in.
std::optional<QString> cardText(QWidget *card)
{
    auto *number = card->findChild<QLabel *>(QStringLiteral("orderCardNumber"));
    if (!number || number->text().size() < 2) {
        return std::nullopt;
    }
    QStringList parts {number->text()};
    for (int index = 0;; ++index) {
        QWidget *line = card->findChild<QWidget *>(QStringLiteral("orderCardItem_%1").arg(index));
        if (!line) {
            break;
        }
        auto *quantity = line->findChild<QLabel *>(QStringLiteral("orderCardQuantity"));
        auto *product = line->findChild<QLabel *>(QStringLiteral("orderCardProduct"));
        if (!quantity || !product || product->text().isEmpty()) {
            return std::nullopt; // the catalogue is not loaded yet
        }
        parts << quantity->text() + QLatin1Char(' ') + product->text();
    }
    if (parts.size() < 2) {
        return std::nullopt;
    }
    return parts.join(QLatin1Char('\t'));
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString hostAndPort = QString::fromLocal8Bit(argv[2]);
    const QString certificate = QString::fromLocal8Bit(argv[3]);
    const QString address = QString::fromLocal8Bit(argv[4]);
    StationDriver::prepareFolder(root);

    auto application = tavrixCreateApplication(argc, argv);
    StationDriver station;
    if (!station.start(root, hostAndPort, certificate, address)) {
        return 3;
    }
    // Never outlives the test that started it.
    QTimer::singleShot(300s, application.get(), [] { QCoreApplication::exit(5); });

    QSet<QString> reported;
    qsizetype held = -1;
    auto *watch = new QTimer(application.get());
    watch->setInterval(20);
    QObject::connect(watch, &QTimer::timeout, application.get(), [&] {
        for (QWidget *card : station.window.findChildren<QWidget *>()) {
            const QString name = card->objectName();
            if (!name.startsWith(QStringLiteral("orderCard_")) || name.size() <= 10 || !card->isVisible()
                || reported.contains(name)) {
                continue;
            }
            if (const auto text = cardText(card)) {
                reported.insert(name);
                StationDriver::say(QStringLiteral("TICKET ") + *text);
            }
        }
        const qsizetype now = ServiceRegistry::current()->read<KdsProvider>().receipts().size();
        if (now != held) {
            held = now;
            StationDriver::say(QStringLiteral("HELD %1").arg(now));
        }
    });

    QTimer::singleShot(0, application.get(), [&] {
        if (!station.logIn(QStringLiteral("200101"), QStringLiteral("517436"))
            || !station.waitForTop(QStringLiteral("kdsScreen"), 30s)) {
            StationDriver::say(QStringLiteral("FAILED kitchen"));
            return;
        }
        StationDriver::say(QStringLiteral("KITCHEN"));
        watch->start();
    });
    return application->exec();
}
