/*
 * Checks how KeyboardListenerSupport turns key events into callbacks: sorted by kind, once per
 * press, for the topmost page, and not after the listener is destroyed. listener() connects the
 * callbacks to a Heard record, which the test compares after sending keys. Keys arrive by
 * sendKey() or QTest at a widget, or through the native window, where one event can pass several
 * widgets. Pages are pushed and settled before the keys are sent.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/navigation/app_navigator.h"
#include "views/widgets/hardware_keyboard.h"
#include "views/widgets/keyboard_listener_support.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// What one listener heard.
struct Heard
{
    // Counts each key heard, whatever its kind, so one Enter raises both raw and enter.
    int raw = 0;
    int enter = 0;
    int del = 0;
    QStringList characters;
};

// The callbacks keep a reference to heard, so no key may reach the listener after heard goes out
// of scope.
KeyboardListenerSupport *listener(Heard &heard, QWidget *child = nullptr)
{
    KeyboardListenerSupport::Callbacks c;
    c.onKeyEvent = [&heard](const QKeyEvent &) { ++heard.raw; };
    c.onEnter = [&heard] { ++heard.enter; };
    c.onDelete = [&heard] { ++heard.del; };
    c.onCharacter = [&heard](const QString &t) { heard.characters.append(t); };
    return new KeyboardListenerSupport(child, std::move(c));
}

// The listener is a child of the page. Qt passes unhandled keys up to parents, not down, so a key
// sent to the page itself must reach the listener by another route.
QWidget *pageWith(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(content);
    layout->addStretch(1);
    return page;
}

// sendEvent() delivers before it returns and leaves ownership with the caller, so the event can
// live on the stack and the counters can be read straight away.
void sendKey(QWidget *target, QEvent::Type type, int key, const QString &text, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(target, &event);
}
} // namespace

class TestKeyboardListener : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_screen = std::make_unique<ScreenFixture>(); }
    void cleanup() { m_screen.reset(); }

    void keysAreSortedIntoTheCallbacks_data();
    void keysAreSortedIntoTheCallbacks();
    void holdingAKeyGivesOneCallback();
    void onlyTheTopmostPageListens();
    void aFocusedFieldStillGetsTheText();
    void aKeyThroughTheWindowIsHeardOnce();
    void aListenerOfAPageThatIsGoneIsNeverCalled();
    void aListenerEndedByAnotherCallbackIsSkipped();

private:
    std::unique_ptr<ScreenFixture> m_screen;
};

// An empty character column means that onCharacter must stay silent. Enter, Backspace, Delete and
// Tab carry control characters as text, and these must not be reported as typed.
void TestKeyboardListener::keysAreSortedIntoTheCallbacks_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("del");
    QTest::addColumn<QString>("character");
    QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("\r") << 1 << 0 << QString();
    QTest::newRow("numpad Enter") << int(Qt::Key_Enter) << QStringLiteral("\r") << 1 << 0 << QString();
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QStringLiteral("\b") << 0 << 1 << QString();
    QTest::newRow("Delete") << int(Qt::Key_Delete) << QString(QChar(0x7f)) << 0 << 1 << QString();
    // Arabic-Indic digits (U+0660 onwards) are turned into ASCII, so U+0663 arrives as 3. The
    // extended form U+06F3 in the next row passes through as it is.
    QTest::newRow("Arabic-Indic three") << 0x0663 << QString::fromUtf8("٣") << 0 << 0 << QStringLiteral("3");
    QTest::newRow("extended digit unchanged")
        << 0x06F3 << QString::fromUtf8("۳") << 0 << 0 << QString::fromUtf8("۳");
    QTest::newRow("letter unchanged")
        << int(Qt::Key_A) << QStringLiteral("a") << 0 << 0 << QStringLiteral("a");
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << QString() << 0 << 0 << QString();
    QTest::newRow("Tab is not typed text") << int(Qt::Key_Tab) << QStringLiteral("\t") << 0 << 0 << QString();
}

void TestKeyboardListener::keysAreSortedIntoTheCallbacks()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, enter);
    QFETCH(int, del);
    QFETCH(QString, character);
    Heard heard;
    QWidget *page = pageWith(listener(heard));
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    sendKey(page, QEvent::KeyPress, key, text);
    sendKey(page, QEvent::KeyRelease, key, text);
    // A press and a release were sent, so a count of 1 shows that the release is not reported.
    QCOMPARE(heard.raw, 1);
    QCOMPARE(heard.enter, enter);
    QCOMPARE(heard.del, del);
    QCOMPARE(heard.characters, character.isEmpty() ? QStringList() : QStringList {character});
}

// One press, five auto-repeats and a release must add up to a single callback of each kind.
void TestKeyboardListener::holdingAKeyGivesOneCallback()
{
    Heard heard;
    QWidget *page = pageWith(listener(heard));
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    sendKey(page, QEvent::KeyPress, Qt::Key_5, QStringLiteral("5"));
    for (int i = 0; i < 5; ++i) {
        sendKey(page, QEvent::KeyPress, Qt::Key_5, QStringLiteral("5"), true);
    }
    sendKey(page, QEvent::KeyRelease, Qt::Key_5, QStringLiteral("5"));
    QCOMPARE(heard.raw, 1);
    QCOMPARE(heard.characters, QStringList {QStringLiteral("5")});
}

void TestKeyboardListener::onlyTheTopmostPageListens()
{
    Heard below;
    Heard dialogHeard;
    QWidget *page = pageWith(listener(below));
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    // Here the listener itself is the dialog, around an empty child, so isCurrentPage() can be
    // asked about it directly.
    auto *dialog = listener(dialogHeard, new QWidget);
    dialog->setFixedSize(300, 200);
    m_screen->navigator().pushDialog(dialog);
    ScreenFixture::settle();
    QVERIFY(AppNavigationHandler::isCurrentPage(dialog));

    QTest::keyClick(m_screen->topPage(), Qt::Key_Return);
    QCOMPARE(dialogHeard.enter, 1);
    QCOMPARE(below.enter, 0);
    // The page below must not get even the raw event, not just miss the Enter.
    QCOMPARE(below.raw, 0);

    // With the dialog gone the page hears again.
    AppNavigationHandler::popPage();
    ScreenFixture::settle();
    QTest::keyClick(page, Qt::Key_Return);
    QCOMPARE(below.enter, 1);
    QCOMPARE(dialogHeard.enter, 1);
}

// Listening must not consume the key: the line edit still receives its text while the listener
// hears the same keys.
void TestKeyboardListener::aFocusedFieldStillGetsTheText()
{
    Heard heard;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *edit = new QLineEdit(content);
    layout->addWidget(edit);
    QWidget *page = pageWith(listener(heard, content));
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab1"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), QStringLiteral("ab1"));
    QCOMPARE(heard.characters, (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1")}));
    QCOMPARE(heard.enter, 1);
    // Four presses: a, b, 1 and Return. Their releases add nothing.
    QCOMPARE(heard.raw, 4);
}

// A key sent to the window can pass the listener more than once on its way, but must count as one.
void TestKeyboardListener::aKeyThroughTheWindowIsHeardOnce()
{
    Heard heard;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *edit = new QLineEdit(content);
    layout->addWidget(edit);
    QWidget *page = pageWith(listener(heard, content));
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    QWidget &window = m_screen->window();
    window.activateWindow();
    edit->setFocus();
    // Activation is asynchronous, and the focused field gets keys sent to the window only once
    // that window is active.
    QVERIFY(TestWait::waitUntil([&] { return window.isActiveWindow(); }, std::chrono::seconds(5)));
    // The platform's path: the window, then the focused field and up.
    QTest::keyClick(window.windowHandle(), Qt::Key_X, Qt::NoModifier);
    // The same key again, after its release, is a new press and must not be dropped as a duplicate
    // of the first.
    QTest::keyClick(window.windowHandle(), Qt::Key_X, Qt::NoModifier);
    QCOMPARE(edit->text(), QStringLiteral("xx"));
    QCOMPARE(heard.raw, 2);
    QCOMPARE(heard.characters, (QStringList {QStringLiteral("x"), QStringLiteral("x")}));
}

void TestKeyboardListener::aListenerOfAPageThatIsGoneIsNeverCalled()
{
    int calls = 0;
    KeyboardListenerSupport::Callbacks c;
    c.onKeyEvent = [&calls](const QKeyEvent &) { ++calls; };
    // This page stays below, so a page is left to receive the key after the pop.
    auto *first = new QWidget;
    m_screen->navigator().pushPage(first);
    QPointer<QWidget> page = pageWith(new KeyboardListenerSupport(nullptr, c));
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    // Taken while the listener is still registered, so its removal must lower the count by exactly
    // one.
    const int before = HardwareKeyboard::instance().handlerCount();
    AppNavigationHandler::popPage();
    // The popped page may be destroyed later than popPage() returns, so the test waits for the
    // QPointer to clear itself.
    QVERIFY(TestWait::waitUntil([&] { return page.isNull(); }, std::chrono::seconds(5)));
    QCOMPARE(HardwareKeyboard::instance().handlerCount(), before - 1);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(calls, 0);
}

void TestKeyboardListener::aListenerEndedByAnotherCallbackIsSkipped()
{
    // Two listeners on one page: the first one's Enter closes the page, so
    // the second must not be called into a destroyed widget.
    int secondCalls = 0;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    KeyboardListenerSupport::Callbacks first;
    QPointer<QWidget> page;
    // Deletes the page, and with it both listeners, while the first one's callback is still
    // running. The lambda reads page only when the key arrives, so assigning it further down is
    // early enough.
    first.onEnter = [&page] { delete page.data(); };
    KeyboardListenerSupport::Callbacks second;
    second.onEnter = [&secondCalls] { ++secondCalls; };
    layout->addWidget(new KeyboardListenerSupport(nullptr, first));
    layout->addWidget(new KeyboardListenerSupport(nullptr, second));
    page = pageWith(content);
    m_screen->navigator().pushPage(page);
    ScreenFixture::settle();
    QWidget &window = m_screen->window();
    // The key goes to the window because the page is destroyed during the press, and keyClick()
    // still needs a living target for the release.
    QTest::keyClick(&window, Qt::Key_Return);
    QVERIFY(page.isNull());
    // Zero calls also relies on the listeners being called in the order they were created.
    QCOMPARE(secondCalls, 0);
}

QTEST_MAIN(TestKeyboardListener)
#include "tst_keyboard_listener.moc"
