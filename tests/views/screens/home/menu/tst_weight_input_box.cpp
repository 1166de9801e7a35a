/*
 * Presses the keys of the weight box and checks two results side by side: the text on its display
 * and the values it hands to its callback. push() shows a box whose callback appends to m_values,
 * and press() clicks a key by name, so a test can compare both the last value and the number of
 * calls. An empty optional stands for no usable weight.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/screens/home/menu/weight_input_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <memory>

class WeightInputBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void deleteOnEmptyDoesNothing();
    void editedWeightIsShown();
    void screenshots();

private:
    WeightInputBox *push(std::optional<qint64> initial);
    void press(const QString &key);

    std::unique_ptr<ScreenFixture> m_screen;
    // Callback values in the order they arrived. Qt Test reuses this object, so init() has to
    // clear the list.
    QList<std::optional<qint64>> m_values;
};

void WeightInputBoxTest::init()
{
    m_screen = std::make_unique<ScreenFixture>();
    m_values.clear();
}

void WeightInputBoxTest::cleanup()
{
    m_screen.reset();
}

WeightInputBox *WeightInputBoxTest::push(std::optional<qint64> initial)
{
    // The callback writes into this test object, so the box must not outlive it; the box is handed
    // to the navigation and not deleted here.
    auto *box = new WeightInputBox(initial, [this](std::optional<qint64> value) { m_values << value; });
    AppNavigationHandler::pushDialog(box);
    ScreenFixture::settle();
    return box;
}

void WeightInputBoxTest::press(const QString &key)
{
    auto *button = m_screen->find<QAbstractButton>(QStringLiteral("numberKey_") + key);
    // Besides digits, the key names are "dot" and "delete". A missing key is reported by name.
    QVERIFY2(button, qPrintable(key));
    QTest::mouseClick(button, Qt::LeftButton);
}

void WeightInputBoxTest::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<std::optional<qint64>>("last");
    QTest::addColumn<int>("calls");

    // A leading 0 is replaced, not extended: 0 then 5 reads 5, and both presses report a value.
    QTest::newRow("0 then 5") << QStringList {"0", "5"} << "5 جرام" << std::optional<qint64>(5) << 2;
    QTest::newRow("1 0 0") << QStringList {"1", "0", "0"} << "100 جرام" << std::optional<qint64>(100) << 3;
    QTest::newRow("0 0") << QStringList {"0", "0"} << "0 جرام" << std::optional<qint64>(0) << 2;
    // Three presses make two calls, because the dot neither changes the text nor reports anything.
    QTest::newRow("dot does nothing")
        << QStringList {"2", "dot", "5"} << "25 جرام" << std::optional<qint64>(25) << 2;
    // Removing the last digit reports an empty optional and clears the display together with its
    // unit.
    QTest::newRow("deleting the only digit")
        << QStringList {"7", "delete"} << QString() << std::optional<qint64>() << 2;
    // Twenty nines exceed the largest qint64, which has 19 digits. The text keeps growing while
    // the reported value becomes empty.
    QTest::newRow("twenty nines give none")
        << QStringList(20, QStringLiteral("9")) << QString(20, QLatin1Char('9')) + " جرام"
        << std::optional<qint64>() << 20;
}

void WeightInputBoxTest::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(std::optional<qint64>, last);
    QFETCH(int, calls);

    push(std::nullopt);
    for (const QString &key : keys) {
        press(key);
    }
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("weightDisplay"))->text(), shown);
    QCOMPARE(m_values.size(), calls);
    QCOMPARE(m_values.last(), last);
}

void WeightInputBoxTest::deleteOnEmptyDoesNothing()
{
    push(std::nullopt);
    press(QStringLiteral("delete"));
    QVERIFY(m_values.isEmpty());
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("weightDisplay"))->text(), QString());
}

void WeightInputBoxTest::editedWeightIsShown()
{
    push(250);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("weightDisplay"))->text(), QStringLiteral("250 جرام"));
    // Showing an initial weight reports nothing; only the edit below does, when 250 loses its last
    // digit and becomes 25.
    QVERIFY(m_values.isEmpty());
    press(QStringLiteral("delete"));
    QCOMPARE(m_values.last(), std::optional<qint64>(25));
    // A stored weight of 0 comes back as "0", and the next digit replaces it.
    AppNavigationHandler::popPage();
    ScreenFixture::settle();
    m_values.clear();
    WeightInputBox *again = push(0);
    // The lookup starts from the second box, so it cannot return a widget of the one just popped.
    auto *display = again->findChild<QLabel *>(QStringLiteral("weightDisplay"));
    QCOMPARE(display->text(), QStringLiteral("0 جرام"));
    QTest::mouseClick(again->findChild<QAbstractButton *>(QStringLiteral("numberKey_7")), Qt::LeftButton);
    QCOMPARE(display->text(), QStringLiteral("7 جرام"));
    QCOMPARE(m_values.last(), std::optional<qint64>(7));
}

void WeightInputBoxTest::screenshots()
{
    push(250);
    m_screen->screenshotBothLanguages(QStringLiteral("weight-input"), QStringLiteral("250"));
    m_screen->setLanguage(ScreenFixture::Language::english);
    QCOMPARE(m_screen->find<QLabel>(QStringLiteral("weightDisplay"))->text(), QStringLiteral("250 Gram"));
}

QTEST_MAIN(WeightInputBoxTest)
#include "tst_weight_input_box.moc"
