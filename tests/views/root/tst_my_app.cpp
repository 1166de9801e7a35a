/*
 * Opens the root window through ScreenFixture and checks what is installed with it, how overlays
 * stack over pages, how a language switch reaches open pages, and which fonts are really used for
 * drawing. Pages and dialogs go in through AppNavigationHandler, while languages and sizes change
 * through the fixture. Every test builds its own fixture, because the current root, navigator,
 * overlay host and shell are reached through static accessors. TwoLabelPage supplies the evidence
 * for the language test: its label order shows the direction and its counter shows how often it
 * was redrawn.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_shell.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/common_texts.h"
#include "support/screen_fixture.h"
#include "views/constants/app_fonts_families.h"
#include "views/constants/app_text_style.h"
#include "views/navigation/app_navigator.h"
#include "views/root/app_overlay_host.h"
#include "views/root/my_app.h"

#include <QApplication>
#include <QEvent>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

namespace {
// A page as screens write them: texts set in retranslate(), called again on
// every language change.
class TwoLabelPage : public QWidget
{
public:
    // retranslate() comes last because it writes to both labels, which must exist by then. A new
    // page therefore starts with a count of 1.
    explicit TwoLabelPage(const QString &name)
    {
        setObjectName(name);
        setAutoFillBackground(true);
        auto *row = new QHBoxLayout(this);
        m_first = new QLabel(this);
        m_first->setObjectName(name + QStringLiteral("First"));
        m_second = new QLabel(this);
        m_second->setObjectName(name + QStringLiteral("Second"));
        row->addWidget(m_first);
        row->addWidget(m_second);
        retranslate();
    }

    // Includes the constructor's own call: 1 when new, 2 after the switch to English, 3 after the
    // switch back to Arabic.
    int retranslated = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
        // The base class gets every change event, the language one included, so its own handling
        // of fonts, styles and the like stays intact.
        QWidget::changeEvent(event);
    }

private:
    void retranslate()
    {
        ++retranslated;
        m_first->setText(tx(Texts::Common::yes));
        m_second->setText(tx(Texts::Common::no));
    }

    QLabel *m_first;
    QLabel *m_second;
};
} // namespace

class TestMyApp : public QObject
{
    Q_OBJECT

private slots:
    // Pins what a fixture without options gives: Arabic texts, right-to-left layout and a root of
    // 1133 by 776, with the navigator and the overlay host each filling the whole root.
    void theWindowAndItsRoot()
    {
        ScreenFixture screen;
        QCOMPARE(screen.root().windowTitle(), QStringLiteral("Tavrix"));
        QCOMPARE(screen.root().objectName(), QStringLiteral("rootView"));
        QCOMPARE(MyApp::current(), &screen.root());
        QCOMPARE(AppNavigator::current(), screen.root().navigator());
        QCOMPARE(AppOverlayHost::current(), screen.root().overlayHost());
        QCOMPARE(screen.root().size(), QSize(1133, 776));
        QCOMPARE(screen.navigator().geometry(), screen.root().rect());
        QCOMPARE(screen.root().overlayHost()->geometry(), screen.root().rect());
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QVERIFY(!AppLocalizations::of().isEnglish());
    }

    void theRootViewIsTheShellWhileItExists()
    {
        {
            // The inner block destroys the fixture before the last check, which needs the root
            // view gone to see that the shell is no longer installed.
            ScreenFixture screen;
            AppShell *shell = AppShell::installed();
            QVERIFY(shell);
            QCOMPARE(&AppShell::current(), shell);
            QVERIFY(shell->rootViewExists());
            QCOMPARE(shell->windowLogicalSize(), std::optional<QSizeF>(QSizeF(1133, 776)));
            QCOMPARE(shell->englishTextsActive(), std::optional<bool>(false));
            screen.setLanguage(ScreenFixture::Language::english);
            QCOMPARE(shell->englishTextsActive(), std::optional<bool>(true));
            screen.resize({1500, 900});
            QCOMPARE(shell->windowLogicalSize(), std::optional<QSizeF>(QSizeF(1500, 900)));
        }
        QVERIFY(!AppShell::installed());
    }

    void overlaysSitAboveThePagesAndLetTouchesThrough()
    {
        ScreenFixture screen;
        auto *page = new QWidget;
        auto *button = new QPushButton(QStringLiteral("Under"), page);
        button->setGeometry(100, 100, 200, 60);
        AppNavigationHandler::pushPage(page);
        // The dialog is pushed and popped again so that the stacking is tested after the
        // navigator's contents have changed. The pop takes the dialog and leaves the page, whose
        // button is needed below.
        AppNavigationHandler::pushDialog(new QLabel(QStringLiteral("Dialog")));
        AppNavigationHandler::popPage();
        auto *notice = new QLabel(QStringLiteral("Notice"));
        notice->setAutoFillBackground(true);
        QPalette red = notice->palette();
        red.setColor(QPalette::Window, Qt::red);
        notice->setPalette(red);
        // The notice covers y 0 to 300 over the full width and the button x 100 to 300, y 100 to
        // 160. The point (150, 130) used below lies in both.
        notice->setGeometry(0, 0, 1133, 300);
        screen.root().overlayHost()->addOverlay(notice);
        ScreenFixture::settle();

        // The notice is drawn over the page...
        QCOMPARE(screen.root().grab().toImage().pixelColor(150, 130), QColor(Qt::red));
        // ...and a click there still reaches the page's button.
        QSignalSpy clicked(button, &QPushButton::clicked);
        const QPoint at = screen.root().mapTo(&screen.window(), QPoint(150, 130));
        // childAt() does the hit test, passing over widgets that are transparent for mouse events.
        // Clicking the button directly would prove nothing, since QTest hands the event to the
        // widget it is given, even a covered one.
        QWidget *receiver = screen.window().childAt(at);
        QCOMPARE(receiver, button);
        QTest::mouseClick(receiver, Qt::LeftButton, {}, receiver->mapFrom(&screen.window(), at));
        QCOMPARE(clicked.size(), 1);
    }

    // The three pages cover three situations: one hidden under another page, one on top, and one
    // shown as a dialog. All must follow the switch without being reopened.
    void switchingTheLanguageFlipsEveryOpenPageLive()
    {
        ScreenFixture screen;
        auto *lower = new TwoLabelPage(QStringLiteral("lower"));
        auto *upper = new TwoLabelPage(QStringLiteral("upper"));
        AppNavigationHandler::pushPage(lower);
        AppNavigationHandler::pushPage(upper);
        auto *dialog = new TwoLabelPage(QStringLiteral("dialog"));
        dialog->resize(400, 120);
        AppNavigationHandler::pushDialog(dialog);
        ScreenFixture::settle();

        const QList<TwoLabelPage *> pages {lower, upper, dialog};
        // Both labels sit in one row of the same parent, so their x values compare directly. A
        // horizontal layout is mirrored in right-to-left, which puts the label added first on the
        // right.
        const auto firstIsRightOfSecond = [&](TwoLabelPage *page) {
            return screen.find(page->objectName() + QStringLiteral("First"))->x()
                > screen.find(page->objectName() + QStringLiteral("Second"))->x();
        };
        for (TwoLabelPage *page : pages) {
            QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
            QVERIFY(firstIsRightOfSecond(page));
            QCOMPARE(screen.find<QLabel>(page->objectName() + QStringLiteral("First"))->text(),
                QStringLiteral("نعم"));
        }
        screen.screenshot("root", "open-pages");

        screen.setLanguage(ScreenFixture::Language::english);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        for (TwoLabelPage *page : pages) {
            QCOMPARE(page->layoutDirection(), Qt::LeftToRight);
            QVERIFY(!firstIsRightOfSecond(page));
            QCOMPARE(screen.find<QLabel>(page->objectName() + QStringLiteral("First"))->text(),
                QStringLiteral("Yes"));
            // The constructor's call plus one for the switch. A page told twice about one change
            // would show 3.
            QCOMPARE(page->retranslated, 2);
        }
        screen.screenshot("root", "open-pages");

        // Saving the same language again redraws nothing.
        screen.setLanguage(ScreenFixture::Language::english);
        QCOMPARE(lower->retranslated, 2);
        screen.setLanguage(ScreenFixture::Language::arabic);
        QCOMPARE(lower->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(lower->retranslated, 3);
    }

    void tajawalIsTheBundledFont()
    {
        ScreenFixture screen;
        QCOMPARE(AppFontsFamilies::tajawalFamily(), QStringLiteral("Tajawal"));
        // value(0) gives an empty string for an empty list, so a font without families fails the
        // comparison instead of reading out of range.
        QCOMPARE(QApplication::font().families().value(0), QStringLiteral("Tajawal"));
        // Every glyph of a mixed Arabic and Latin text comes from Tajawal, not
        // from a fallback face of the system.
        QTextLayout layout(QStringLiteral("Next التالي 123"), AppTextStyle::textStyle16());
        // A QTextLayout has glyph runs only after its lines are laid out between beginLayout() and
        // endLayout().
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Without this check an empty list would skip the loop and pass with no glyph looked at.
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun &run : runs) {
            QCOMPARE(run.rawFont().familyName(), QStringLiteral("Tajawal"));
        }
    }

    // Each row pairs the name an accessor returns with the family name it must have, and that name
    // is then also expected of the drawn glyphs.
    void theOtherFamiliesAreBundledToo_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vazirmatn") << AppFontsFamilies::vazirmatnFamily() << QStringLiteral("Vazirmatn");
        QTest::newRow("inter") << AppFontsFamilies::interFamily() << QStringLiteral("Inter");
        QTest::newRow("poppins") << AppFontsFamilies::poppinsFamily() << QStringLiteral("Poppins");
    }

    void theOtherFamiliesAreBundledToo()
    {
        QFETCH(QString, family);
        QFETCH(QString, expected);
        QCOMPARE(family, expected);
        QFont font(family);
        font.setPixelSize(20);
        QTextLayout layout(QStringLiteral("+966 123"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            // Qt silently substitutes another face when a family is missing, and the QFont still
            // carries the requested name. The raw font of the run tells which face was really
            // used.
            QCOMPARE(run.rawFont().familyName(), expected);
        }
    }
};

QTEST_MAIN(TestMyApp)
#include "tst_my_app.moc"
