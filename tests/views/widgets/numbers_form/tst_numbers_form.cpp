/*
 * Tests the number keypad, the phone entry built for taps and keys, and the phone field used
 * inside a form. Widgets are put on a page and pushed through the navigation handler, since
 * keyboard input is tied to which page is on top. Callbacks write into local records, and the
 * tests compare these with the taps and keys they sent. Phone numbers are checked from nine typed
 * digits to the ten-digit form with a leading zero. Alerts are held on screen by a long display
 * time, which cleanup resets.
 */
#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "logic/named_periods.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/constants/design_units.h"
#include "views/widgets/numbers_form/input_number_widget.h"
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/widgets/numbers_form/phone_login_input_box.h"
#include "views/widgets/toast/alert_box.h"
#include "views/widgets/toast/notification_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// A key typed on the hardware keyboard that carries `text` (an Arabic-Indic
// digit has no key code of its own).
void typeText(QWidget *target, const QString &text)
{
    // Key_unknown leaves the text as the one clue, so the receiver has to read the digit from
    // there.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    // sendEvent delivers before it returns and does not take ownership, so an event on the stack
    // is fine.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// A page holding the widget, centred.
QWidget *pageWith(QWidget *content, const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    // Without this a plain child widget does not paint its own background, and the colour set
    // below would be missing from the screenshots.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFFE8EEFA));
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    // Adding the content to the layout makes the page its parent, so the page deletes it.
    layout->addWidget(content, 0, Qt::AlignCenter);
    return page;
}

// Counts what a keypad reports. A test compares the whole record, so a key that triggers the wrong
// callback shows up as well as one that triggers none.
struct Recorded
{
    QList<int> digits;
    int deletes = 0;
    int dots = 0;
    int enters = 0;
    int raw = 0;
};

// The callbacks hold the record by reference, so keys may be sent just while the record is in
// scope.
NumbersForm::Options recordingOptions(Recorded &r, bool withDot, bool withEnter)
{
    NumbersForm::Options options;
    options.onDigit = [&r](int d) { r.digits.append(d); };
    options.onDelete = [&r] { ++r.deletes; };
    // Without the flag the callback stays empty, which is how a keypad is told that it has no dot
    // action; the same goes for enter below.
    if (withDot) {
        options.onDot = [&r] { ++r.dots; };
    }
    if (withEnter) {
        options.onEnter = [&r] { ++r.enters; };
    }
    // Hears hardware keys before any meaning is given to them, so it also counts keys that lead to
    // no other callback.
    options.onRawKey = [&r](const QKeyEvent &) { ++r.raw; };
    return options;
}
} // namespace

class NumbersFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keysReadLeftToRightInBothLanguages_data();
    void keysReadLeftToRightInBothLanguages();
    void tapsBecomeCallbacks();
    void dotWithoutCallbackDoesNothing();
    void hardwareKeys();
    void cornerVariants_data();
    void cornerVariants();
    void onlyTheTopmostKeypadHearsTheKeyboard();

    void phoneEntryChecks_data();
    void phoneEntryChecks();
    void phoneEntryBackspaceBringsTheHintBack();
    void phoneEntryHardwareKeys();

    void phoneFieldValidation_data();
    void phoneFieldValidation();
    void phoneFieldInAForm();

private:
    QString failAlertText() const;

    std::unique_ptr<ScreenFixture> m_screen;
};

void NumbersFormTest::init()
{
    m_screen = std::make_unique<ScreenFixture>();
    // Ten minutes, so that an alert cannot vanish between the click that raises it and the check
    // or screenshot.
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), 600s);
}

void NumbersFormTest::cleanup()
{
    m_screen.reset();
    // The override is global and would otherwise carry over into the next test. It is undone after
    // the screen is gone.
    NamedPeriods::reset();
}

// An empty string stands for "no alert", which lets the data rows express that case with an empty
// column.
QString NumbersFormTest::failAlertText() const
{
    auto *alert = m_screen->find<AlertBox>(QStringLiteral("failAlert"));
    return alert ? alert->text() : QString();
}

void NumbersFormTest::keysReadLeftToRightInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("arabic") << false;
    QTest::newRow("english") << true;
}

// A keypad keeps 1, 2, 3 from left to right even in Arabic, where the rest of the layout is
// mirrored. The test walks the keys in visual order and requires growing x within a row and
// growing y between rows.
void NumbersFormTest::keysReadLeftToRightInBothLanguages()
{
    QFETCH(bool, english);
    m_screen->setLanguage(english ? ScreenFixture::Language::english : ScreenFixture::Language::arabic);
    Recorded r;
    AppNavigationHandler::pushPage(
        pageWith(new NumbersForm(recordingOptions(r, true, false)), QStringLiteral("keypadPage")));
    ScreenFixture::settle();
    const QStringList rows[] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"dot", "0", "delete"}};
    // Starts below zero so that a first row at the very top of the window passes; previousX does
    // the same for the left edge.
    int previousRowY = -1;
    for (const QStringList &row : rows) {
        int previousX = -1;
        int rowY = -1;
        for (const QString &name : row) {
            QWidget *key = m_screen->find(QStringLiteral("numberKey_") + name);
            QVERIFY2(key, qPrintable(name));
            // Mapped to the window, because positions relative to different parents could not be
            // compared.
            const QPoint at = key->mapTo(&m_screen->window(), QPoint(0, 0));
            QVERIFY(at.x() > previousX);
            previousX = at.x();
            rowY = at.y();
        }
        // The y of the last key stands for its row.
        QVERIFY(rowY > previousRowY);
        previousRowY = rowY;
    }
    auto *form = m_screen->find(QStringLiteral("numbersForm"));
    // 450 and 65 are design units, so the expected sizes go through the same conversion as the
    // layout.
    QCOMPARE(form->width(), DesignUnits::wi(450));
    QCOMPARE(m_screen->find(QStringLiteral("numberKey_5"))->height(), DesignUnits::hi(65));
}

void NumbersFormTest::tapsBecomeCallbacks()
{
    Recorded r;
    AppNavigationHandler::pushPage(
        pageWith(new NumbersForm(recordingOptions(r, true, true)), QStringLiteral("p")));
    ScreenFixture::settle();
    for (const char *name : {"1", "0", "9", "dot", "delete"}) {
        QTest::mouseClick(m_screen->find(QStringLiteral("numberKey_") + QLatin1String(name)), Qt::LeftButton);
    }
    QCOMPARE(r.digits, QList<int>({1, 0, 9}));
    QCOMPARE(r.dots, 1);
    QCOMPARE(r.deletes, 1);
    // Enter has a callback here, yet none of the five taps may reach it.
    QCOMPARE(r.enters, 0);
}

void NumbersFormTest::dotWithoutCallbackDoesNothing()
{
    Recorded r;
    AppNavigationHandler::pushPage(
        pageWith(new NumbersForm(recordingOptions(r, false, false)), QStringLiteral("p")));
    ScreenFixture::settle();
    QWidget *dot = m_screen->find(QStringLiteral("numberKey_dot"));
    // The dot key stays visible without a callback, so the grid keeps its shape; it just has no
    // effect.
    QVERIFY(dot && dot->isVisible());
    QTest::mouseClick(dot, Qt::LeftButton);
    // Neither the dot nor Return has a callback now, so these keys must pass without a digit or a
    // delete.
    typeText(m_screen->topPage(), QStringLiteral("."));
    QTest::keyClick(m_screen->topPage(), Qt::Key_Return);
    QVERIFY(r.digits.isEmpty());
    QCOMPARE(r.deletes, 0);
    // Two key presses, the dot and Return. The mouse tap is not a raw key, and neither are the key
    // releases.
    QCOMPARE(r.raw, 2);
}

void NumbersFormTest::hardwareKeys()
{
    Recorded r;
    AppNavigationHandler::pushPage(
        pageWith(new NumbersForm(recordingOptions(r, true, true)), QStringLiteral("p")));
    ScreenFixture::settle();
    // Keys are sent to the page, not to the keypad. Key events travel from a widget up to its
    // parents, so the keypad has to hear them by another way than having the focus.
    QWidget *page = m_screen->topPage();
    // An Arabic-Indic seven must arrive as the number 7, like the plain digit after it.
    typeText(page, QStringLiteral("٧"));
    QTest::keyClick(page, Qt::Key_3);
    // A letter means nothing to the keypad, but it still counts as a raw key.
    QTest::keyClick(page, Qt::Key_A);
    typeText(page, QStringLiteral("."));
    QTest::keyClick(page, Qt::Key_Backspace);
    QTest::keyClick(page, Qt::Key_Delete);
    QTest::keyClick(page, Qt::Key_Return);
    QTest::keyClick(page, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(r.digits, QList<int>({7, 3}));
    QCOMPARE(r.dots, 1);
    // Backspace and Delete both delete.
    QCOMPARE(r.deletes, 2);
    QCOMPARE(r.enters, 2);
    // Eight presses were sent: two digits, the letter, the dot, two deleting keys and two enter
    // keys.
    QCOMPARE(r.raw, 8);
}

void NumbersFormTest::cornerVariants_data()
{
    QTest::addColumn<int>("edge");
    QTest::addColumn<QString>("name");
    // Each entry names a key and the corners that are square. "1=" means that key 1 has none, so
    // all its corners are rounded. Keys left out of a row are not checked.
    QTest::addColumn<QStringList>("squareCorners"); // key=corners; ...
    QTest::newRow("all rounded") << int(NumbersFormButtonsEdgeType::allRounded) << "all-rounded"
                                 << QStringList {"1=", "3=", "dot=", "0=", "delete="};
    // Square along the top edge, so the keypad can sit flush below something else; row two and the
    // delete key stay rounded.
    QTest::newRow("rounded except top")
        << int(NumbersFormButtonsEdgeType::roundedExceptTop) << "rounded-except-top"
        << QStringList {"1=topLeft,topRight", "2=topLeft,topRight", "3=topLeft,topRight", "4=", "delete="};
    QTest::newRow("top rectangle") << int(NumbersFormButtonsEdgeType::topRectangle) << "top-rectangle"
                                   << QStringList {"1=topLeft,bottomLeft", "2=", "3=topRight,bottomRight",
                                          "4=topLeft,bottomLeft", "5=", "9=topRight,bottomRight",
                                          "dot=topLeft,bottomRight", "0=bottomRight,bottomLeft",
                                          "delete=topRight,bottomLeft"};
}

void NumbersFormTest::cornerVariants()
{
    QFETCH(int, edge);
    QFETCH(QString, name);
    QFETCH(QStringList, squareCorners);
    Recorded r;
    auto options = recordingOptions(r, true, false);
    // The table carries the enum as an int, so it is cast back here.
    options.edgeType = static_cast<NumbersFormButtonsEdgeType>(edge);
    options.keyColor = QColor::fromRgba(0xFFF1F3FF);
    AppNavigationHandler::pushPage(pageWith(new NumbersForm(options), QStringLiteral("p")));
    ScreenFixture::settle();
    for (const QString &expectation : squareCorners) {
        // For "0=bottomRight,bottomLeft" the key is "0" and the corners are everything after the
        // equals sign. "1=" gives an empty string.
        const QString key = expectation.section(QLatin1Char('='), 0, 0);
        const QString corners = expectation.section(QLatin1Char('='), 1);
        QWidget *widget = m_screen->find(QStringLiteral("numberKey_") + key);
        QVERIFY(widget);
        // Compared as text, so the order of the corner names matters too.
        QCOMPARE(widget->property("squareCorners").toString(), corners);
    }
    m_screen->screenshotBothLanguages(QStringLiteral("numbers-form"), name);
}

void NumbersFormTest::onlyTheTopmostKeypadHearsTheKeyboard()
{
    Recorded below;
    Recorded above;
    AppNavigationHandler::pushPage(
        pageWith(new NumbersForm(recordingOptions(below, true, true)), QStringLiteral("below")));
    ScreenFixture::settle();
    // The keypad itself is the dialog here, while the other one stays alive on the page below.
    auto *dialog = new NumbersForm(recordingOptions(above, true, true));
    AppNavigationHandler::pushDialog(dialog);
    ScreenFixture::settle();
    QTest::keyClick(dialog, Qt::Key_4);
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(above.digits, QList<int>({4}));
    QCOMPARE(above.enters, 1);
    QVERIFY(below.digits.isEmpty());
    QCOMPARE(below.enters, 0);
    // Even the raw callback of the covered keypad stays silent, so the keys are not merely ignored
    // there but never delivered.
    QCOMPARE(below.raw, 0);
}

void NumbersFormTest::phoneEntryChecks_data()
{
    // The keys are suffixes of the button names, with "C" for clear. An empty alert means that
    // none is expected, an empty result that the callback must not run.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("alert");
    QTest::addColumn<QString>("done");
    // Clearing leaves the entry as if nothing had been typed, so it gets the same alert as the
    // next row.
    QTest::newRow("cleared") << QStringList {"5", "C"} << "قم بإدخال رقم الهاتف"
                             << "";
    QTest::newRow("nothing typed") << QStringList {} << "قم بإدخال رقم الهاتف"
                                   << "";
    QTest::newRow("too short") << QStringList {"4", "1", "2", "3"} << "قم بإدخال رقم هاتف صالح"
                               << "";
    // Nine digits are the right length, so the first digit alone makes this number invalid.
    QTest::newRow("starts with 6") << QStringList {"6", "1", "2", "3", "4", "5", "6", "7", "8"}
                                   << "قم بإدخال رقم هاتف صالح"
                                   << "";
    // The zero is put in front, so 512345678 is handed over as 0512345678.
    QTest::newRow("nine digits") << QStringList {"5", "1", "2", "3", "4", "5", "6", "7", "8"} << ""
                                 << "0512345678";
    // A zero that was typed is not doubled: ten digits come out unchanged.
    QTest::newRow("leading zero") << QStringList {"0", "5", "1", "2", "3", "4", "5", "6", "7", "8"} << ""
                                  << "0512345678";
}

void NumbersFormTest::phoneEntryChecks()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, alert);
    QFETCH(QString, done);
    QStringList given;
    QStringList digits;
    // The first callback receives the finished number on confirm, the second each digit as it is
    // pressed. Both write into locals of this function.
    auto *widget = new InputNumberWidget([&](const QString &phone) { given.append(phone); },
        [&](const QString &digit) { digits.append(digit); });
    AppNavigationHandler::pushPage(pageWith(widget, QStringLiteral("customerDisplay")));
    ScreenFixture::settle();
    for (const QString &key : keys) {
        QTest::mouseClick(m_screen->find(QStringLiteral("phoneKey_") + key), Qt::LeftButton);
    }
    // The filter drops "C", so the cleared row still expects the "5" that was reported before
    // clearing.
    QCOMPARE(digits, QStringList(keys.filter(QRegularExpression(QStringLiteral("^[0-9]$")))));
    QTest::mouseClick(m_screen->find(QStringLiteral("phoneConfirm")), Qt::LeftButton);
    ScreenFixture::settle();
    QCOMPARE(failAlertText(), alert);
    if (!alert.isEmpty()) {
        // The alert is centred.
        auto *box = m_screen->find<AlertBox>(QStringLiteral("failAlert"));
        // QRect::center() rounds down, so a one pixel difference is allowed. In an overlay 800
        // wide, a box from 300 to 499 has its centre at 399, while half the width is 400.
        QVERIFY(std::abs(box->geometry().center().x() - NotificationOverlay::current()->width() / 2) <= 1);
    }
    // A rejected number must raise the alert without also reaching the callback.
    QCOMPARE(given, done.isEmpty() ? QStringList() : QStringList {done});
    if (QByteArray(QTest::currentDataTag()) == "nine digits") {
        // The label shows the digits as typed; the leading zero appears just in the number handed
        // over.
        QCOMPARE(m_screen->find<QLabel>(QStringLiteral("phoneEntry"))->text(), QStringLiteral("512345678"));
        m_screen->screenshotBothLanguages(QStringLiteral("input-number"), QStringLiteral("typed"));
    }
    if (QByteArray(QTest::currentDataTag()) == "too short") {
        m_screen->screenshot(QStringLiteral("input-number"), QStringLiteral("invalid"));
    }
}

void NumbersFormTest::phoneEntryBackspaceBringsTheHintBack()
{
    auto *widget = new InputNumberWidget([](const QString &) {}, [](const QString &) {});
    AppNavigationHandler::pushPage(pageWith(widget, QStringLiteral("customerDisplay")));
    ScreenFixture::settle();
    // One label shows both the hint and the typed digits, so its text changes from one to the
    // other.
    auto *entry = m_screen->find<QLabel>(QStringLiteral("phoneEntry"));
    QCOMPARE(entry->text(), QStringLiteral("أدخل رقم الجوال"));
    m_screen->screenshotBothLanguages(QStringLiteral("input-number"), QStringLiteral("empty"));
    QTest::mouseClick(m_screen->find(QStringLiteral("phoneKey_5")), Qt::LeftButton);
    QTest::mouseClick(m_screen->find(QStringLiteral("phoneKey_7")), Qt::LeftButton);
    QCOMPARE(entry->text(), QStringLiteral("57"));
    QTest::mouseClick(m_screen->find(QStringLiteral("phoneKey_backspace")), Qt::LeftButton);
    QCOMPARE(entry->text(), QStringLiteral("5"));
    QTest::mouseClick(m_screen->find(QStringLiteral("phoneKey_backspace")), Qt::LeftButton);
    QCOMPARE(entry->text(), QStringLiteral("أدخل رقم الجوال"));
    // The label's text cannot prove that the entry is empty, since the hint is text too, so the
    // stored entry is checked as well.
    QVERIFY(!widget->entry().has_value());
}

void NumbersFormTest::phoneEntryHardwareKeys()
{
    QStringList given;
    auto *widget
        = new InputNumberWidget([&](const QString &phone) { given.append(phone); }, [](const QString &) {});
    AppNavigationHandler::pushPage(pageWith(widget, QStringLiteral("customerDisplay")));
    ScreenFixture::settle();
    QWidget *page = m_screen->topPage();
    // Leads to 51234567 after the next line. The letter is ignored, 9 is added and removed again,
    // and 8 completes 512345678, which Return hands over with a zero in front.
    typeText(page, QStringLiteral("٥"));
    QTest::keyClicks(page, QStringLiteral("1234567"));
    QTest::keyClick(page, Qt::Key_A);
    QTest::keyClick(page, Qt::Key_9);
    QTest::keyClick(page, Qt::Key_Backspace);
    QTest::keyClick(page, Qt::Key_8);
    QTest::keyClick(page, Qt::Key_Return);
    QCOMPARE(given, QStringList {QStringLiteral("0512345678")});
}

void NumbersFormTest::phoneFieldValidation_data()
{
    // An empty error column means that the value is valid.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << ""
                           << "هذا الحقل لا يمكن ان يكون خاليا";
    QTest::newRow("nine digits") << "512345678"
                                 << "";
    QTest::newRow("leading zero") << "0512345678"
                                  << "";
    QTest::newRow("five digits") << "51234"
                                 << "الرجاء ادخال رقم هاتف صحيح";
    QTest::newRow("begins with 6") << "612345678"
                                   << "الرجاء ادخال رقم هاتف صحيح";
    // Nine characters beginning with 5, so the letter is the sole reason for the error.
    QTest::newRow("letters") << "5123a5678"
                             << "الرجاء ادخال رقم هاتف صحيح";
}

void NumbersFormTest::phoneFieldValidation()
{
    QFETCH(QString, value);
    QFETCH(QString, error);
    // A static check without a widget: no value means valid, otherwise it holds the message.
    const std::optional<QString> answer = PhoneLoginInputBox::validatePhoneField(value);
    QCOMPARE(answer.value_or(QString()), error);
    // The comparison above treats a missing message and an empty one alike; this one requires that
    // a valid number gives no message at all.
    QCOMPARE(answer.has_value(), !error.isEmpty());
}

void NumbersFormTest::phoneFieldInAForm()
{
    QStringList changes;
    // With automatic validation off, the errors in this test come from the explicit validate()
    // calls.
    auto *form = new AppForm(AppFormAutoValidateMode::disabled);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    PhoneLoginInputBox::Options options;
    options.fillColor = QColor::fromRgba(0xFFF1F3FF);
    options.onChanged = [&](const QString &text) { changes.append(text); };
    auto *phone = new PhoneLoginInputBox(options);
    phone->setFixedWidth(400);
    column->addWidget(phone);
    form->setChild(box);
    AppNavigationHandler::pushPage(pageWith(form, QStringLiteral("orderPhone")));
    ScreenFixture::settle();
    // No name is set in the options, so the field registers itself in the form as "phone".
    QVERIFY(form->fieldNames().contains(QStringLiteral("phone")));
    // The untouched field is empty, which counts as an error.
    QVERIFY(!form->validate());
    m_screen->screenshotBothLanguages(QStringLiteral("phone-field"), QStringLiteral("empty-error"));
    auto *edit = m_screen->find<QLineEdit>(QStringLiteral("phone_input"));
    QVERIFY(edit);
    edit->setFocus();
    // Typed one at a time, as on a real keyboard. The field must turn each Arabic-Indic digit into
    // its plain form, so that the form's value holds 0512345678.
    for (const QChar digit : QStringLiteral("٠٥١٢٣٤٥٦٧٨")) {
        typeText(edit, QString(digit));
    }
    QCOMPARE(edit->text(), QStringLiteral("0512345678"));
    // last() must not be called on an empty list, so this check comes first.
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last(), QStringLiteral("0512345678"));
    QVERIFY(form->validate());
    QCOMPARE(form->fieldsValues().value(QStringLiteral("phone")).toString(), QStringLiteral("0512345678"));
    m_screen->screenshotBothLanguages(QStringLiteral("phone-field"), QStringLiteral("typed"));
    // With everything selected, the first key replaces the old number; otherwise the new digits
    // would be added to the ten already there.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("51234"));
    QCOMPARE(edit->text(), QStringLiteral("51234"));
    // Five digits are too few, so a form that was valid a moment ago must fail again.
    QVERIFY(!form->validate());
    m_screen->screenshot(QStringLiteral("phone-field"), QStringLiteral("invalid"));
}

QTEST_MAIN(NumbersFormTest)
#include "tst_numbers_form.moc"
