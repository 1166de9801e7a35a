/*
 * Renders the bundled animations frame by frame and plays one in a view, judging the pictures by
 * how many pixels are not fully transparent. The tests with real animations go from loading to
 * single frames to looping playback, and the last test follows paths that cannot be loaded.
 * AssetLoadReport is shared between tests, so it is reset before each one to keep the count of
 * reported failures independent of what ran earlier.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "support/recording_error_sink.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/animation/lottie_animation.h"
#include "views/animation/lottie_view.h"
#include "views/constants/app_animations.h"
#include "views/constants/asset_load_report.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Any alpha above zero counts, so faint smoothed edges weigh as much as solid pixels. An image
// without size gives 0.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}
} // namespace

class TestLottie : public QObject
{
    Q_OBJECT

private slots:
    void init() { AssetLoadReport::reset(); }

    void everyAnimationRendersFrames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("coupon") << AppAnimations::coupon();
        QTest::newRow("coupon2") << AppAnimations::coupon2();
        QTest::newRow("notificationAlert") << AppAnimations::notificationAlert();
    }

    void everyAnimationRendersFrames()
    {
        QFETCH(QString, path);
        QVERIFY(
            path.startsWith(QLatin1String("assets/animations/")) && path.endsWith(QLatin1String(".json")));
        const LottieAnimation animation(path);
        QVERIFY(animation.isValid());
        QVERIFY(animation.frameCount() > 10);
        QVERIFY(animation.frameRate() > 0);
        const QImage first = animation.renderFrame(0, QSize(120, 120));
        // With more than 10 frames, a third of the way in is at least frame 3 (11 / 3), so this
        // cannot be the first frame again.
        const QImage later = animation.renderFrame(animation.frameCount() / 3, QSize(120, 120));
        QVERIFY(opaquePixels(first) > 200);
        QVERIFY(opaquePixels(later) > 200);
        // It moves.
        QVERIFY(first != later);
    }

    void theViewPlaysInALoop()
    {
        ScreenFixture screen;
        auto *view = new LottieView(AppAnimations::notificationAlert());
        view->setObjectName(QStringLiteral("alertAnimation"));
        view->resize(200, 200);
        AppNavigationHandler::pushDialog(view);
        view->play();
        QVERIFY(view->isPlaying());
        const int count = view->animation().frameCount();
        // Past the last frame it starts again.
        view->showFrame(count - 1);
        // Starting from the last index, any smaller frame number proves the wrap without waiting
        // for a whole run.
        QVERIFY(TestWait::waitUntil([&] { return view->currentFrame() < count - 1; }, 2s));
        // Stopped first, so that playback cannot move on from the chosen frame between the
        // screenshot and the grab.
        view->stop();
        view->showFrame(count / 3);
        screen.screenshot("lottie", "alert");
        QVERIFY(opaquePixels(view->grab().toImage()) > 200);
    }

    void aBrokenAnimationShowsTheStandInAndIsReportedOnce()
    {
        ScopedRecordingSink sink;
        const LottieAnimation missing(QStringLiteral("assets/animations/none.json"));
        QVERIFY(!missing.isValid());
        QCOMPARE(missing.frameCount(), 0);
        // Frame 3 is out of range for an animation of 0 frames; rendering it must still give an
        // image with nothing drawn.
        QCOMPARE(opaquePixels(missing.renderFrame(3, QSize(50, 50))), 0);
        // A resource that is not an animation.
        const LottieAnimation notLottie(QStringLiteral("assets/icons/riyal.svg"));
        QVERIFY(!notLottie.isValid());
        LottieView view(QStringLiteral("assets/animations/none.json"));
        view.resize(80, 80);
        view.play();
        QVERIFY(!view.isPlaying());
        QVERIFY(opaquePixels(view.grab().toImage()) > 0); // the red "x"
        // Two events for three loads: none.json is loaded twice but reported once, and riyal.svg
        // adds the second. The exact count after the wait catches a repeated report.
        QVERIFY(TestWait::waitUntil([&] { return sink->events().size() >= 2; }, 2s));
        QCOMPARE(sink->events().size(), 2);
    }
};

QTEST_MAIN(TestLottie)
#include "tst_lottie.moc"
