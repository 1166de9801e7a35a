/*
 * Drives the full-screen image viewer with simulated mouse input while a small HTTP server in the
 * same process supplies the picture. Before each test, init() builds a fresh screen and server,
 * shortens the viewer's periods and pushes a page beneath; a viewer has closed when that page is
 * on top again. open() chooses the server's answer, opens the viewer and returns it, or null if it
 * never appears. The server can stall halfway, so that loading can be examined until release()
 * sends the rest. cleanup() takes everything down in an order that lets pending loads finish
 * first.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/product.h"
#include "image_viewer/image_viewer_screen.h"
#include "image_viewer/media_viewer.h"
#include "image_viewer/zoomable_image_view.h"
#include "logic/detached_task.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "support/screen_fixture.h"
#include "support/test_clock.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/screens/home/menu/update_product_dialog.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
// Draws the test picture and encodes it in memory, so no file is needed. It is much wider than
// high (400 by 160), which leaves backdrop above it when it is fitted to the view.
QByteArray pngBytes()
{
    QImage image(400, 160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 400, 160);
    gradient.setColorAt(0, QColor(0xFF, 0xB3, 0x00));
    gradient.setColorAt(1, QColor(0x37, 0x38, 0x73));
    painter.fillRect(image.rect(), gradient);
    // The painter must be finished before the image is saved, as it is still active on it until
    // then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A plain HTTP server on loopback for pictures: each path answers whole,
// without a length, only half (the rest on release()), or 404.
class ImageServer : public QObject
{
public:
    // What a path answers. A path that was never set counts as missing.
    enum class Answer { whole, noLength, half, missing };

    ImageServer()
    {
        // Port 0 lets the system choose a free port, so parallel runs do not collide. url() reads
        // the chosen port back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each readyRead is answered as one request, which expects the short request to
                // arrive in one piece.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Replaces the answer for later requests to the path. The retry test uses this to turn a
    // failure into a success.
    void set(const QString &path, Answer answer) { m_answers[path] = answer; }
    // Sends the rest of every half-sent picture.
    // Every slow answer has sent its first half.
    bool halfSent() const { return !m_stalled.isEmpty() && m_sentHalf.size() == m_stalled.size(); }
    void release()
    {
        for (const auto &socket : std::as_const(m_stalled)) {
            // The client may have dropped the connection meanwhile, which leaves a null pointer
            // here.
            if (socket) {
                if (auto *timer = socket->findChild<QTimer *>()) {
                    // Stopped first, so that no further piece of the first half goes out behind
                    // the rest.
                    timer->stop();
                }
                // Starts at the midpoint, where trickle() stops. A test that needs a complete
                // picture therefore waits for halfSent() before calling release().
                const QByteArray rest = m_png.mid(m_png.size() / 2);
                if (m_chunked.contains(socket.data())) {
                    // A chunk is its size in hexadecimal, a line break, the data and a line break;
                    // 32 bytes are announced as 20. The chunk of size 0 ends the answer.
                    socket->write(QByteArray::number(rest.size(), 16) + "\r\n" + rest + "\r\n0\r\n\r\n");
                } else {
                    socket->write(rest);
                }
                // The socket closes only after the bytes still queued have been written.
                socket->disconnectFromHost();
            }
        }
        // All three are cleared together, so halfSent() starts afresh for the next slow answer and
        // a second release() has nothing to do.
        m_stalled.clear();
        m_sentHalf.clear();
        m_chunked.clear();
    }
    int requests(const QString &path) const { return m_requests.value(path); }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // The request line reads like GET /zoom.png HTTP/1.1, so the part at index 1 is the path.
        // value() gives an empty path if there is no such part.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        // Counted whatever the answer will be, so failed requests are included.
        m_requests[path] += 1;
        const Answer answer = m_answers.value(path, Answer::missing);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
        switch (answer) {
        case Answer::whole:
            socket->write(head + "Content-Length: " + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
            socket->disconnectFromHost();
            break;
        case Answer::noLength:
            // Chunked: the length is never announced.
            socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
            // The timer in trickle() and release() both look here to decide on the framing, so the
            // socket has to be entered before the first tick.
            m_chunked.insert(socket);
            trickle(socket);
            break;
        case Answer::half:
            // The whole length is announced although only half follows for now. The viewer can
            // then work out a percentage and keeps waiting for the rest.
            socket->write(head + "Content-Length: " + QByteArray::number(m_png.size()) + "\r\n\r\n");
            trickle(socket);
            break;
        case Answer::missing:
            socket->write(
                "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
            socket->disconnectFromHost();
            break;
        }
    }

    // A slow server: the first half goes out 32 bytes every 20 ms, then the
    // answer stalls until release().
    void trickle(QTcpSocket *socket)
    {
        m_stalled.append(socket);
        // As a child of the socket the timer dies with it, and release() can find it there.
        auto *timer = new QTimer(socket);
        // The count must survive from one tick to the next, so it lives on the heap and the lambda
        // holds it.
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent] {
            const qsizetype half = m_png.size() / 2;
            // The last piece is cut to what remains of the half: a half of 100 bytes goes out as
            // 32, 32, 32 and 4.
            const QByteArray piece = m_png.mid(*sent, std::min<qsizetype>(32, half - *sent));
            *sent += piece.size();
            socket->write(m_chunked.contains(socket)
                    ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n"
                    : piece);
            if (*sent >= half) {
                timer->stop();
                // Entered only when the half is complete; halfSent() compares this count with the
                // number of slow answers.
                m_sentHalf.insert(socket);
            }
        });
        timer->start(20);
    }

    QTcpServer m_server;
    QByteArray m_png = pngBytes();
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
    // QPointer, because a socket can be destroyed while its answer is stalled.
    QList<QPointer<QTcpSocket>> m_stalled;
    // These pointers serve only as keys and are never dereferenced, so an entry whose socket has
    // gone does no harm before the sets are cleared.
    QSet<QTcpSocket *> m_chunked;
    QSet<QTcpSocket *> m_sentHalf;
};
} // namespace

class ImageViewerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void zoomIndicator();
    void doubleTapThreshold_data();
    void doubleTapThreshold();
    void dismissDrag_data();
    void dismissDrag();
    void dragShrinksTheImageAndFadesTheBackdrop();
    void zoomedImagePansInsteadOfDismissing();
    void controlsHideAndComeBackWithATap();
    void tapBesideTheImageCloses();
    void loaderWithAndWithoutALength();
    void failedLoadOffersRetry();
    void productPictureOpensTheViewer();

private:
    ImageViewerScreen *open(const QString &path, ImageServer::Answer answer);
    void drag(ZoomableImageView *view, double distance, bool release = true);

    std::unique_ptr<ScreenFixture> m_screen;
    std::unique_ptr<ImageServer> m_server;
};

// Runs before every test and every data row, so none inherits pages, answers or periods from
// another. The screen fixture comes first because the page below is pushed onto its navigator.
void ImageViewerTest::init()
{
    m_screen = std::make_unique<ScreenFixture>();
    m_server = std::make_unique<ImageServer>();
    // At zero, the animated changes are over at once and the tests need not wait for in-between
    // values.
    NamedPeriods::setOverride(QStringLiteral("imageViewerZoom"), 0ms);
    NamedPeriods::setOverride(QStringLiteral("imageViewerFade"), 0ms);
    NamedPeriods::setOverride(QStringLiteral("imageViewerControlsFade"), 0ms);
    // The tap delay and the drag reset stay above zero, so their effects come after the mouse
    // event and the tests wait for them.
    NamedPeriods::setOverride(QStringLiteral("imageViewerTapDelay"), 20ms);
    NamedPeriods::setOverride(QStringLiteral("imageViewerDragReset"), 30ms);
    // Lies beneath the viewer. Its object name on top is how the tests recognise that the viewer
    // has closed.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("underPage"));
    AppNavigationHandler::pushPage(page);
    ScreenFixture::settle();
}

// The order matters. Stalled answers are released so that loads can end, the pages are closed, and
// running tasks are waited for. Only then are the screen and, after it, the server destroyed. The
// periods go back last.
void ImageViewerTest::cleanup()
{
    m_server->release();
    m_screen->navigator().popUntilFirst();
    TestWait::waitFor(TaskScope::joinAll(), 10s);
    m_screen.reset();
    m_server.reset();
    NamedPeriods::reset();
}

// The answer is set before the viewer opens, because the request may follow at once. Callers must
// check the result for null.
ImageViewerScreen *ImageViewerTest::open(const QString &path, ImageServer::Answer answer)
{
    m_server->set(path, answer);
    auto *topBar = new QWidget;
    topBar->setFixedHeight(60);
    MediaViewer::openImage(
        AppNavigationHandler::getBuildContext(), m_server->url(path), topBar, QStringLiteral("tag"));
    const bool shown = TestWait::waitUntil(
        [&] { return m_screen->topPage() && m_screen->topPage()->objectName() == "imageViewerScreen"; }, 5s);
    ScreenFixture::settle();
    // The object name was checked during the wait, which is what makes the static_cast valid.
    return shown ? static_cast<ImageViewerScreen *>(m_screen->topPage()) : nullptr;
}

// A vertical drag from the middle of the view; a negative distance goes up. With release set to
// false the button stays down, so the caller can look at the drag in progress.
void ImageViewerTest::drag(ZoomableImageView *view, double distance, bool release)
{
    const QPoint start = view->rect().center();
    const QPoint end = start + QPoint(0, int(distance));
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    // A first move of 2 pixels in the same direction starts the drag before the jump to its end.
    // The offset is still counted from the press: 100 stays 100, not 98.
    QTest::mouseMove(view, start + QPoint(0, distance > 0 ? 2 : -2));
    QTest::mouseMove(view, end);
    if (release) {
        QTest::mouseRelease(view, Qt::LeftButton, {}, end);
    }
}

// Follows the scale through every way of changing it. The buttons move by 50 points: 100 to 150,
// and 400 down to 350. At each end of the range the button that would go beyond it is disabled.
void ImageViewerTest::zoomIndicator()
{
    ImageViewerScreen *viewer = open(QStringLiteral("/zoom.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    QVERIFY(TestWait::waitUntil(
        [&] { return viewer->imageView()->state() == ZoomableImageView::State::loaded; }, 5s));
    auto *percent = m_screen->find<QPushButton>(QStringLiteral("imageViewerPercent"));
    auto *zoomOut = m_screen->find<QPushButton>(QStringLiteral("imageViewerZoomOut"));
    auto *zoomIn = m_screen->find<QPushButton>(QStringLiteral("imageViewerZoomIn"));
    auto *reset = m_screen->find<QPushButton>(QStringLiteral("imageViewerReset"));
    QCOMPARE(percent->text(), QStringLiteral("100%"));
    QVERIFY(!zoomOut->isEnabled());
    QVERIFY(zoomIn->isEnabled());
    // The reset button shows only while there is a zoom to undo, so it is hidden at 100 % and
    // appears at 150 %.
    QVERIFY(!reset->isVisible());
    QCOMPARE(zoomOut->toolTip(), QStringLiteral("Zoom Out"));
    m_screen->screenshotBothLanguages(QStringLiteral("image-viewer"), QStringLiteral("loaded"));
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return percent->text() == QStringLiteral("150%"); }, 5s));
    QVERIFY(zoomOut->isEnabled());
    QVERIFY(reset->isVisible());
    QCOMPARE(reset->text(), QStringLiteral("Reset"));
    m_screen->screenshotBothLanguages(QStringLiteral("image-viewer"), QStringLiteral("zoomed"));
    // Pinches report their scale too.
    viewer->imageView()->setScale(4.0);
    // setScale() acts at once, so this is compared without waiting, unlike the clicks.
    QCOMPARE(percent->text(), QStringLiteral("400%"));
    QVERIFY(!zoomIn->isEnabled());
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return percent->text() == QStringLiteral("350%"); }, 5s));
    QTest::mouseClick(reset, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return percent->text() == QStringLiteral("100%"); }, 5s));
    QVERIFY(!reset->isVisible());
    // The percentage toggles between 100 % and 250 %.
    QTest::mouseClick(percent, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return percent->text() == QStringLiteral("250%"); }, 5s));
    QTest::mouseClick(percent, Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return percent->text() == QStringLiteral("100%"); }, 5s));
}

// The limit lies between 1.03 and 1.06. Below it the picture counts as not zoomed and a double tap
// goes to 2.5; above it the tap returns to 1.0.
void ImageViewerTest::doubleTapThreshold_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::newRow("1.03 zooms in") << 1.03 << 2.5;
    QTest::newRow("1.06 goes back") << 1.06 << 1.0;
    QTest::newRow("2 goes back") << 2.0 << 1.0;
}

void ImageViewerTest::doubleTapThreshold()
{
    QFETCH(double, start);
    QFETCH(double, end);
    ImageViewerScreen *viewer = open(QStringLiteral("/double.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    view->setScale(start);
    // A scale set on the view has to reach the screen straight away, as the double tap decides
    // from it.
    QCOMPARE(viewer->currentZoom(), start);
    QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
    // The scales are doubles reached by calculation, so they are compared with a tolerance.
    QVERIFY(TestWait::waitUntil([&] { return qFuzzyCompare(viewer->currentZoom(), end); }, 5s));
    // A double tap is no single tap: the controls stay.
    ScreenFixture::settle();
    QVERIFY(viewer->controlsVisible());
}

// The rows lie on both sides of the limit: exactly 100 pixels still springs back and 101 closes.
// The sign shows that both directions count alike.
void ImageViewerTest::dismissDrag_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<bool>("closes");
    QTest::newRow("100 down springs back") << 100.0 << false;
    QTest::newRow("101 down closes") << 101.0 << true;
    QTest::newRow("100 up springs back") << -100.0 << false;
    QTest::newRow("101 up closes") << -101.0 << true;
}

void ImageViewerTest::dismissDrag()
{
    QFETCH(double, distance);
    QFETCH(bool, closes);
    ImageViewerScreen *viewer = open(QStringLiteral("/drag.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    // Closing may destroy the viewer while the test waits. The guarded pointer turns null then,
    // where the plain one would dangle.
    QPointer<ImageViewerScreen> guard(viewer);
    QVERIFY(TestWait::waitUntil(
        [&] { return viewer->imageView()->state() == ZoomableImageView::State::loaded; }, 5s));
    // The button is held, because the offset can be compared only while the drag is under way.
    drag(viewer->imageView(), distance, false);
    QCOMPARE(viewer->dragOffset(), distance);
    // Released at the point where the drag ended, so that the release adds no distance of its own.
    QTest::mouseRelease(viewer->imageView(), Qt::LeftButton, {},
        viewer->imageView()->rect().center() + QPoint(0, int(distance)));
    if (closes) {
        QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "underPage"; }, 5s));
        // The viewer may be destroyed by now, so the checks below, which read it, are left to the
        // rows that spring back.
        return;
    }
    QVERIFY(TestWait::waitUntil([&] { return guard && !guard->isDragging(); }, 5s));
    // After springing back everything has its resting value: no offset, full size and a backdrop
    // of 0.95.
    QCOMPARE(viewer->dragOffset(), 0.0);
    QCOMPARE(viewer->dragScale(), 1.0);
    QCOMPARE(viewer->backdropOpacity(), 0.95);
    QCOMPARE(m_screen->topPage(), viewer);
}

void ImageViewerTest::dragShrinksTheImageAndFadesTheBackdrop()
{
    ImageViewerScreen *viewer = open(QStringLiteral("/shrink.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    QCOMPARE(viewer->backdropOpacity(), 0.95);
    // Starts near the top and not in the middle as drag() does, to leave room for a long way down.
    const QPoint start(view->width() / 2, 100);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, start + QPoint(0, 2));
    QTest::mouseMove(view, start + QPoint(0, 300));
    QVERIFY(qFuzzyCompare(viewer->dragScale(), 0.7));
    // The expected opacities fit a loss of 1/400 per pixel: 0.95 less 300/400 is 0.2, and 0.95
    // less 320/400 is 0.15.
    QVERIFY(qFuzzyCompare(viewer->backdropOpacity(), 0.2));
    m_screen->screenshotBothLanguages(QStringLiteral("image-viewer"), QStringLiteral("dragged"));
    QTest::mouseMove(view, start + QPoint(0, 320));
    QVERIFY(qFuzzyCompare(viewer->backdropOpacity(), 0.15));
    // At 600 pixels both values are unchanged, so 0.7 and 0.15 are the lowest they go.
    QTest::mouseMove(view, start + QPoint(0, 600));
    QVERIFY(qFuzzyCompare(viewer->dragScale(), 0.7));
    QVERIFY(qFuzzyCompare(viewer->backdropOpacity(), 0.15));
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(0, 600));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "underPage"; }, 5s));
}

void ImageViewerTest::zoomedImagePansInsteadOfDismissing()
{
    ImageViewerScreen *viewer = open(QStringLiteral("/pan.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    view->setScale(3.0);
    // Taken after the scaling, so that the comparison below shows only the movement by the drag.
    const QRectF before = view->imageRect();
    // The same distance would close the viewer at 100 %. While zoomed it must leave the drag
    // offset, the drag scale and the page alone.
    drag(view, 300);
    ScreenFixture::settle();
    QVERIFY(!viewer->isDragging());
    QCOMPARE(viewer->dragScale(), 1.0);
    QCOMPARE(viewer->dragOffset(), 0.0);
    QCOMPARE(m_screen->topPage(), viewer);
    // The picture moved within its bounds instead.
    QVERIFY(view->imageRect().top() > before.top());
}

void ImageViewerTest::controlsHideAndComeBackWithATap()
{
    // Set before the viewer opens, since the stay of the controls is counted from the opening.
    NamedPeriods::setOverride(QStringLiteral("imageViewerHideControls"), 50ms);
    // The controls' stay passes on this clock.
    TestClock clock;
    // Opened only after the test clock exists. The real time spent on loading then does not use up
    // the stay, which passes only through advance().
    ImageViewerScreen *viewer = open(QStringLiteral("/controls.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    QCOMPARE(ImageViewerScreen::hideControlsPeriod(), 50ms);
    // Shown for the period from the opening, not a moment less.
    clock.advance(49ms);
    QVERIFY(viewer->controlsVisible());
    clock.advance(1ms);
    QVERIFY(!viewer->controlsVisible());
    // The indicator is looked up as well, since the flag alone does not show that the widget has
    // gone.
    QVERIFY(TestWait::waitUntil(
        [&] { return !m_screen->find(QStringLiteral("imageViewerZoomIndicator"))->isVisible(); }, 5s));
    m_screen->screenshot(QStringLiteral("image-viewer"), QStringLiteral("controls-hidden"));
    // Aimed at the middle of the picture, because a tap beside it would close the viewer.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->imageRect().center().toPoint());
    // The controls return only after the tap delay, in which a second tap could still make it a
    // double tap.
    QVERIFY(TestWait::waitUntil([&] { return viewer->controlsVisible(); }, 5s));
    QVERIFY(m_screen->find(QStringLiteral("imageViewerZoomIndicator"))->isVisible());
    // Hidden again after the period, as it is restarted by the tap.
    clock.advance(49ms);
    QVERIFY(viewer->controlsVisible());
    clock.advance(1ms);
    QVERIFY(!viewer->controlsVisible());
    QCOMPARE(m_screen->topPage(), viewer);
}

// Needs a picture at its normal size: the tap goes to the backdrop above it, and the viewer must
// give way to the page beneath.
void ImageViewerTest::tapBesideTheImageCloses()
{
    ImageViewerScreen *viewer = open(QStringLiteral("/beside.png"), ImageServer::Answer::whole);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    // The contained picture is as wide as the view: above it is backdrop.
    QVERIFY(view->imageRect().top() > 100);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, 120));
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "underPage"; }, 5s));
}

// Shows both forms of the loader in turn: no percentage when the length is unknown, and a
// percentage when it was announced. Each load is held at half so that the checks do not race with
// its end.
void ImageViewerTest::loaderWithAndWithoutALength()
{
    ImageViewerScreen *viewer = open(QStringLiteral("/nolength.png"), ImageServer::Answer::noLength);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    // Waits for both sides: the server has stalled and the view has received something. The state
    // cannot turn to loaded until release().
    QVERIFY(TestWait::waitUntil([&] { return m_server->halfSent() && view->bytesReceived() > 0; }, 5s));
    ScreenFixture::settle();
    QCOMPARE(view->state(), ZoomableImageView::State::loading);
    // The total is an optional and stays empty without an announced length, so there is nothing to
    // divide by.
    QVERIFY(!view->bytesTotal());
    QVERIFY(m_screen->find(QStringLiteral("imageViewerLoader"))->isVisible());
    auto *progress = m_screen->find<QLabel>(QStringLiteral("imageViewerProgressText"));
    QVERIFY(!progress->isVisible());
    QCOMPARE(progress->text(), QString());
    m_screen->screenshot(QStringLiteral("image-viewer"), QStringLiteral("loading-spinner"));
    m_server->release();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    QVERIFY(!m_screen->find(QStringLiteral("imageViewerLoader"))->isVisible());

    // The first viewer is closed before the second opens, and the pointers are set again from the
    // new one.
    AppNavigationHandler::popPage();
    viewer = open(QStringLiteral("/half.png"), ImageServer::Answer::half);
    QVERIFY(viewer);
    view = viewer->imageView();
    QVERIFY(TestWait::waitUntil(
        [&] { return m_server->halfSent() && view->bytesTotal().has_value() && view->bytesReceived() > 0; },
        5s));
    ScreenFixture::settle();
    // Looked up again, because the earlier label belonged to the viewer that was closed.
    progress = m_screen->find<QLabel>(QStringLiteral("imageViewerProgressText"));
    QVERIFY(progress->isVisible());
    // The percentage is cut off and not rounded: 50 of 120 bytes is 41.67 and shows as 41%.
    QCOMPARE(progress->text(),
        QString::number(int(double(view->bytesReceived()) / double(*view->bytesTotal()) * 100)) + "%");
    QVERIFY(view->bytesReceived() < *view->bytesTotal());
    m_screen->screenshot(QStringLiteral("image-viewer"), QStringLiteral("loading-percent"));
    m_server->release();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
}

// A 404 answer must end in the failed state with a retry button, and a retry that succeeds must
// take the error away.
void ImageViewerTest::failedLoadOffersRetry()
{
    ImageViewerScreen *viewer = open(QStringLiteral("/missing.png"), ImageServer::Answer::missing);
    QVERIFY(viewer);
    ZoomableImageView *view = viewer->imageView();
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::failed; }, 5s));
    ScreenFixture::settle();
    QVERIFY(m_screen->find(QStringLiteral("imageViewerError"))->isVisible());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("imageViewerErrorText"))->text(),
        QStringLiteral("Failed to load image"));
    m_screen->screenshotBothLanguages(QStringLiteral("image-viewer"), QStringLiteral("failed"));
    // Changed before the click, so that the same address succeeds the second time.
    m_server->set(QStringLiteral("/missing.png"), ImageServer::Answer::whole);
    QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("imageViewerRetry")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return view->state() == ZoomableImageView::State::loaded; }, 5s));
    // Exactly two: the viewer did not try again by itself, and the retry really went to the
    // server.
    QCOMPARE(m_server->requests(QStringLiteral("/missing.png")), 2);
    QVERIFY(!m_screen->find(QStringLiteral("imageViewerError"))->isVisible());
}

void ImageViewerTest::productPictureOpensTheViewer()
{
    m_server->set(QStringLiteral("/product.png"), ImageServer::Answer::whole);
    // The id returns as the end of the hero tag checked below, and the picture's address leads to
    // the test server.
    Product product = Product::fromJson(Json {{"id", 42}, {"category_id", 3}, {"en_name", "Tea"},
        {"product_type", "inventory_based"}, {"discounted_price", 10},
        {"image", m_server->url(QStringLiteral("/product.png")).toStdString()}});
    // Started detached so that the test can go on and click while the dialog is open. The product
    // is a parameter and not a capture, as parameters are copied into the coroutine and captures
    // would die with the temporary lambda.
    startDetached(
        [](Product p) -> QCoro::Task<void> {
            co_await AppNavigationHandler::pushDialog(new UpdateProductDialog(p));
        }(product),
        QStringLiteral("test"));
    QVERIFY(
        TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "updateProductDialog"; }, 5s));
    // Kept for comparison: closing the viewer must lead back to this same dialog and not to a new
    // one.
    QWidget *dialog = m_screen->topPage();
    QTest::mouseClick(m_screen->find<QAbstractButton>(QStringLiteral("updateProductImage")), Qt::LeftButton);
    QVERIFY(
        TestWait::waitUntil([&] { return m_screen->topPage()->objectName() == "imageViewerScreen"; }, 5s));
    auto *viewer = static_cast<ImageViewerScreen *>(m_screen->topPage());
    QCOMPARE(viewer->heroTag(), QStringLiteral("product_image_42"));
    QVERIFY(TestWait::waitUntil(
        [&] { return viewer->imageView()->state() == ZoomableImageView::State::loaded; }, 5s));
    QTest::mouseClick(m_screen->find<QPushButton>(QStringLiteral("imageViewerClose")), Qt::LeftButton);
    QVERIFY(TestWait::waitUntil([&] { return m_screen->topPage() == dialog; }, 5s));

    // Without an address the picture does nothing.
    AppNavigationHandler::popPage();
    product.image.clear();
    startDetached(
        [](Product p) -> QCoro::Task<void> {
            co_await AppNavigationHandler::pushDialog(new UpdateProductDialog(p));
        }(product),
        QStringLiteral("test"));
    // The first dialog has the same object name, so the pointers are compared too.
    QVERIFY(TestWait::waitUntil(
        [&] {
            return m_screen->topPage()->objectName() == "updateProductDialog"
                && m_screen->topPage() != dialog;
        },
        5s));
    QWidget *second = m_screen->topPage();
    // Searched inside the second dialog, so that a button of the first cannot be found by mistake.
    QTest::mouseClick(
        second->findChild<QAbstractButton *>(QStringLiteral("updateProductImage")), Qt::LeftButton);
    // Gives a viewer the chance to appear. Without this the check below would pass before anything
    // could have happened.
    ScreenFixture::settle();
    QCOMPARE(m_screen->topPage(), second);
}

// Supplies main() and the application object. The moc file follows because the test class is
// declared in this source file.
QTEST_MAIN(ImageViewerTest)
#include "tst_image_viewer.moc"
