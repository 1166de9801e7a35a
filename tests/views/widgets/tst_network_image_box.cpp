/*
 * Starts a local HTTP server and a new screen before each test, shows an image box for one of the
 * server's paths and waits for the box to end up loaded or failed. The path picks the server's
 * behaviour, so a test chooses its kind of failure by its URL. The checks then read both sides:
 * the box's state, error view and pixels, and the server's counts of requests and bytes. Loads run
 * through one loader shared by the whole process, so its memory cache is emptied before each test.
 */
#include "support/screen_fixture.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/network_image_loader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {
QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    // Red 32, green 96, blue 224: loadsAPicture() looks for blue above 200 and red below 60, and
    // hasRedX() must not take this colour for red. A change here has to keep within both limits.
    image.fill(QColor(0x20, 0x60, 0xE0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small HTTP server on 127.0.0.1 for the image paths: a picture, a 404, a
// path that never answers, bytes that are not an image, an endless body and a
// body declared far too large.
class ImageServer : public QObject
{
public:
    // 64 MiB, sent as 256 chunks of 256 KiB. The cap lets the test end even with a client that
    // keeps reading, and it has to stay well above the size at which the client gives up.
    static constexpr qint64 endlessBodyBytes = 64LL * 1024 * 1024;

    ImageServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRead(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port; url() asks the server for the number it got.
        m_server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests(const QString &path) const { return m_requests.value(path); }
    qint64 endlessWritten() const { return m_endlessWritten; }
    bool endlessClosedByClient() const { return m_endlessClosed; }

private:
    void onRead(QTcpSocket *socket)
    {
        // A request may arrive in pieces, so they are collected per socket until the blank line
        // that ends the headers. This reference points into the hash and ends with the remove()
        // below, which is why the request line is copied out first.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        // "GET /image.png HTTP/1.1" splits into three parts and the second is the path. A line
        // without a space gives an empty path, which falls through to the 404.
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
        m_requests[path] += 1;
        if (path == QLatin1String("/image.png")) {
            reply(socket, "200 OK", "image/png", pngBytes());
        } else if (path == QLatin1String("/not-image.png")) {
            // Status and content type both claim a picture, so the failure can come only from
            // decoding the bytes.
            reply(socket, "200 OK", "image/png", "hello, these bytes are not a picture");
        } else if (path == QLatin1String("/slow.png")) {
            // Never answers; the client has to give up by itself.
        } else if (path == QLatin1String("/declared-huge.png")) {
            // 16 bytes follow a declared length of 900,000,000 and the connection stays open, so
            // this body is never completed from the server's side.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 900000000\r\n\r\n");
            socket->write(pngBytes().left(16));
        } else if (path == QLatin1String("/endless.png")) {
            // Without a Content-Length the body ends when the connection closes, so the client
            // cannot tell from the headers how much will come.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feedEndless(socket); });
            // A disconnect before the cap is reached means the client hung up. After a full 64 MiB
            // the server closes by itself and the flag stays false.
            connect(socket, &QTcpSocket::disconnected, this,
                [this] { m_endlessClosed = m_endlessWritten < endlessBodyBytes; });
            feedEndless(socket);
        } else {
            reply(socket, "404 Not Found", "text/plain", "no such picture");
        }
    }

    // Keeps the body flowing without holding it all in memory: each bytesWritten signal leads back
    // here, and a new chunk is queued while no more than 256 KiB is waiting. At most 512 KiB is
    // therefore queued at once. When the cap is reached, the connection is closed after the queue
    // has drained.
    void feedEndless(QTcpSocket *socket)
    {
        if (socket->bytesToWrite() > 256 * 1024 || m_endlessWritten >= endlessBodyBytes) {
            if (m_endlessWritten >= endlessBodyBytes && socket->bytesToWrite() == 0) {
                socket->disconnectFromHost();
            }
            return;
        }
        const QByteArray chunk(256 * 1024, 'z');
        m_endlessWritten += socket->write(chunk);
    }

    static void reply(QTcpSocket *socket, const char *status, const char *type, const QByteArray &body)
    {
        QByteArray head = QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + body);
        // disconnectFromHost() first sends what is still queued, so the reply arrives whole.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, int> m_requests;
    qint64 m_endlessWritten = 0;
    bool m_endlessClosed = false;
};

// Tells whether at least one pixel is clearly red: red above 180 with green and blue both below
// 110. White fails on green and blue, the test picture on red, so neither is mistaken for the
// cross.
bool hasRedX(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 110 && c.blue() < 110) {
                return true;
            }
        }
    }
    return false;
}
} // namespace

class TestNetworkImageBox : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_screen = std::make_unique<ScreenFixture>();
        m_server = std::make_unique<ImageServer>();
        // The loader outlives the single test. A picture left in its cache would be served without
        // a request and upset the request counts.
        NetworkImageLoader::instance().clearMemoryCache();
    }
    void cleanup()
    {
        m_server.reset();
        m_screen.reset();
    }

    void loadsAPicture();
    void failuresShowTheErrorViewWithinTheTimeLimit_data();
    void failuresShowTheErrorViewWithinTheTimeLimit();
    void withoutABuilderAFailureShowsARedX();
    void anEndlessBodyIsCutOffAtTheBound();
    void aBoxThatIsGoneGetsNoAnswer();

private:
    // Shows a box of 160 by 120 on a new page and returns it; the page owns it through the layout.
    // Without the error view no builder is set, which leaves the box to draw its own sign of
    // failure.
    AppNetworkImageBox *showBox(const std::optional<QString> &url, bool withErrorView = true)
    {
        AppNetworkImageBox::Options options;
        options.width = 160;
        options.height = 120;
        if (withErrorView) {
            options.errorBuilder = [] {
                auto *view = new QLabel(QStringLiteral("no picture"));
                view->setObjectName(QStringLiteral("imageErrorView"));
                return view;
            };
        }
        auto *box = new AppNetworkImageBox(url, std::move(options));
        // Emptied and connected before the page is pushed, so a box that fails at once, such as
        // one without an address, is still recorded. The box is also the context of the
        // connection, so a deleted box reports nothing more.
        m_finished.clear();
        connect(box, &AppNetworkImageBox::finished, box, [this](bool ok) { m_finished.append(ok); });
        box->setObjectName(QStringLiteral("networkImage"));
        box->setFixedSize(160, 120);
        auto *page = new QWidget;
        auto *layout = new QHBoxLayout(page);
        layout->addWidget(box);
        layout->addStretch(1);
        m_screen->navigator().pushPage(page);
        ScreenFixture::settle();
        return box;
    }

    std::unique_ptr<ScreenFixture> m_screen;
    std::unique_ptr<ImageServer> m_server;
    // What the last box shown reported.
    QList<bool> m_finished;
};

void TestNetworkImageBox::loadsAPicture()
{
    AppNetworkImageBox *box = showBox(m_server->url(QStringLiteral("/image.png")));
    QCOMPARE(box->state(), AppNetworkImageBox::State::loading);
    QVERIFY(TestWait::waitUntil([&] { return box->state() != AppNetworkImageBox::State::loading; }, 10s));
    QCOMPARE(box->state(), AppNetworkImageBox::State::loaded);
    QCOMPARE(box->image().size(), QSize(40, 30));
    QVERIFY(!box->errorView());
    // Contained: the picture's colour fills the middle of the box.
    const QImage shot = box->grab().toImage();
    // 40 by 30 and 160 by 120 have the same shape, so the picture scaled by four fills the box.
    // The middle is taken from the size of the shot, which differs from the widget's size on a
    // scaled display.
    const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    QCOMPARE(middle.blue() > 200 && middle.red() < 60, true);
    m_screen->screenshotBothLanguages(QStringLiteral("network-image-box"), QStringLiteral("loaded"));

    // A second box of the same picture is served without asking again.
    AppNetworkImageBox *again = showBox(m_server->url(QStringLiteral("/image.png")));
    QVERIFY(TestWait::waitUntil([&] { return again->state() == AppNetworkImageBox::State::loaded; }, 10s));
    // Still one request after two boxes: the second picture came from the loader's cache.
    QCOMPARE(m_server->requests(QStringLiteral("/image.png")), 1);
}

void TestNetworkImageBox::failuresShowTheErrorViewWithinTheTimeLimit_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("404") << QStringLiteral("/missing.png");
    QTest::newRow("not an image") << QStringLiteral("/not-image.png");
    QTest::newRow("slow") << QStringLiteral("/slow.png");
    QTest::newRow("declared too large") << QStringLiteral("/declared-huge.png");
    // The empty path stands for no address: the test turns it into an empty optional instead of a
    // URL.
    QTest::newRow("no address") << QString();
}

void TestNetworkImageBox::failuresShowTheErrorViewWithinTheTimeLimit()
{
    QFETCH(QString, path);
    ShortPeriods shorter;
    shorter.set(QStringLiteral("networkImageTimeLimit"), 500ms);
    // The interface thread keeps running while the box waits.
    int beats = 0;
    // Beats every 10 ms on the event loop of this thread. A load that blocked the thread would
    // leave the count near zero, whereas a wait of 500 ms has room for about 50 beats.
    QTimer heartbeat;
    connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] { ++beats; });
    heartbeat.start(10);
    QElapsedTimer clock;
    // Started before the box exists, so the measured time covers the whole load and cannot come
    // out shorter than the time limit.
    clock.start();
    AppNetworkImageBox *box = showBox(path.isEmpty() ? std::optional<QString>() : m_server->url(path));
    QVERIFY(TestWait::waitUntil([&] { return box->state() == AppNetworkImageBox::State::failed; }, 10s));
    const qint64 took = clock.elapsed();
    QVERIFY2(took < 3000, qPrintable(QString::number(took)));
    QVERIFY(box->errorView());
    QVERIFY(box->errorView()->isVisible());
    // Compares the whole list, so a second report would fail as well as a missing one.
    QCOMPARE(m_finished, QList<bool> {false});
    if (path == QLatin1String("/slow.png")) {
        QVERIFY(took >= 500);
        // 10 of about 50 possible beats are enough, which leaves room for a busy machine.
        QVERIFY(beats >= 10);
        m_screen->screenshotBothLanguages(QStringLiteral("network-image-box"), QStringLiteral("error-view"));
    }
}

void TestNetworkImageBox::withoutABuilderAFailureShowsARedX()
{
    AppNetworkImageBox *box = showBox(m_server->url(QStringLiteral("/missing.png")), false);
    // Looked at before the failure too, so the red found later must come from the failed state and
    // not from the page.
    QVERIFY(!hasRedX(box->grab().toImage()));
    QVERIFY(TestWait::waitUntil([&] { return box->state() == AppNetworkImageBox::State::failed; }, 10s));
    QVERIFY(!box->errorView());
    QVERIFY(hasRedX(box->grab().toImage()));
    m_screen->screenshotBothLanguages(QStringLiteral("network-image-box"), QStringLiteral("red-x"));
}

void TestNetworkImageBox::anEndlessBodyIsCutOffAtTheBound()
{
    AppNetworkImageBox *box = showBox(m_server->url(QStringLiteral("/endless.png")));
    // The failed state tells only the client's side. The server learns of the hang-up later,
    // through its own socket, hence the second wait below.
    QVERIFY(TestWait::waitUntil([&] { return box->state() == AppNetworkImageBox::State::failed; }, 20s));
    QVERIFY(box->errorView());
    // The client hung up long before the server ran out of bytes.
    QVERIFY(TestWait::waitUntil([&] { return m_server->endlessClosedByClient(); }, 10s));
    QVERIFY(m_server->endlessWritten() < ImageServer::endlessBodyBytes);
}

void TestNetworkImageBox::aBoxThatIsGoneGetsNoAnswer()
{
    ShortPeriods shorter;
    shorter.set(QStringLiteral("networkImageTimeLimit"), 200ms);
    // QPointer becomes null when the box is deleted, so no dangling pointer is left behind.
    QPointer<AppNetworkImageBox> box = showBox(m_server->url(QStringLiteral("/slow.png")));
    // Waits until the request has reached the server, so the box is deleted while its load is
    // really under way.
    QVERIFY(TestWait::waitUntil([&] { return m_server->requests(QStringLiteral("/slow.png")) == 1; }, 10s));
    delete box.data();
    // A later box shows the loader still works after the dropped answer.
    AppNetworkImageBox *next = showBox(m_server->url(QStringLiteral("/image.png")));
    QVERIFY(TestWait::waitUntil([&] { return next->state() == AppNetworkImageBox::State::loaded; }, 10s));
    // The dropped load ends by its time limit; its answer reaches no one.
    QVERIFY(TestWait::waitUntil([&] { return NetworkImageLoader::instance().pendingLoads() == 0; }, 10s));
    // Checked again after the dropped load has ended, so its late failure would show if it reached
    // the wrong box.
    QCOMPARE(next->state(), AppNetworkImageBox::State::loaded);
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc file has to be
// included at the end.
QTEST_MAIN(TestNetworkImageBox)
#include "tst_network_image_box.moc"
