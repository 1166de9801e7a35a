#include "station_driver.h"

#include "../data/providers/restaurant/printing/fakes/fake_tcp_printer.h"

#include "app_library.h"
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/extra_certificate_authority.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "common_functionality_framework/service_registry.h"
#include "data/models/local_printer.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/client_side/cashier_side_for_client_screen_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_return_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/printing/esc_pos_encoder.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/shift/shift_provider.h"
#include "data/providers/synchronization/fixed_station_address_provider.h"
#include "data/providers/synchronization/local_server_end_points.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "logic/json_text.h"
#include "logic/money_format.h"
#include "logic/named_periods.h"
#include "support/backend_host.h"
#include "support/screen_fixture.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"
#include "views/screens/home/menu/menu_items.h"
#include "views/screens/home/menu/menu_items_model.h"
#include "views/screens/home/payment_dialog/payment_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace std::chrono_literals;

namespace {
const QString cashierPrinterAddress = QStringLiteral("127.0.0.41");
const QString kitchenPrinterAddress = QStringLiteral("127.0.0.42");
// The stations of the day on the local network: a /24 of the loopback
// network of their own, so that days running at once on one machine (every
// station listens on the one station port) neither collide nor find each
// other's stations.
QString stationAddress(int host)
{
    static const QString subnet = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        for (qint64 attempt = 0; attempt < 100; ++attempt) {
            const qint64 n = (pid + attempt * 7919) % 62500;
            const QString candidate = QStringLiteral("127.%1.%2").arg(1 + n / 250).arg(1 + n % 250);
            bool free = true;
            for (const int each : {50, 51, 52, 53}) {
                QTcpServer probe;
                free = free
                    && probe.listen(
                        QHostAddress(candidate + QStringLiteral(".%1").arg(each)), kLocalNetworkPort);
            }
            if (free) {
                return candidate;
            }
        }
        return QStringLiteral("127.0.0");
    }();
    return subnet + QStringLiteral(".%1").arg(host);
}
QString cashierStationAddress()
{
    return stationAddress(50);
}
QString kitchenStationAddress()
{
    return stationAddress(51);
}
QString displayStationAddress()
{
    return stationAddress(52);
}
QString secondCashierStationAddress()
{
    return stationAddress(53);
}

// The demo restaurant's first cashier and the products of the first order.
const QString staffNumber = QStringLiteral("100101");
const QString password = QStringLiteral("482613");
constexpr qint64 latte = 105;
constexpr qint64 latteMedium = 508;
constexpr qint64 latteOption = 721;
constexpr qint64 kunafaByWeight = 135;
constexpr qint64 shisha = 138;

// The dark dots of the raster bands of a print job (ESC * 33 n, 3 bytes per
// column, a line feed after each band); -1 when the bands do not read.
int decodedDots(const QByteArray &bytes)
{
    const QByteArray band = QByteArray::fromHex("1B2A21");
    qsizetype at = bytes.indexOf(band);
    int bands = 0;
    int dots = 0;
    while (at >= 0 && bytes.mid(at, 3) == band) {
        if (bytes.size() < at + 5) {
            return -1;
        }
        const int columns = quint8(bytes[at + 3]) + 256 * quint8(bytes[at + 4]);
        at += 5;
        if (columns <= 0 || bytes.size() < at + qsizetype(columns) * 3 + 1) {
            return -1;
        }
        for (qsizetype i = 0; i < qsizetype(columns) * 3; ++i) {
            dots += qPopulationCount(quint8(bytes[at + i]));
        }
        at += qsizetype(columns) * 3;
        if (bytes.at(at) != '\x0A') {
            return -1;
        }
        ++at;
        ++bands;
    }
    return bands > 0 ? dots : -1;
}

// The bytes of the printer's connections that hold the part, in order.
QList<QByteArray> jobsWith(const FakeTcpPrinter &printer, const QByteArray &part)
{
    QList<QByteArray> jobs;
    for (const auto &connection : printer.connections()) {
        if (connection.closedAtMs && connection.bytes().contains(part)) {
            jobs.append(connection.bytes());
        }
    }
    return jobs;
}

// The raster bands of a print job stacked into one picture (dark dots black),
// with a white margin for a code reader; null when the job has no band.
QImage rasterOf(const QByteArray &bytes)
{
    const QByteArray band = QByteArray::fromHex("1B2A21");
    QList<QPair<qsizetype, int>> bands; // where the band's columns start, how many
    int width = 0;
    for (qsizetype at = bytes.indexOf(band); at >= 0 && bytes.size() >= at + 5;
         at = bytes.indexOf(band, at)) {
        const int columns = quint8(bytes[at + 3]) + 256 * quint8(bytes[at + 4]);
        at += 5;
        if (columns <= 0 || bytes.size() < at + qsizetype(columns) * 3) {
            break;
        }
        bands.append({at, columns});
        width = std::max(width, columns);
        at += qsizetype(columns) * 3;
    }
    if (bands.isEmpty()) {
        return {};
    }
    constexpr int margin = 24;
    QImage image(width + 2 * margin, int(bands.size()) * 24 + 2 * margin, QImage::Format_Grayscale8);
    image.fill(255);
    for (qsizetype b = 0; b < bands.size(); ++b) {
        const auto [start, columns] = bands.at(b);
        for (int x = 0; x < columns; ++x) {
            for (int row = 0; row < 24; ++row) {
                const quint8 byte = quint8(bytes[start + qsizetype(x) * 3 + row / 8]);
                if (byte & (0x80 >> (row % 8))) {
                    image.setPixel(margin + x, margin + int(b) * 24 + row, qRgb(0, 0, 0));
                }
            }
        }
    }
    return image;
}

// The text of the QR code in the picture, read by zbarimg; none when it
// finds no code.
std::optional<QByteArray> qrTextOf(const QImage &image, const QString &file)
{
    if (image.isNull() || !image.save(file)) {
        return std::nullopt;
    }
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"),
        {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
            QStringLiteral("-Sqrcode.enable"), file});
    if (!TestWait::waitUntil([&] { return reader.state() == QProcess::NotRunning; }, 30s)
        || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning() << "zbarimg:" << reader.readAllStandardError();
        return std::nullopt;
    }
    return reader.readAllStandardOutput().trimmed();
}

// The tag-length-value fields of an e-invoice QR text (Base64), by tag.
QHash<int, QString> invoiceFieldsOf(const QByteArray &qrText)
{
    const QByteArray buffer = QByteArray::fromBase64(qrText);
    QHash<int, QString> fields;
    for (qsizetype at = 0; at + 2 <= buffer.size();) {
        const int tag = quint8(buffer[at]);
        const int length = quint8(buffer[at + 1]);
        if (at + 2 + length > buffer.size()) {
            return {};
        }
        fields.insert(tag, QString::fromUtf8(buffer.mid(at + 2, length)));
        at += 2 + length;
    }
    return fields;
}

double amountOf(const Json &value)
{
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>()).toDouble();
    }
    return -1;
}
} // namespace

// One cashier's day with the program as it starts on a station: its
// application object and root view here, the demo back-end as a process of
// its own, the cashier and kitchen printers as fakes on loopback addresses.
// The steps run in order and carry the day on.
class CashierDayTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_backendData;
    std::unique_ptr<QProcess> m_backend;
    QString m_hostAndPort;
    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScopedBackendHost> m_host;
    std::unique_ptr<QWidget> m_window;
    QPointer<QWidget> m_root;
    FakeTcpPrinter m_cashierPrinter;
    FakeTcpPrinter m_kitchenPrinter;
    QString m_orderUuid;
    // Every paid order of the day (its uuid) and what it came to.
    QList<QPair<QString, double>> m_paidOrders;
    quint16 m_backendPort = 0;

    // On a port the system chooses, or again on the one it had.
    bool startBackend(quint16 port = 0)
    {
        m_backend = std::make_unique<QProcess>();
        m_backend->setProgram(QStringLiteral(DEMO_BACKEND_PROGRAM));
        // The customer display's test terminal has a sandbox account.
        m_backend->setArguments({QStringLiteral("--data"), m_backendData.path(), QStringLiteral("--port"),
            QString::number(port), QStringLiteral("--card-terminals")});
        m_backend->setProcessChannelMode(QProcess::SeparateChannels);
        m_backend->start();
        // Its first line, the address, says it is serving.
        if (!TestWait::waitUntil(
                [&] { return m_backend->canReadLine() || m_backend->state() == QProcess::NotRunning; }, 30s)
            || !m_backend->canReadLine()) {
            qWarning() << "demo back-end did not start:" << m_backend->readAllStandardError();
            return false;
        }
        const QString url = QString::fromUtf8(m_backend->readLine()).trimmed();
        if (!url.startsWith(QStringLiteral("https://127.0.0.1:"))) {
            return false;
        }
        m_hostAndPort = url.mid(QStringLiteral("https://").size());
        m_backendPort = quint16(m_hostAndPort.section(QLatin1Char(':'), 1).toUInt());
        return true;
    }

    void stopBackend()
    {
        if (m_backend && m_backend->state() != QProcess::NotRunning) {
            m_backend->terminate();
            TestWait::waitUntil([&] { return m_backend->state() == QProcess::NotRunning; }, 10s);
        }
        m_backend.reset();
    }

    // A takeaway of one tobacco product, paid in cash through the kitchen's button.
    void takeAndPayATakeaway()
    {
        click(QStringLiteral("menuActionNew"));
        QVERIFY(waitForTop(QStringLiteral("diningTypeDialog")));
        const auto before = operations().activeOrder();
        click(QStringLiteral("diningTypeTakeaway"));
        QVERIFY(TestWait::waitUntil(
            [&] { return operations().activeOrder() && operations().activeOrder() != before; }, 20s));
        const auto order = operations().activeOrder();
        tapProduct(shisha);
        QVERIFY(TestWait::waitUntil([&] { return order->items.size() == 1; }, 20s));
        const double due = order->calculateReceipt().amountToPay;
        click(QStringLiteral("menuActionSendToKitchen"));
        QVERIFY(waitForTop(QStringLiteral("paymentDialog")));
        click(QStringLiteral("paymentMethodTile_1"));
        typeKeys(
            MoneyFormat::moneyDecimalPlacesHandler(std::ceil(due), false), QStringLiteral("paymentDialog"));
        click(QStringLiteral("paymentPayButton"));
        QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 20s));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("paymentDialog")); }, 20s));
        m_paidOrders.append({order->restaurantOrder().uuid.value_or(QString()), due});
    }

    QList<Json> logged(const QString &path) const
    {
        QFile file(QDir(m_backendData.path()).filePath(QStringLiteral("requests.jsonl")));
        QList<Json> out;
        if (!file.open(QIODevice::ReadOnly)) {
            return out;
        }
        while (!file.atEnd()) {
            const Json line = JsonText::parse(QString::fromUtf8(file.readLine()));
            if (line.is_object() && line.value("path", std::string()) == ("/api/v1/" + path).toStdString()) {
                out.append(line);
            }
        }
        return out;
    }

    // The orders with the uuid in every upload the back-end received.
    QList<Json> uploadsOf(const QString &uuid) const
    {
        QList<Json> out;
        for (const Json &request : logged(QStringLiteral("sendOrderData"))) {
            const Json &orders = request["body"]["orders"];
            if (!orders.is_array()) {
                continue;
            }
            for (const Json &order : orders) {
                if (order.value("uuid", std::string()) == uuid.toStdString()) {
                    out.append(order);
                }
            }
        }
        return out;
    }

    // A station program: its output lines, read as they come.
    struct StationProcess
    {
        QProcess process;
        QStringList lines;
        QByteArray pending;

        explicit StationProcess(QObject *owner)
        {
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QObject::connect(&process, &QProcess::readyReadStandardOutput, owner, [this] {
                pending += process.readAllStandardOutput();
                while (pending.contains('\n')) {
                    const qsizetype end = pending.indexOf('\n');
                    lines << QString::fromUtf8(pending.left(end));
                    pending.remove(0, end + 1);
                }
            });
        }
        ~StationProcess()
        {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(10000);
            }
        }
        // The words of the first line that starts with the head (or FAILED).
        std::optional<QStringList> line(const QString &head) const
        {
            for (const QString &text : lines) {
                const QStringList words = text.split(QLatin1Char(' '));
                if (words.first() == head || words.first() == QStringLiteral("FAILED")) {
                    return words;
                }
            }
            return std::nullopt;
        }
        QStringList linesStartingWith(const QString &start) const
        {
            QStringList found;
            for (const QString &text : lines) {
                if (text.startsWith(start)) {
                    found << text;
                }
            }
            return found;
        }
        bool waitForLine(const QString &head)
        {
            return TestWait::waitUntil(
                       [&] { return line(head).has_value() || process.state() == QProcess::NotRunning; }, 60s)
                && line(head) && line(head)->first() == head;
        }
    };

    // The kitchen display station and its folder, for the whole day.
    QTemporaryDir m_kitchenRoot;
    std::unique_ptr<StationProcess> m_kitchen;
    // The customer display station with its card terminal, and what its
    // terminal took during the day.
    QTemporaryDir m_displayRoot;
    std::unique_ptr<StationProcess> m_display;
    double m_byCard = 0;

    ServiceRegistry &registry() const { return *ServiceRegistry::current(); }
    RestaurantOperationProvider &operations() const { return registry().read<RestaurantOperationProvider>(); }

    // The shown widget of that name that was made last (the top of the stack).
    template<class T = QWidget> T *find(const QString &name) const
    {
        if (!m_window) {
            return nullptr;
        }
        // From the host's window: the menu's drop-down opens over the whole window.
        T *found = nullptr;
        for (T *each : m_window->findChildren<T *>(name)) {
            if (each->isVisible()) {
                found = each;
            }
        }
        return found;
    }

    bool waitFor(const QString &name, std::chrono::milliseconds limit = 20s) const
    {
        return TestWait::waitUntil([&] { return find(name) != nullptr; }, limit);
    }

    // The page or dialog is shown and on top: what a cashier answers next.
    bool waitForTop(const QString &name, std::chrono::milliseconds limit = 20s) const
    {
        return TestWait::waitUntil(
            [&] {
                QWidget *page = find(name);
                return page && AppNavigationHandler::isCurrentPage(page);
            },
            limit);
    }

    void click(const QString &name)
    {
        QWidget *widget = find(name);
        QVERIFY2(widget, qPrintable(name));
        QTest::mouseClick(widget, Qt::LeftButton);
        ScreenFixture::settle();
    }

    void typeKeys(const QString &keys, const QString &keypad = QString())
    {
        QWidget *pad = keypad.isEmpty() ? m_window.get() : find(keypad);
        QVERIFY2(pad, qPrintable(keypad));
        for (const QChar key : keys) {
            const QString name = key == QLatin1Char('.') ? QStringLiteral("numberKey_dot")
                                                         : QStringLiteral("numberKey_") + key;
            QWidget *button = nullptr;
            for (QWidget *each : pad->findChildren<QWidget *>(name)) {
                if (each->isVisible()) {
                    button = each;
                }
            }
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        ScreenFixture::settle();
    }

    // The window as it is, in the language it shows and in the other one.
    void screenshot(const QString &state)
    {
        QDir().mkpath(ScreenFixture::screensFolder());
        auto &settings = registry().read<AppSettingsProvider>();
        const auto grab = [&] {
            const QString file
                = QStringLiteral("day-%1-%2.png")
                      .arg(state,
                          settings.isCurrentLocalArabic() ? QStringLiteral("ar") : QStringLiteral("en"));
            return m_window->grab().save(QDir(ScreenFixture::screensFolder()).filePath(file));
        };
        QVERIFY(grab());
        const bool arabic = settings.isCurrentLocalArabic();
        TestWait::waitFor(
            settings.changeCurrentSelectedLanguage(QLocale(arabic ? QLocale::English : QLocale::Arabic)));
        ScreenFixture::settle();
        QVERIFY(grab());
        TestWait::waitFor(
            settings.changeCurrentSelectedLanguage(QLocale(arabic ? QLocale::Arabic : QLocale::English)));
        ScreenFixture::settle();
        QCOMPARE(settings.isCurrentLocalArabic(), arabic);
    }

    // Taps the menu tile of the category, then of the product.
    void tapProduct(qint64 productId)
    {
        auto *items = find<MenuItems>(QStringLiteral("menuItems"));
        QVERIFY(items);
        const auto product = registry().read<RestaurantProvider>().productById(productId);
        QVERIFY(product);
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
        if (!items->model()->showsProducts() || !tapRow(productRow)) {
            // Another category's products or the categories: choose its category first.
            if (auto *row = find(QStringLiteral("categoryRow_%1").arg(product->category_id.value_or(0)))) {
                QTest::mouseClick(row, Qt::LeftButton);
                ScreenFixture::settle();
            } else {
                if (items->model()->showsProducts()) {
                    click(QStringLiteral("menuBackButton"));
                }
                QVERIFY(tapRow([&](int row) {
                    const auto category = items->model()->categoryAt(row);
                    return category && category->id == product->category_id;
                }));
            }
            QVERIFY2(tapRow(productRow), qPrintable(QString::number(productId)));
        }
    }

    // --- the invoice's code, the kitchen and customer display stations ---

    // The QR code on the printed invoice reads, through a code reader, as the
    // e-invoice fields of the order: seller, VAT number, time, total and VAT.
    void checkTheInvoiceQr(const QList<QByteArray> &jobs, const RestaurantOrderController &order)
    {
        // The invoice is the job whose code reads (a card receipt has none).
        QDir().mkpath(ScreenFixture::screensFolder());
        const QString file
            = QDir(ScreenFixture::screensFolder()).filePath(QStringLiteral("day-invoice-raster.png"));
        std::optional<QByteArray> text;
        for (const QByteArray &job : jobs) {
            text = qrTextOf(rasterOf(job), file);
            if (text && !text->isEmpty()) {
                break;
            }
        }
        QVERIFY2(text && !text->isEmpty(), "no QR code read on the invoice");
        const QHash<int, QString> fields = invoiceFieldsOf(*text);
        QVERIFY2(fields.size() == 5, text->constData());
        const auto settings = registry().read<RestaurantProvider>().restaurantSettings();
        QVERIFY(settings);
        QCOMPARE(fields.value(1), settings->ar_business_name.value_or(QString()));
        QCOMPARE(fields.value(1), QStringLiteral("مطعم الواحة التجريبي"));
        QCOMPARE(fields.value(2), QStringLiteral("310122393500003"));
        QVERIFY(order.restaurantOrder().create_at);
        QCOMPARE(fields.value(3),
            order.restaurantOrder().create_at->toLocalTime().toString(
                QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        const auto receipt = order.calculateReceipt();
        QCOMPARE(fields.value(4), MoneyFormat::fixed(receipt.amountToPay, 2));
        QCOMPARE(fields.value(4), QStringLiteral("130.81"));
        QCOMPARE(fields.value(5), MoneyFormat::fixed(receipt.vatAmount + receipt.tobaccoTaxAmount, 2));
        QVERIFY(receipt.vatAmount > 0);
    }

    // The kitchen display's first ticket card: the order's number and a line
    // for each of its products, with the product's name.
    void checkTheKitchenShows(const RestaurantOrderController &order)
    {
        QVERIFY(m_kitchen);
        QVERIFY2(m_kitchen->waitForLine(QStringLiteral("TICKET")),
            qPrintable(m_kitchen->lines.join(QLatin1Char('\n')) + knownStationsText()));
        QString ticket;
        for (const QString &line : std::as_const(m_kitchen->lines)) {
            if (line.startsWith(QStringLiteral("TICKET "))) {
                ticket = line.mid(7);
                break;
            }
        }
        const QStringList parts = ticket.split(QLatin1Char('\t'));
        QCOMPARE(parts.size(), qsizetype(order.items.size() + 1));
        QCOMPARE(
            parts.first(), QStringLiteral("#") + order.restaurantOrder().order_number.value_or(QString()));
        const auto &catalogue = registry().read<RestaurantProvider>();
        for (const qint64 id : {latte, kunafaByWeight, shisha}) {
            const auto product = catalogue.productById(id);
            QVERIFY(product && product->ar_name);
            bool shown = false;
            for (const QString &line : parts.mid(1)) {
                shown = shown || line.contains(*product->ar_name);
            }
            QVERIFY2(shown, qPrintable(*product->ar_name + QStringLiteral(" in ") + ticket));
        }
    }

    QString topPagesText() const
    {
        QString text = QStringLiteral("shown:");
        for (QWidget *each : m_window->findChildren<QWidget *>()) {
            if (each->isVisible() && AppNavigationHandler::isCurrentPage(each)) {
                text += QLatin1Char(' ') + each->objectName();
            }
        }
        return text;
    }

    QString knownStationsText() const
    {
        QString text = QStringLiteral("\nknown:");
        for (const auto &device : registry().read<LocalSynchronizationProvider>().devices()) {
            text += QStringLiteral(" %1(kds %2)").arg(device.ip).arg(device.isKDSDevice);
        }
        return text;
    }

    void stopStation(std::unique_ptr<StationProcess> &station)
    {
        if (station && station->process.state() != QProcess::NotRunning) {
            station->process.terminate();
            TestWait::waitUntil([&] { return station->process.state() == QProcess::NotRunning; }, 20s);
        }
        station.reset();
    }

    // ---- The dine-in order, its return, the deposit, the expense and the drawer ----

    // The demo restaurant's first hall table, its plain dishes, its coupon and codes.
    static constexpr qint64 hallTable = 41;
    static constexpr qint64 shishTawook = 123;
    static constexpr qint64 kunafa = 129;
    static constexpr qint64 potsDeposit = 111;
    static constexpr qint64 gasCylinder = 72;
    static inline const QString couponCode = QStringLiteral("WELCOME10");
    static inline const QString returnCode = QStringLiteral("2468");
    static inline const QString drawerCode = QStringLiteral("1357");
    static inline const QString depositPhone = QStringLiteral("0512345678");

    // What these move through the drawer besides sales, as the shift report counts them.
    double m_returnRefunds = 0;
    double m_deposits = 0;
    double m_depositRefunds = 0;
    double m_expenditures = 0;
    QString m_dineInUuid;
    // The uploads of an order that changed after it first went up (sent to
    // the kitchen, paid, a return), as counted once the last change was up.
    QHash<QString, int> m_uploadsOfOrder;

    static QByteArray rasterBand() { return QByteArray::fromHex("1B2A21"); }

    // The requests of that method to the end point, in the order received.
    QList<Json> logged(const QByteArray &method, const QString &path) const
    {
        QList<Json> out;
        for (const Json &line : logged(path)) {
            if (line.value("method", std::string()) == method.toStdString()) {
                out.append(line);
            }
        }
        return out;
    }

    // The requests of that method to the end points under the prefix.
    QList<Json> loggedUnder(const QByteArray &method, const QString &prefix) const
    {
        QFile file(QDir(m_backendData.path()).filePath(QStringLiteral("requests.jsonl")));
        QList<Json> out;
        if (!file.open(QIODevice::ReadOnly)) {
            return out;
        }
        const std::string head = ("/api/v1/" + prefix).toStdString();
        while (!file.atEnd()) {
            const Json line = JsonText::parse(QString::fromUtf8(file.readLine()));
            if (line.is_object() && line.value("method", std::string()) == method.toStdString()
                && line.value("path", std::string()).rfind(head, 0) == 0) {
                out.append(line);
            }
        }
        return out;
    }

    // Replaces the text of a form's field as typing would.
    void typeInto(const QString &field, const QString &text)
    {
        auto *input = find<QLineEdit>(field + QStringLiteral("_input"));
        QVERIFY2(input, qPrintable(field));
        input->setFocus();
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        QTest::keyClicks(input, text);
        ScreenFixture::settle();
    }

    // Opens the drop-down with a tap and taps its entry.
    void choose(const QString &field, int index)
    {
        auto *dropDown = find<AppDropDownField>(field);
        QVERIFY2(dropDown, qPrintable(field));
        QTest::mouseClick(dropDown, Qt::LeftButton);
        ScreenFixture::settle();
        QVERIFY2(dropDown->isOpen(), qPrintable(field));
        const auto rows = dropDown->listLayer()->findChildren<QWidget *>(
            QStringLiteral("%1_item_%2").arg(field).arg(index));
        QVERIFY2(!rows.isEmpty(), qPrintable(field));
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        ScreenFixture::settle();
    }

    void tapTable(qint64 tableId)
    {
        QWidget *tile = find(QStringLiteral("table_%1").arg(tableId));
        QVERIFY2(tile, qPrintable(QString::number(tableId)));
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        ScreenFixture::settle();
    }

    // The cashier's home page is what the cashier has in front of them: no
    // dialog over it takes the taps meant for its menu.
    bool homeOnTop() const { return waitForTop(QStringLiteral("homeScreen")); }

    void openMenuEntry(const QString &entry)
    {
        QVERIFY(homeOnTop());
        click(QStringLiteral("menuBottomMenu"));
        QVERIFY(waitFor(entry));
        click(entry);
    }

    // Hands the amount over in cash on the payment dialog on top.
    void payInCash(double amount)
    {
        QVERIFY(waitForTop(QStringLiteral("paymentDialog")));
        click(QStringLiteral("paymentMethodTile_1"));
        typeKeys(MoneyFormat::moneyDecimalPlacesHandler(amount, false), QStringLiteral("paymentDialog"));
        click(QStringLiteral("paymentPayButton"));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("paymentDialog")); }, 20s));
    }

    // The table's orders made active again from the tables map.
    void openTheTable(qint64 tableId)
    {
        QVERIFY(homeOnTop());
        click(QStringLiteral("menuActionTables"));
        QVERIFY(waitForTop(QStringLiteral("tablesDialog")));
        tapTable(tableId);
        click(QStringLiteral("tablesNext"));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("tablesDialog")); }, 20s));
    }

    // The receipt panel's bottom button, shown again after the panel's
    // redraw, in the mode it offers ("pay", "confirmReturn").
    bool waitForReceiptButton(const QString &mode) const
    {
        return TestWait::waitUntil(
            [&] {
                QWidget *button = find(QStringLiteral("receiptBottomButton"));
                return button && button->property("mode").toString() == mode;
            },
            20s);
    }

    // The receipt panel's line of the product, by the name it shows.
    QWidget *receiptLine(qint64 productId) const
    {
        const auto product = registry().read<RestaurantProvider>().productById(productId);
        if (!product || !m_window) {
            return nullptr;
        }
        for (auto *label : m_window->findChildren<QLabel *>(QStringLiteral("receiptItemName"))) {
            if (label->isVisible()
                && (label->text() == product->ar_name.value_or(QString())
                    || label->text() == product->en_name.value_or(QString()))) {
                return label->parentWidget();
            }
        }
        return nullptr;
    }

    // The catalogue price of the product with the restaurant's VAT.
    double priceWithVat(qint64 productId) const
    {
        const auto &restaurant = registry().read<RestaurantProvider>();
        const auto product = restaurant.productById(productId);
        const double vat = restaurant.restaurantSettings() ? restaurant.restaurantSettings()->vat_rate : 15;
        return product ? product->final_price.value_or(0) * (1 + vat / 100) : -1;
    }

    // The returns of the order in every upload the back-end received.
    QList<Json> returnUploadsOf(const QString &orderUuid) const
    {
        QList<Json> out;
        for (const Json &request : logged(QStringLiteral("sendOrderData"))) {
            const Json &returns = request["body"]["returned_orders"];
            if (!returns.is_array()) {
                continue;
            }
            for (const Json &item : returns) {
                if (item.value("order_uuid", std::string()) == orderUuid.toStdString()) {
                    out.append(item);
                }
            }
        }
        return out;
    }

    // ---- end of the dine-in, return, deposit, expense and drawer block ----

private slots:
    void initTestCase()
    {
        QVERIFY(m_backendData.isValid());
        QVERIFY(startBackend());
        // Trusted as an installation trusts it: the certificate file of the setting.
        QCOMPARE(ExtraCertificateAuthority::install(
                     QDir(m_backendData.path()).filePath(QStringLiteral("cert.pem"))),
            std::nullopt);
        m_folder = std::make_unique<TempDataFolder>();
        m_host = std::make_unique<ScopedBackendHost>(m_hostAndPort);
        QVERIFY(m_cashierPrinter.listen(QHostAddress(cashierPrinterAddress)));
        QVERIFY(m_kitchenPrinter.listen(QHostAddress(kitchenPrinterAddress)));

        // The home screen's upload sweep, every few minutes on a station, runs
        // every second here so the day does not wait for it.
        NamedPeriods::setOverride(QStringLiteral("home.uploadSweep"), 1s);

        // This station's address on the local network, a loopback one.
        StationAddressProvider::setCurrent(
            std::make_shared<FixedStationAddressProvider>(cashierStationAddress()));
        StationDriver::giveStationId(QStringLiteral("day-station-") + cashierStationAddress());

        m_window = std::make_unique<QWidget>();
        m_window->resize(1133, 776);
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_root = tavrixStartView(AppEntry {m_folder->dataFolder(), {}}, m_window.get());
        QVERIFY(m_root);
        layout->addWidget(m_root);
        m_window->show();
    }

    void cleanupTestCase()
    {
        stopStation(m_display);
        stopStation(m_kitchen);
        m_window.reset();
        m_host.reset();
        stopBackend();
        m_folder.reset();
    }

    void logInAndStartTheShiftWithAFloat()
    {
        QVERIFY(waitForTop(QStringLiteral("loginScreen"), 30s));
        typeKeys(staffNumber, QStringLiteral("loginKeypad"));
        screenshot(QStringLiteral("login"));
        click(QStringLiteral("loginNext"));
        QVERIFY(TestWait::waitUntil(
            [&] {
                return !logged(QStringLiteral("checkStaffNumber")).isEmpty()
                    && find(QStringLiteral("loginTogglePassword"));
            },
            20s));
        typeKeys(password, QStringLiteral("loginKeypad"));
        click(QStringLiteral("loginNext"));

        QVERIFY(waitForTop(QStringLiteral("startEmployeeShiftScreen"), 30s));
        screenshot(QStringLiteral("start-shift"));
        click(QStringLiteral("startShiftButton"));
        QVERIFY(waitForTop(QStringLiteral("depositsDialog")));
        typeKeys(QStringLiteral("500"), QStringLiteral("depositKeypad"));
        click(QStringLiteral("depositConfirm"));
        QVERIFY(waitForTop(QStringLiteral("depositConfirmDialog")));
        screenshot(QStringLiteral("float-500"));
        click(QStringLiteral("depositConfirmYes"));
        QVERIFY2(waitFor(QStringLiteral("homeMenu"), 30s), qPrintable(topPagesText()));

        const QList<Json> shifts = logged(QStringLiteral("createShift"));
        QCOMPARE(shifts.size(), 1);
        QCOMPARE(amountOf(shifts.first()["body"]["last_shift_amount"]), 500.0);
        QVERIFY(registry().read<ShiftProvider>().activeShift());
        screenshot(QStringLiteral("home"));
    }

    // The kitchen display logs in on a station of its own, finds the
    // cashier on the local network and is known to it from then on.
    void theKitchenDisplayJoinsTheCashier()
    {
        QVERIFY(m_kitchenRoot.isValid());
        m_kitchen = std::make_unique<StationProcess>(this);
        m_kitchen->process.start(QStringLiteral(KITCHEN_STATION_PROGRAM),
            {m_kitchenRoot.path(), m_hostAndPort,
                QDir(m_backendData.path()).filePath(QStringLiteral("cert.pem")), kitchenStationAddress()});
        QVERIFY(m_kitchen->waitForLine(QStringLiteral("KITCHEN")));
        const auto &network = registry().read<LocalSynchronizationProvider>();
        QVERIFY(TestWait::waitUntil(
            [&] {
                const auto kitchen = network.deviceWithIp(kitchenStationAddress());
                return kitchen && kitchen->isKDSDevice;
            },
            60s));
    }

    // The customer display, switched to from its login screen, finds the
    // cashier and asks to pair; the cashier sees its code and accepts.
    void theCustomerDisplayPairsWithTheCashier()
    {
        QVERIFY(m_displayRoot.isValid());
        m_display = std::make_unique<StationProcess>(this);
        m_display->process.start(QStringLiteral(DISPLAY_STATION_PROGRAM),
            {m_displayRoot.path(), m_hostAndPort,
                QDir(m_backendData.path()).filePath(QStringLiteral("cert.pem")), displayStationAddress(),
                cashierStationAddress()});
        QVERIFY(m_display->waitForLine(QStringLiteral("REQUEST")));
        const QString code = m_display->line(QStringLiteral("REQUEST"))->value(1);
        QVERIFY(!code.isEmpty());
        QVERIFY(waitForTop(QStringLiteral("cashierAcceptClientConnection"), 30s));
        auto *shownCode = find<QLabel>(QStringLiteral("acceptConnectionCode"));
        QVERIFY(shownCode);
        QVERIFY2(
            shownCode->text().contains(code), qPrintable(shownCode->text() + QStringLiteral(" / ") + code));
        screenshot(QStringLiteral("display-pairing"));
        click(QStringLiteral("acceptClientConnection"));
        QVERIFY(m_display->waitForLine(QStringLiteral("PAIRED")));
        // Its terminal's account comes with the pairing: the card is offered.
        QVERIFY(TestWait::waitUntil(
            [&] {
                return registry().read<CashierSideForClientScreenProvider>().doesClientDeviceHaveNearPay();
            },
            30s));
    }

    void aTakeawayOrderWithASizeOptionsAWeightAndTobacco()
    {
        // The station's printers: the cashier's and the kitchen's.
        auto cashier
            = std::make_shared<LocalPrinter>(cashierPrinterAddress, FakeTcpPrinter::programPortText());
        cashier->printKitchenReceiptIfThisIsCashierPrinter = false;
        auto kitchen
            = std::make_shared<LocalPrinter>(kitchenPrinterAddress, FakeTcpPrinter::programPortText());
        kitchen->classification = PrinterClassification::kitchen;
        registry().read<RestaurantPrintingProvider>().addNewLocalPrinter(cashier);
        registry().read<RestaurantPrintingProvider>().addNewLocalPrinter(kitchen);

        click(QStringLiteral("menuActionNew"));
        QVERIFY(waitForTop(QStringLiteral("diningTypeDialog")));
        click(QStringLiteral("diningTypeTakeaway"));
        QVERIFY(TestWait::waitUntil([&] { return operations().activeOrder() != nullptr; }, 20s));
        const auto order = operations().activeOrder();

        // A sized product with an option.
        tapProduct(latte);
        QVERIFY(waitForTop(QStringLiteral("supplementaryAndSizesDialog")));
        click(QStringLiteral("sizeRow_%1").arg(latteMedium));
        click(QStringLiteral("optionRow_%1").arg(latteOption));
        screenshot(QStringLiteral("sizes-and-options"));
        click(QStringLiteral("supplementaryDone"));
        QVERIFY(
            TestWait::waitUntil([&] { return !find(QStringLiteral("supplementaryAndSizesDialog")); }, 20s));
        // Half a kilogram by weight.
        tapProduct(kunafaByWeight);
        QVERIFY(waitForTop(QStringLiteral("supplementaryAndSizesDialog")));
        typeKeys(QStringLiteral("500"), QStringLiteral("supplementaryAndSizesDialog"));
        screenshot(QStringLiteral("weight"));
        click(QStringLiteral("supplementaryDone"));
        QVERIFY(
            TestWait::waitUntil([&] { return !find(QStringLiteral("supplementaryAndSizesDialog")); }, 20s));
        // A tobacco product, added at once.
        tapProduct(shisha);
        QVERIFY(TestWait::waitUntil([&] { return order->items.size() == 3; }, 20s));
        screenshot(QStringLiteral("order"));

        QCOMPARE(moneyRoundedToTowDecimals(order->calculateReceipt().amountToPay), 130.81);
    }

    // A takeaway is paid before the kitchen has it: the kitchen's button
    // opens the payment, and the payment sends it. Part of it in cash, the
    // rest by card on the customer display's terminal.
    void sendingATakeawayToTheKitchenTakesItsCashAndCardPayment()
    {
        const auto order = operations().activeOrder();
        QVERIFY(order);
        m_orderUuid = order->restaurantOrder().uuid.value_or(QString());
        QVERIFY(!m_orderUuid.isEmpty());
        const double due = order->calculateReceipt().amountToPay;
        QVERIFY(m_kitchenPrinter.connections().isEmpty());
        // The customer display shows the order as it is.
        QVERIFY(m_display);
        const QString shown = QStringLiteral("ORDER 3 %1").arg(MoneyFormat::fixed(due, 2));
        QVERIFY2(TestWait::waitUntil([&] { return m_display->lines.contains(shown); }, 30s),
            qPrintable(m_display->lines.join(QLatin1Char('\n'))));

        click(QStringLiteral("menuActionSendToKitchen"));
        QVERIFY(waitForTop(QStringLiteral("paymentDialog")));
        constexpr double inCash = 100;
        const double byCard = moneyRoundedToTowDecimals(due - inCash);
        QVERIFY(byCard > 0);
        click(QStringLiteral("paymentSplitCashCardTile"));
        typeKeys(MoneyFormat::moneyDecimalPlacesHandler(inCash, false), QStringLiteral("paymentDialog"));
        QWidget *cardField = find(QStringLiteral("paymentField_1"));
        QVERIFY(cardField);
        QWidget *cardCell = cardField->findChild<QWidget *>(QStringLiteral("paymentFieldCell"));
        QVERIFY(cardCell);
        QTest::mouseClick(cardCell, Qt::LeftButton);
        ScreenFixture::settle();
        typeKeys(MoneyFormat::moneyDecimalPlacesHandler(byCard, false), QStringLiteral("paymentDialog"));
        screenshot(QStringLiteral("payment-cash-and-card"));
        click(QStringLiteral("nearPayClientScreenButton"));
        QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 30s));
        // The display's terminal charged the card part, once, for this order.
        const QString charged = QStringLiteral("CARD %1 ").arg(qRound64(byCard * 100));
        QVERIFY2(TestWait::waitUntil([&] { return !m_display->linesStartingWith(charged).isEmpty(); }, 20s),
            qPrintable(m_display->lines.join(QLatin1Char('\n'))));
        QCOMPARE(m_display->linesStartingWith(QStringLiteral("CARD ")).size(), 1);
        m_byCard += byCard;

        // The tax invoice and the drawer kick reach the cashier's printer.
        const QByteArray band = QByteArray::fromHex("1B2A21");
        QVERIFY(TestWait::waitUntil([&] { return !jobsWith(m_cashierPrinter, band).isEmpty(); }, 20s));
        QVERIFY(decodedDots(jobsWith(m_cashierPrinter, band).first()) > 0);
        checkTheInvoiceQr(jobsWith(m_cashierPrinter, band), *order);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(TestWait::waitUntil(
            [&] { return !jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).isEmpty(); }, 20s));
        // The kitchen's ticket, decodable, on the kitchen's printer alone.
        QVERIFY(TestWait::waitUntil([&] { return !jobsWith(m_kitchenPrinter, band).isEmpty(); }, 20s));
        QVERIFY(decodedDots(jobsWith(m_kitchenPrinter, band).first()) > 0);
        // The kitchen display shows the order's ticket with its three lines.
        checkTheKitchenShows(*order);
        if (QTest::currentTestFailed()) {
            return;
        }

        // The back-end has the order once, with the totals of the station.
        QVERIFY(TestWait::waitUntil([&] { return !uploadsOf(m_orderUuid).isEmpty(); }, 30s));
        const QList<Json> uploads = uploadsOf(m_orderUuid);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(moneyRoundedToTowDecimals(amountOf(uploads.first()["receipt"]["receipt_final_amount"])),
            moneyRoundedToTowDecimals(due));
        // Both payments, the cash part and the card part.
        const Json &payments = uploads.first()["payments"];
        QVERIFY2(payments.is_array() && payments.size() == 2, qPrintable(JsonText::dumpText(payments)));
        QMap<QString, double> paid;
        for (const Json &payment : payments) {
            paid[QString::number(qint64(amountOf(payment["payment_id"])))] += amountOf(payment["amount"]);
        }
        QCOMPARE(paid.keys(), (QStringList {QStringLiteral("1"), QStringLiteral("4")}));
        QCOMPARE(moneyRoundedToTowDecimals(paid.first()), inCash);
        QCOMPARE(moneyRoundedToTowDecimals(paid.last()), byCard);
        m_paidOrders.append({m_orderUuid, due});
        screenshot(QStringLiteral("paid"));
    }

    // ---- The dine-in order, its return, the deposit, the expense and the drawer ----

    // A dine-in order on a hall table with a typed coupon: the kitchen has it
    // at once, unpaid, as a table's order goes.
    void aDineInOrderOnATableWithACoupon()
    {
        const qsizetype kitchenBefore = jobsWith(m_kitchenPrinter, rasterBand()).size();
        QVERIFY(homeOnTop());
        click(QStringLiteral("menuActionNew"));
        QVERIFY(waitForTop(QStringLiteral("diningTypeDialog")));
        const auto before = operations().activeOrder();
        click(QStringLiteral("diningTypeDineIn"));
        QVERIFY(waitForTop(QStringLiteral("tablesDialog")));
        tapTable(hallTable);
        screenshot(QStringLiteral("table-chosen"));
        click(QStringLiteral("tablesNext"));
        QVERIFY(TestWait::waitUntil(
            [&] { return operations().activeOrder() && operations().activeOrder() != before; }, 20s));
        const auto order = operations().activeOrder();
        QCOMPARE(order->restaurantOrder().table_id, std::optional<qint64>(hallTable));
        m_dineInUuid = order->restaurantOrder().uuid.value_or(QString());
        QVERIFY(!m_dineInUuid.isEmpty());

        // One shish tawook and two kunafas.
        tapProduct(shishTawook);
        QVERIFY(TestWait::waitUntil([&] { return order->items.size() == 1; }, 20s));
        tapProduct(kunafa);
        QVERIFY(TestWait::waitUntil([&] { return order->items.size() == 2; }, 20s));
        tapProduct(kunafa);
        const auto units = [&] {
            qint64 sum = 0;
            for (const auto &line : order->items) {
                sum += line->quantity();
            }
            return sum;
        };
        QVERIFY(TestWait::waitUntil([&] { return units() == 3; }, 20s));
        const double full = order->calculateReceipt().amountToPay;
        QCOMPARE(moneyRoundedToTowDecimals(full),
            moneyRoundedToTowDecimals(priceWithVat(shishTawook) + 2 * priceWithVat(kunafa)));

        // The coupon as the customer reads it out: checked with the back-end.
        click(QStringLiteral("menuActionDiscount"));
        QVERIFY(waitForTop(QStringLiteral("couponsDialog")));
        click(QStringLiteral("couponsInputtedTab"));
        typeInto(QStringLiteral("couponCode"), couponCode);
        screenshot(QStringLiteral("coupon"));
        click(QStringLiteral("couponApply"));
        QVERIFY(TestWait::waitUntil([&] { return order->coupons.size() == 1; }, 20s));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("couponsDialog")); }, 20s));
        QCOMPARE(logged("GET", QStringLiteral("checkCouponValidation/") + couponCode).size(), 1);
        // Ten per cent off.
        const double due = order->calculateReceipt().amountToPay;
        QVERIFY2(std::abs(due - full * 0.9) < 0.011, qPrintable(QString::number(due)));

        click(QStringLiteral("menuActionSendToKitchen"));
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_kitchenPrinter, rasterBand()).size() > kitchenBefore; }, 20s));
        QVERIFY(decodedDots(jobsWith(m_kitchenPrinter, rasterBand()).last()) > 0);
        QVERIFY(!order->isPaid());
        // The back-end has it, unpaid, once.
        QVERIFY(TestWait::waitUntil([&] { return !uploadsOf(m_dineInUuid).isEmpty(); }, 30s));
        QCOMPARE(uploadsOf(m_dineInUuid).size(), 1);
        QCOMPARE(uploadsOf(m_dineInUuid).first().value("is_paid", true), false);
        m_uploadsOfOrder[m_dineInUuid] = 1;
        screenshot(QStringLiteral("dine-in-sent"));
    }

    // The table's order, opened again from the tables map, is paid in cash:
    // the invoice prints, the drawer opens, the back-end has it paid.
    void theTablesOrderIsPaidInCash()
    {
        openTheTable(hallTable);
        const auto order = operations().activeOrder();
        QVERIFY(order);
        QCOMPARE(order->restaurantOrder().uuid.value_or(QString()), m_dineInUuid);
        const double due = order->calculateReceipt().amountToPay;
        const qsizetype printed = jobsWith(m_cashierPrinter, rasterBand()).size();
        const qsizetype kicks = jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size();

        QVERIFY(waitForReceiptButton(QStringLiteral("pay")));
        click(QStringLiteral("receiptBottomButton"));
        payInCash(std::ceil(due));
        QVERIFY(TestWait::waitUntil([&] { return order->isPaid(); }, 20s));
        // Paid, its tab closes; the table keeps it until the table is closed.
        QVERIFY(TestWait::waitUntil([&] { return !operations().openOrders().contains(order); }, 20s));
        QVERIFY(registry().read<TablesProvider>().isTableOccupied(hallTable));
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, rasterBand()).size() > printed; }, 20s));
        QVERIFY(decodedDots(jobsWith(m_cashierPrinter, rasterBand()).last()) > 0);
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size() > kicks; }, 20s));

        const auto paidUpload = [&] {
            for (const Json &upload : uploadsOf(m_dineInUuid)) {
                if (upload.value("is_paid", false)) {
                    return upload;
                }
            }
            return Json();
        };
        QVERIFY(TestWait::waitUntil([&] { return !paidUpload().is_null(); }, 30s));
        const Json upload = paidUpload();
        QCOMPARE(JsonText::dumpText(upload["disk_id"]), JsonText::dumpText(Json(hallTable)));
        QCOMPARE(moneyRoundedToTowDecimals(amountOf(upload["receipt"]["receipt_final_amount"])),
            moneyRoundedToTowDecimals(due));
        QVERIFY(amountOf(upload["receipt"]["coupon_value"]) > 0);
        QCOMPARE(uploadsOf(m_dineInUuid).size(), 2);
        m_uploadsOfOrder[m_dineInUuid] = 2;
        m_paidOrders.append({m_dineInUuid, due});
        screenshot(QStringLiteral("dine-in-paid"));
    }

    // One of the two kunafas comes back: the return code, the partial return
    // on the receipt, "Confirm return" and its refund in cash.
    void aPartialReturnOfTheTablesOrderIsRefundedInCash()
    {
        // The paid order's tab is closed: the table opens it again.
        openTheTable(hallTable);
        const auto order = operations().activeOrder();
        QVERIFY(order);
        QCOMPARE(order->restaurantOrder().uuid.value_or(QString()), m_dineInUuid);
        const qsizetype kicks = jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size();

        QVERIFY(homeOnTop());
        click(QStringLiteral("menuActionReturnBill"));
        QVERIFY(waitForTop(QStringLiteral("returnCodeDialog")));
        typeKeys(returnCode, QStringLiteral("returnCodeDialog"));
        click(QStringLiteral("returnCodeDone"));
        QVERIFY(waitForTop(QStringLiteral("chooseCancelMood")));
        QCOMPARE(logged("GET", QStringLiteral("checkReturnCodes/") + returnCode).size(), 1);
        screenshot(QStringLiteral("return-choice"));
        click(QStringLiteral("cancelPartial"));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("chooseCancelMood")); }, 20s));

        QWidget *line = receiptLine(kunafa);
        QVERIFY(line);
        QWidget *minus = nullptr;
        for (auto *button : line->findChildren<QWidget *>(QStringLiteral("receiptItemMinus"))) {
            minus = button;
        }
        QVERIFY(minus && minus->isEnabled());
        QTest::mouseClick(minus, Qt::LeftButton);
        ScreenFixture::settle();
        QVERIFY(TestWait::waitUntil([&] { return order->returns.size() == 1; }, 20s));
        // The receipt shows one kunafa left.
        const auto shownUnits = [&] {
            QWidget *row = receiptLine(kunafa);
            auto *label = row ? row->findChild<QLabel *>(QStringLiteral("receiptItemQuantity")) : nullptr;
            return label ? label->text() : QString();
        };
        QVERIFY(TestWait::waitUntil([&] { return shownUnits() == QStringLiteral("1"); }, 20s));
        screenshot(QStringLiteral("return-line"));

        QVERIFY(waitForReceiptButton(QStringLiteral("confirmReturn")));
        click(QStringLiteral("receiptBottomButton"));
        QVERIFY(waitForTop(QStringLiteral("confirmCancelDialog")));
        typeInto(QStringLiteral("notes"), QStringLiteral("One kunafa too many"));
        click(QStringLiteral("confirmCancelAccept"));
        QVERIFY(waitForTop(QStringLiteral("paymentDialog")));
        auto *refundDialog = find<PaymentDialog>(QStringLiteral("paymentDialog"));
        QVERIFY(refundDialog->isMoneyOut());
        // A kunafa less its ten per cent.
        const double refund = refundDialog->amount();
        QVERIFY2(std::abs(refund - priceWithVat(kunafa) * 0.9) < 0.011, qPrintable(QString::number(refund)));
        screenshot(QStringLiteral("refund"));
        const qsizetype printed = jobsWith(m_cashierPrinter, rasterBand()).size();
        const qsizetype kitchenBefore = jobsWith(m_kitchenPrinter, rasterBand()).size();
        payInCash(refund);
        const auto returned = order->returns.first();
        QVERIFY(TestWait::waitUntil([&] { return returned->isConfirmed(); }, 20s));
        // The drawer opens for the refund, the credit note prints, and the
        // kitchen has the returned unit on a ticket of its own.
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size() > kicks; }, 20s));
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, rasterBand()).size() > printed; }, 20s));
        QVERIFY(decodedDots(jobsWith(m_cashierPrinter, rasterBand()).last()) > 0);
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_kitchenPrinter, rasterBand()).size() > kitchenBefore; }, 20s));
        QVERIFY(decodedDots(jobsWith(m_kitchenPrinter, rasterBand()).last()) > 0);

        // The back-end has the return once, with its reason and its refund.
        QVERIFY(TestWait::waitUntil([&] { return !returnUploadsOf(m_dineInUuid).isEmpty(); }, 30s));
        const QList<Json> uploads = returnUploadsOf(m_dineInUuid);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(JsonText::dumpText(uploads.first()["return_reason"]),
            JsonText::dumpText(Json("One kunafa too many")));
        QCOMPARE(uploads.first()["items"].size(), std::size_t(1));
        QCOMPARE(moneyRoundedToTowDecimals(std::abs(amountOf(uploads.first()["payments"][0]["amount"]))),
            moneyRoundedToTowDecimals(refund));
        // The order's last upload is the one that carries the return. (An
        // upload sweep may have sent the order in between, while the return
        // waited for its confirmation.)
        qsizetype lastWithOrder = -1;
        qsizetype withReturn = -1;
        const QList<Json> sent = logged(QStringLiteral("sendOrderData"));
        for (qsizetype i = 0; i < sent.size(); ++i) {
            for (const Json &each : sent.at(i)["body"]["orders"]) {
                if (each.value("uuid", std::string()) == m_dineInUuid.toStdString()) {
                    lastWithOrder = i;
                }
            }
            for (const Json &each : sent.at(i)["body"]["returned_orders"]) {
                if (each.value("order_uuid", std::string()) == m_dineInUuid.toStdString()) {
                    withReturn = i;
                }
            }
        }
        QVERIFY(withReturn >= 0);
        QCOMPARE(withReturn, lastWithOrder);
        QVERIFY(uploadsOf(m_dineInUuid).size() >= 3);
        m_uploadsOfOrder[m_dineInUuid] = int(uploadsOf(m_dineInUuid).size());
        m_returnRefunds += refund;
        screenshot(QStringLiteral("returned"));
    }

    // The table's bill is settled: the cashier closes the table and it is free again.
    void theSettledTableIsClosed()
    {
        QVERIFY(registry().read<TablesProvider>().isTableOccupied(hallTable));
        QVERIFY(homeOnTop());
        click(QStringLiteral("menuActionTables"));
        QVERIFY(waitForTop(QStringLiteral("tablesDialog")));
        tapTable(hallTable);
        click(QStringLiteral("tableClose_%1").arg(hallTable));
        QVERIFY(waitForTop(QStringLiteral("confirmDialog")));
        click(QStringLiteral("confirmButton"));
        QVERIFY(TestWait::waitUntil(
            [&] { return !registry().read<TablesProvider>().isTableOccupied(hallTable); }, 20s));
        QVERIFY(waitForTop(QStringLiteral("tablesDialog")));
        screenshot(QStringLiteral("table-closed"));
        click(QStringLiteral("tablesClose"));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("tablesDialog")); }, 20s));
        // The order stays the shift's.
        bool kept = false;
        for (const auto &order : operations().shiftOrders()) {
            kept = kept || order->restaurantOrder().uuid == m_dineInUuid;
        }
        QVERIFY(kept);
    }

    // A standalone deposit for two coffee pots, taken in cash, then paid back
    // when the pots come back.
    void aDepositIsTakenInCashAndRefunded()
    {
        const qsizetype printed = jobsWith(m_cashierPrinter, rasterBand()).size();
        openMenuEntry(QStringLiteral("menuEntryInsurance"));
        QVERIFY(waitForTop(QStringLiteral("insuranceMenu")));
        click(QStringLiteral("insuranceMenuAdd"));
        QVERIFY(waitForTop(QStringLiteral("addInsuranceDialog")));
        typeInto(QStringLiteral("phone"), depositPhone);
        typeInto(QStringLiteral("name"), QStringLiteral("Nora"));
        typeInto(QStringLiteral("amount"), QStringLiteral("40"));
        choose(QStringLiteral("item"), 0);
        typeInto(QStringLiteral("quantity"), QStringLiteral("2"));
        click(QStringLiteral("insuranceLineAdd"));
        screenshot(QStringLiteral("deposit"));
        click(QStringLiteral("addInsuranceConfirm"));
        payInCash(40);
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("addInsuranceDialog")); }, 20s));

        QVERIFY(TestWait::waitUntil(
            [&] { return !logged("POST", QStringLiteral("insurances")).isEmpty(); }, 30s));
        const QList<Json> deposits = logged("POST", QStringLiteral("insurances"));
        QCOMPARE(deposits.size(), 1);
        const Json &deposit = deposits.first()["body"];
        QCOMPARE(JsonText::dumpText(deposit["customer_phone"]),
            JsonText::dumpText(Json(depositPhone.toStdString())));
        QCOMPARE(amountOf(deposit["full_price"]), 40.0);
        QCOMPARE(deposit["pots"].size(), std::size_t(1));
        QCOMPARE(JsonText::dumpText(deposit["pots"][0]["id"]), JsonText::dumpText(Json(potsDeposit)));
        QCOMPARE(amountOf(deposit["payments"][0]["amount"]), 40.0);
        // Its receipt comes out of the cashier's printer.
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, rasterBand()).size() > printed; }, 20s));
        QVERIFY(decodedDots(jobsWith(m_cashierPrinter, rasterBand()).last()) > 0);
        m_deposits += 40;

        // The pots come back: found by the phone, all of it paid back.
        openMenuEntry(QStringLiteral("menuEntryInsurance"));
        QVERIFY(waitForTop(QStringLiteral("insuranceMenu")));
        click(QStringLiteral("insuranceMenuRefund"));
        QVERIFY(waitForTop(QStringLiteral("returnInsuranceDialog")));
        typeInto(QStringLiteral("phone"), depositPhone);
        click(QStringLiteral("insuranceSearch"));
        QVERIFY(waitFor(QStringLiteral("insuranceResult_0")));
        QVERIFY(!find(QStringLiteral("insuranceResult_1")));
        QCOMPARE(JsonText::dumpText(logged("GET", QStringLiteral("insurances")).last()["query"]["phone"]),
            JsonText::dumpText(Json(depositPhone.toStdString())));
        click(QStringLiteral("insuranceResult_0"));
        typeInto(QStringLiteral("amount"), QStringLiteral("40"));
        typeInto(QStringLiteral("notes"), QStringLiteral("Both pots back"));
        screenshot(QStringLiteral("deposit-refund"));
        click(QStringLiteral("insuranceRefund"));
        payInCash(40);
        // The back-end's own number of the deposit, the one the search found.
        const auto refunds = [&] { return loggedUnder("POST", QStringLiteral("returnPot/")); };
        QVERIFY(TestWait::waitUntil([&] { return !refunds().isEmpty(); }, 30s));
        QCOMPARE(refunds().size(), 1);
        QCOMPARE(
            JsonText::dumpText(refunds().first()["path"]), JsonText::dumpText(Json("/api/v1/returnPot/1")));
        QCOMPARE(amountOf(refunds().first()["body"]["returned_price"]), 40.0);
        QCOMPARE(amountOf(refunds().first()["body"]["payments"][0]["amount"]), 40.0);
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, rasterBand()).size() > printed + 1; }, 20s));
        m_depositRefunds += 40;
        // The search runs again and marks the deposit refunded; the cashier closes the dialog.
        QVERIFY(waitFor(QStringLiteral("insuranceResultDone_0")));
        QCOMPARE(
            JsonText::dumpText(refunds().first()["body"]["status"]), JsonText::dumpText(Json("returned")));
        screenshot(QStringLiteral("deposit-refunded"));
        click(QStringLiteral("returnInsuranceClose"));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("returnInsuranceDialog")); }, 20s));
    }

    // Gas for the grill, paid from the drawer.
    void anExpenditureIsPaidFromTheDrawer()
    {
        const qsizetype kicks = jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size();
        QVERIFY(homeOnTop());
        click(QStringLiteral("menuActionExpenditures"));
        QVERIFY(waitForTop(QStringLiteral("expendituresDialog")));
        choose(QStringLiteral("type"), 1);
        typeInto(QStringLiteral("reason"), QStringLiteral("Gas for the grill"));
        typeInto(QStringLiteral("notes"), QStringLiteral("two cylinders"));
        typeInto(QStringLiteral("amount"), QStringLiteral("45"));
        // The restaurant's VAT group.
        click(QStringLiteral("taxGroup_0"));
        screenshot(QStringLiteral("expenditure"));
        click(QStringLiteral("expendituresDone"));
        QVERIFY(TestWait::waitUntil([&] { return !find(QStringLiteral("expendituresDialog")); }, 20s));

        QVERIFY(
            TestWait::waitUntil([&] { return !logged("POST", QStringLiteral("expenses")).isEmpty(); }, 30s));
        const QList<Json> expenses = logged("POST", QStringLiteral("expenses"));
        QCOMPARE(expenses.size(), 1);
        const Json &body = expenses.first()["body"];
        QCOMPARE(amountOf(body["expenses_item_id"]), double(gasCylinder));
        QCOMPARE(amountOf(body["price"]), 45.0);
        QCOMPARE(amountOf(body["tax_rate"]), 15.0);
        QCOMPARE(JsonText::dumpText(body["reason"]), JsonText::dumpText(Json("Gas for the grill")));
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size() > kicks; }, 20s));
        m_expenditures += 45;
    }

    // The drawer opened from the menu with the treasury code: the kick
    // reaches the cashier's printer and the back-end has the record.
    void theDrawerOpensWithItsCode()
    {
        const qsizetype kicks = jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size();
        openMenuEntry(QStringLiteral("menuEntryOpenDrawer"));
        QVERIFY(waitForTop(QStringLiteral("drawerCodeDialog")));
        typeInto(QStringLiteral("code"), drawerCode);
        typeInto(QStringLiteral("reason"), QStringLiteral("Change for a 500 note"));
        screenshot(QStringLiteral("drawer-code"));
        click(QStringLiteral("drawerCodeDone"));
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, EscPosEncoder::drawerKick()).size() > kicks; }, 20s));
        QCOMPARE(logged("GET", QStringLiteral("checkTreasuryMovementCodes/") + drawerCode).size(), 1);
        const auto recorded = [&] {
            int found = 0;
            for (const Json &request : logged("POST", QStringLiteral("sendDrawerData"))) {
                for (const Json &entry : request["body"]["drawer_record"]) {
                    found += entry.value("notes", Json()) == Json("Change for a 500 note");
                }
            }
            return found;
        };
        QVERIFY(TestWait::waitUntil([&] { return recorded() > 0; }, 30s));
        QCOMPARE(recorded(), 1);
        screenshot(QStringLiteral("drawer-opened"));
    }

    // ---- end of the dine-in, return, deposit, expense and drawer block ----

    void ordersTakenWhileTheBackendIsDownArriveOnceItIsBack()
    {
        stopBackend();
        // A step that fails still leaves the back-end running for the rest of the day.
        const auto restart = qScopeGuard([this] {
            if (!m_backend) {
                startBackend(m_backendPort);
            }
        });
        // The cashier works in English for a while: the header's language button.
        click(QStringLiteral("menuLanguageToggle"));
        QVERIFY(!registry().read<AppSettingsProvider>().isCurrentLocalArabic());
        const qsizetype before = m_paidOrders.size();
        for (int i = 0; i < 10; ++i) {
            takeAndPayATakeaway();
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        screenshot(QStringLiteral("backend-down"));
        click(QStringLiteral("menuLanguageToggle"));
        QVERIFY(registry().read<AppSettingsProvider>().isCurrentLocalArabic());
        QVERIFY(startBackend(m_backendPort));
        // The kitchen display had each of them over the local network, once.
        QVERIFY(m_kitchen);
        const QString held = QStringLiteral("HELD %1").arg(m_paidOrders.size());
        QVERIFY2(TestWait::waitUntil([&] { return m_kitchen->lines.contains(held); }, 30s),
            qPrintable(m_kitchen->lines.join(QLatin1Char('\n')) + knownStationsText()));
        // The upload sweep carries them over once the back-end answers.
        for (qsizetype i = before; i < m_paidOrders.size(); ++i) {
            const QString uuid = m_paidOrders.at(i).first;
            QVERIFY2(TestWait::waitUntil([&] { return !uploadsOf(uuid).isEmpty(); }, 30s), qPrintable(uuid));
            QCOMPARE(moneyRoundedToTowDecimals(
                         amountOf(uploadsOf(uuid).first()["receipt"]["receipt_final_amount"])),
                moneyRoundedToTowDecimals(m_paidOrders.at(i).second));
        }
    }

    void aKilledStationRestoresItsOpenOrderAndUploadsItOnce()
    {
        // A second cashier on a station of its own, killed with an order open and unsent.
        QTemporaryDir stationRoot;
        QVERIFY(stationRoot.isValid());
        const QStringList arguments {stationRoot.path(), m_hostAndPort,
            QDir(m_backendData.path()).filePath(QStringLiteral("cert.pem")), secondCashierStationAddress()};
        QString uuid;
        {
            StationProcess first(this);
            first.process.start(QStringLiteral(CASHIER_STATION_PROGRAM), arguments + QStringList {"open"});
            QVERIFY(first.waitForLine(QStringLiteral("OPEN")));
            uuid = first.line(QStringLiteral("OPEN"))->value(1);
            QVERIFY(!uuid.isEmpty());
            first.process.kill();
            QVERIFY(TestWait::waitUntil([&] { return first.process.state() == QProcess::NotRunning; }, 10s));
            QCOMPARE(first.process.exitStatus(), QProcess::CrashExit);
        }
        QVERIFY(uploadsOf(uuid).isEmpty());

        // Started again on its folder: the order is back, and once paid it arrives once.
        StationProcess second(this);
        second.process.start(QStringLiteral(CASHIER_STATION_PROGRAM), arguments + QStringList {"restore"});
        QVERIFY(second.waitForLine(QStringLiteral("RESTORED")));
        QCOMPARE(*second.line(QStringLiteral("RESTORED")), (QStringList {"RESTORED", uuid, "1"}));
        QVERIFY(second.waitForLine(QStringLiteral("PAID")));
        QVERIFY(TestWait::waitUntil([&] { return !uploadsOf(uuid).isEmpty(); }, 30s));
        QCOMPARE(uploadsOf(uuid).size(), 1);
        second.process.terminate();
        QVERIFY(TestWait::waitUntil([&] { return second.process.state() == QProcess::NotRunning; }, 20s));
    }

    void endingTheShiftReportsTheSumOfTheDay()
    {
        const QByteArray band = QByteArray::fromHex("1B2A21");
        QVERIFY(TestWait::waitUntil(
            [&] { return m_cashierPrinter.closedConnections() == m_cashierPrinter.connections().size(); },
            20s));
        const qsizetype printedBefore = jobsWith(m_cashierPrinter, band).size();
        click(QStringLiteral("menuBottomMenu"));
        QVERIFY(waitFor(QStringLiteral("menuEntryEndShift")));
        click(QStringLiteral("menuEntryEndShift"));
        QVERIFY(waitForTop(QStringLiteral("confirmShiftExit")));
        screenshot(QStringLiteral("end-shift"));
        click(QStringLiteral("confirmShiftExitYes"));
        QVERIFY(waitForTop(QStringLiteral("depositsDialog")));
        double sales = 0;
        for (const auto &paid : m_paidOrders) {
            sales += paid.second;
        }
        // The drawer: the float and the sales less the card part, the
        // deposits taken, less what went out for returns, deposits paid back
        // and expenses.
        const double inDrawer = moneyRoundedToTowDecimals(
            500 + sales - m_byCard + m_deposits - m_returnRefunds - m_depositRefunds - m_expenditures);
        typeKeys(MoneyFormat::moneyDecimalPlacesHandler(inDrawer, false), QStringLiteral("depositKeypad"));
        click(QStringLiteral("depositConfirm"));
        QVERIFY(waitForTop(QStringLiteral("depositConfirmDialog")));
        screenshot(QStringLiteral("closing-amount"));
        click(QStringLiteral("depositConfirmYes"));
        QVERIFY(TestWait::waitUntil([&] { return !logged(QStringLiteral("endShift")).isEmpty(); }, 30s));
        QVERIFY(waitForTop(QStringLiteral("loginScreen"), 30s));
        screenshot(QStringLiteral("logged-out"));

        const QList<Json> ends = logged(QStringLiteral("endShift"));
        QCOMPARE(ends.size(), 1);
        const Json &report = ends.first()["body"]["shift_report"];
        const auto same = [](const Json &value, double expected) {
            return moneyRoundedToTowDecimals(amountOf(value)) == moneyRoundedToTowDecimals(expected);
        };
        QVERIFY2(same(report["start_drawer_amount"], 500), qPrintable(JsonText::dumpText(report)));
        QVERIFY(same(report["payments"]["orders"], sales));
        QVERIFY(same(report["payments"]["insurance"], m_deposits));
        QVERIFY(same(report["payments"]["total"], sales + m_deposits));
        // Per payment method: the cash and the card on the display's terminal.
        QMap<QString, double> perMethod;
        for (const Json &detail : report["payments"]["details"]) {
            perMethod[QString::number(qint64(amountOf(detail["payment_id"])))] += amountOf(detail["amount"]);
        }
        QCOMPARE(perMethod.keys(), (QStringList {QStringLiteral("1"), QStringLiteral("4")}));
        QVERIFY(same(perMethod.value(QStringLiteral("1")), sales - m_byCard + m_deposits));
        QVERIFY(same(perMethod.value(QStringLiteral("4")), m_byCard));
        QVERIFY(same(report["return_orders_payments"]["total"], m_returnRefunds));
        QVERIFY(same(report["refund_insurance_payments"]["total"], m_depositRefunds));
        QVERIFY(same(report["withdrawal_amount"], m_expenditures));
        QVERIFY(same(report["shift_summary"]["orders"], sales - m_returnRefunds));
        QVERIFY(same(report["shift_summary"]["insurance"], m_deposits - m_depositRefunds));
        QVERIFY(same(report["shift_summary"]["withdrawal"], m_expenditures));
        QVERIFY(same(report["shift_summary"]["total"],
            sales - m_returnRefunds + m_deposits - m_depositRefunds - m_expenditures));
        QVERIFY(same(report["estimated_cash"], inDrawer));
        QVERIFY(same(report["end_drawer_amount"], inDrawer));
        QVERIFY(same(report["cash_surplus"], 0));
        // The shift report came out of the cashier's printer, and the cashier was logged out.
        QVERIFY(TestWait::waitUntil(
            [&] { return jobsWith(m_cashierPrinter, band).size() > printedBefore; }, 20s));
        QCOMPARE(logged(QStringLiteral("staff/logout")).size(), 1);
        // Every order of the day arrived exactly once, or once for each of
        // its changes after it first went up.
        for (const auto &paid : m_paidOrders) {
            QCOMPARE(uploadsOf(paid.first).size(), m_uploadsOfOrder.value(paid.first, 1));
        }
    }
};

int main(int argc, char **argv)
{
    auto application = tavrixCreateApplication(argc, argv);
    CashierDayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cashier_day.moc"
