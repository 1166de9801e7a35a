/*
 * Checks how sizes given in design units scale with the window, first as plain numbers and then on
 * a real page. DesignUnits is one shared object: setWindowSize() changes its factors, the static
 * functions multiply by them, and its changed signal makes UnitsPage measure itself again. A size
 * set by one test would carry over into the next, so cleanup() puts the design size back.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "support/screen_fixture.h"
#include "views/constants/app_text_style.h"
#include "views/constants/app_theme.h"
#include "views/constants/design_units.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// A page laid out in design units, as every screen is.
class UnitsPage : public QWidget
{
public:
    UnitsPage()
    {
        auto *row = new QHBoxLayout(this);
        m_title = new QLabel(QStringLiteral("Tavrix"), this);
        m_title->setObjectName(QStringLiteral("title"));
        m_box = new QWidget(this);
        m_box->setObjectName(QStringLiteral("box"));
        m_button = new QPushButton(QStringLiteral("Go"), this);
        m_button->setObjectName(QStringLiteral("go"));
        // Applied once and left out of apply(), so the button has to follow later window sizes
        // without help from this page.
        AppTheme::applyDefaultButton(m_button);
        row->addWidget(m_title);
        row->addWidget(m_box);
        row->addWidget(m_button);
        // Runs after the widgets and the row exist, because apply() uses both the members and
        // layout().
        apply();
        // Passing the page as context ends the connection when the page is destroyed; the shared
        // DesignUnits object would otherwise call into a deleted page.
        connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { apply(); });
    }

private:
    // Fixed sizes, margins and fonts are plain numbers once set and do not scale by themselves, so
    // all of them are computed again on each change.
    void apply()
    {
        m_title->setFont(AppTextStyle::textStyle16());
        m_box->setFixedSize(DesignUnits::wi(200), DesignUnits::hi(100));
        layout()->setContentsMargins(
            DesignUnits::wi(20), DesignUnits::hi(20), DesignUnits::wi(20), DesignUnits::hi(20));
        layout()->setSpacing(DesignUnits::wi(10));
    }

    QLabel *m_title;
    QWidget *m_box;
    QPushButton *m_button;
};
} // namespace

class TestDesignUnits : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        DesignUnits::instance().setWindowSize({DesignUnits::designWidth, DesignUnits::designHeight});
    }

    void factorsFollowTheWindow_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("radius");
        QTest::newRow("design") << QSizeF(1133, 776) << 1.0 << 1.0 << 1.0;
        QTest::newRow("double") << QSizeF(2266, 1552) << 2.0 << 2.0 << 2.0;
        // Stretching one side leaves the radius factor at 1: it follows the smaller of the two
        // factors, so round shapes are not drawn out.
        QTest::newRow("twice as wide") << QSizeF(2266, 776) << 2.0 << 1.0 << 1.0;
        QTest::newRow("twice as high") << QSizeF(1133, 1552) << 1.0 << 2.0 << 1.0;
        // Here the width factor is about 0.904 and the height factor about 0.990, so the radius
        // takes the width's.
        QTest::newRow("smallest window")
            << QSizeF(1024, 768) << 1024.0 / 1133 << 768.0 / 776 << 1024.0 / 1133;
    }

    void factorsFollowTheWindow()
    {
        QFETCH(QSizeF, window);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, radius);
        DesignUnits::instance().setWindowSize(window);
        QCOMPARE(DesignUnits::w(100), 100 * width);
        QCOMPARE(DesignUnits::sp(16), 16 * width);
        QCOMPARE(DesignUnits::h(100), 100 * height);
        QCOMPARE(DesignUnits::r(10), 10 * radius);
        // Fractions are taken of the window itself, not of the design size: half of a 1024 wide
        // window is 512.
        QCOMPARE(DesignUnits::fw(0.5), window.width() / 2);
        QCOMPARE(DesignUnits::fh(0.25), window.height() / 4);
        // Whole-pixel values are rounded after scaling. In the smallest window 100 becomes 90.38
        // and then 90, and a 16 pixel text becomes 14.46 and then 14.
        QCOMPARE(DesignUnits::wi(100), qRound(100 * width));
        QCOMPARE(AppTextStyle::textStyle16().pixelSize(), qRound(16 * width));
    }

    void changedOnlyWhenTheSizeChanges()
    {
        QSignalSpy changed(&DesignUnits::instance(), &DesignUnits::changed);
        DesignUnits::instance().setWindowSize({1500, 900});
        DesignUnits::instance().setWindowSize({1500, 900});
        DesignUnits::instance().setWindowSize({0, 0}); // not laid out yet: kept
        // Of the three calls the first alone counts: the second repeats the size and the third is
        // empty.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(DesignUnits::instance().windowSize(), QSizeF(1500, 900));
    }

    void textSizesIgnoreTheSystemTextScale()
    {
        // A large system font changes nothing: styles are in scaled pixels.
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(40);
        QApplication::setFont(large);
        const QFont style = AppTextStyle::textStyle16();
        // Put back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and would keep the 40 point font for later tests.
        QApplication::setFont(before);
        QCOMPARE(style.pixelSize(), 16);
        QCOMPARE(style.weight(), QFont::Normal);
    }

    void doublingTheWindowDoublesTheScreen()
    {
        ScreenFixture screen;
        AppNavigationHandler::pushPage(new UnitsPage);
        ScreenFixture::settle();
        // The pointers are fetched once and used again after the resize, so the page has to
        // rescale its existing widgets rather than be rebuilt.
        auto *box = screen.find("box");
        auto *button = screen.find<QPushButton>("go");
        auto *title = screen.find<QLabel>("title");
        QCOMPARE(box->size(), QSize(200, 100));
        QCOMPARE(button->size(), QSize(350, 45));
        QCOMPARE(title->font().pixelSize(), 16);

        // Twice the design size in both directions, so each measure above doubles: the button goes
        // from 350 x 45 to 700 x 90.
        screen.resize({2266, 1552});
        QCOMPARE(screen.root().size(), QSize(2266, 1552));
        QCOMPARE(box->size(), QSize(400, 200));
        QCOMPARE(button->size(), QSize(700, 90));
        QCOMPARE(title->font().pixelSize(), 32);
        QCOMPARE(screen.topPage()->size(), QSize(2266, 1552));
    }

    void atTheSmallestWindowNothingOverlaps()
    {
        ScreenFixture screen({.windowSize = {1024, 768}});
        AppNavigationHandler::pushPage(new UnitsPage);
        ScreenFixture::settle();
        const QRect page = screen.topPage()->rect();
        QList<QRect> placed;
        for (const char *name : {"title", "box", "go"}) {
            QWidget *widget = screen.find(QString::fromLatin1(name));
            // geometry() is relative to the parent. The three widgets are direct children of the
            // same page, so their rectangles can be compared with one another.
            const QRect area = widget->geometry();
            QVERIFY2(page.contains(area), name);
            for (const QRect &other : placed) {
                QVERIFY2(!other.intersects(area), name);
            }
            // Added after its own check, so a widget is not compared with itself and each of the
            // three pairs is tested once.
            placed.append(area);
        }
        screen.screenshot("design-units", "smallest-window");
    }
};

QTEST_MAIN(TestDesignUnits)
#include "tst_design_units.moc"
