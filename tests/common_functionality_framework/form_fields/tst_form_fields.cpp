/*
 * Exercises the text and drop-down fields and the form that collects them, using real key and
 * mouse events on widgets placed on a navigator page. Typed text goes through digit mapping into
 * the field's controller and value, and the form reads values and runs validators by field name.
 * When errors appear depends on the form's mode: disabled, after submit, or always. Each test has
 * its own screen fixture, and content is put in the form before the page is shown. Layout has to
 * settle before positions are compared or list items are looked up.
 */
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/arabic_to_english_number_formatter.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"
#include "views/constants/design_units.h"
#include "views/navigation/app_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// A validator returns the message to show, or no value when the text is fine.
std::optional<QString> required(const QString &text)
{
    return text.isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
}

// An empty text passes, so a field with this rule is optional unless another rule forbids it.
// Digits of other scripts are rejected.
std::optional<QString> digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return QStringLiteral("Digits only");
        }
    }
    return std::nullopt;
}

// Builds a field with a fixed size and border, so tests differ only in name and validator. An
// empty validator is allowed. With a null parent, the field is owned by the page or form it is
// added to next.
AppTextInputField *textField(
    const QString &name, std::function<std::optional<QString>(const QString &)> validator, QWidget *parent)
{
    AppTextInputField::Options o;
    o.name = name;
    o.validator = std::move(validator);
    o.height = 60;
    o.width = 300;
    o.borderColor = QColor(0xFF112233);
    o.borderWidth = 2;
    return new AppTextInputField(std::move(o), parent);
}

// Types one character the way a keyboard does, whatever its script.
void typeCharacter(QWidget *target, QChar c)
{
    // The character itself is passed as the event's text, because the ordinary QTest key helpers
    // only take Latin characters.
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key(c.unicode()), QString(c), Qt::NoModifier);
}

void typeText(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        typeCharacter(target, c);
    }
}

bool errorShown(AppTextInputField *field)
{
    auto *label = field->findChild<QLabel *>(field->name() + QStringLiteral("_error"));
    // All three conditions matter: the label may be missing, hidden, or visible with no text, and
    // none of these is a shown error.
    return label && label->isVisible() && !label->text().isEmpty();
}

// A hidden or missing label gives an empty string, so comparing the result with a message also
// proves that the label is visible.
QString errorLabelText(AppTextInputField *field)
{
    auto *label = field->findChild<QLabel *>(field->name() + QStringLiteral("_error"));
    return label && label->isVisible() ? label->text() : QString();
}
} // namespace

class TestFormFields : public QObject
{
    Q_OBJECT

private slots:
    // A new fixture for each test keeps pages, focus and language from carrying over.
    void init() { m_screen = std::make_unique<ScreenFixture>(); }
    void cleanup() { m_screen.reset(); }

    void formatterMapsOnlyArabicIndicDigits_data();
    void formatterMapsOnlyArabicIndicDigits();
    void typedArabicIndicDigitsBecomeLatinWithTheCursorAfterThem();
    void pastedTextKeepsItsLettersAndCursor();
    void multilineFieldMapsDigitsToo();

    void afterSubmitIsSilentUntilSubmitThenRevalidatesEveryKeystroke();
    void alwaysModeShowsErrorsAtOnce();
    void validateShowsBothErrors();
    void duplicateNameWarnsAndTheLaterFieldWins();
    void fieldOutsideAFormWorksAlone();
    void prefilledControllerCountsAsTheValue();
    void readOnlyInvalidFieldKeepsItsBorderColour();
    void errorIsDrawnInsideTheBox();
    void aTapOutsideTakesTheFocusAway();

    void dropDownOpensAtItsHeaderWithItsMinimumHeightNearTheBottom();
    void dropDownChoiceClickOutsideAndBack();
    void emptyDropDownIsAnAreaOfItsMinimumHeight();
    void readOnlyDropDownDoesNotOpen();
    void fieldsValuesGiveTextAndNoneForAnEmptyDropDown();

private:
    // A page on the navigator with the widget on it, laid out from the top
    // (or from the bottom).
    QWidget *showOnPage(QWidget *content, bool atBottom = false)
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        if (atBottom) {
            // The stretch takes up the free space, so its place before or after the content
            // decides which edge the content ends up at.
            layout->addStretch(1);
        }
        layout->addWidget(content);
        if (!atBottom) {
            layout->addStretch(1);
        }
        m_screen->navigator().pushPage(page);
        // Geometry is final only after the pending events have run, so callers can measure as soon
        // as this returns.
        ScreenFixture::settle();
        return page;
    }

    // The open list in both languages (a language switch closes it, as the
    // header moves).
    void screenshotOpen(AppDropDownField *field, const QString &state)
    {
        for (const auto language : {ScreenFixture::Language::english, ScreenFixture::Language::arabic}) {
            m_screen->setLanguage(language);
            ScreenFixture::settle();
            // Confirms that the list is closed, so the click below opens it and does not act on
            // one left over from the previous language.
            QVERIFY(!field->isOpen());
            QTest::mouseClick(field, Qt::LeftButton);
            ScreenFixture::settle();
            QVERIFY(field->isOpen());
            // Header and list have different parents, so both corners are mapped to the window
            // before comparing. The list must start exactly at the header in right-to-left layout
            // too.
            QCOMPARE(field->listLayer()
                         ->findChild<QWidget *>(field->name() + QStringLiteral("_listColumn"))
                         ->mapTo(field->window(), QPoint(0, 0)),
                field->mapTo(field->window(), QPoint(0, 0)));
            m_screen->screenshot(QStringLiteral("form-drop-down"), state);
        }
    }

    std::unique_ptr<ScreenFixture> m_screen;
};

void TestFormFields::formatterMapsOnlyArabicIndicDigits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all ten") << QString::fromUtf8("٠١٢٣٤٥٦٧٨٩") << QStringLiteral("0123456789");
    QTest::newRow("mixed") << QString::fromUtf8("a٥b") << QStringLiteral("a5b");
    // These are the separate extended digits used for Persian and Urdu, which look much alike but
    // have other code points and are left alone.
    QTest::newRow("extended digits stay") << QString::fromUtf8("۰۱۲۹") << QString::fromUtf8("۰۱۲۹");
    QTest::newRow("latin and letters stay") << QStringLiteral("Ab 12.5") << QStringLiteral("Ab 12.5");
    QTest::newRow("empty") << QString() << QString();
}

void TestFormFields::formatterMapsOnlyArabicIndicDigits()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString out = ArabicToEnglishNumberFormatter::formatEditUpdate(QString(), input);
    QCOMPARE(out, expected);
    // One character replaces one character, so a cursor position in the input stays correct in the
    // output.
    QCOMPARE(out.size(), input.size());
}

void TestFormFields::typedArabicIndicDigitsBecomeLatinWithTheCursorAfterThem()
{
    auto *form = new AppForm(AppFormAutoValidateMode::disabled);
    auto *field = textField(QStringLiteral("amount"), {}, form);
    form->setChild(field);
    showOnPage(form);
    QLineEdit *edit = field->lineEdit();
    QVERIFY(edit);
    edit->setFocus();
    typeText(edit, QString::fromUtf8("١٢٣"));
    QCOMPARE(edit->text(), QStringLiteral("123"));
    QCOMPARE(edit->cursorPosition(), 3);
    // The editor, the controller and the field's value must all hold the mapped text; otherwise
    // the form could hand on digits that the user does not see.
    QCOMPARE(field->controller()->text(), QStringLiteral("123"));
    QCOMPARE(field->value().toString(), QStringLiteral("123"));

    // In the middle: the cursor stays after the digit just typed.
    edit->setCursorPosition(1);
    // U+0667 is the Arabic-Indic seven. Typed at position 1 of "123" it gives "1723" with the
    // cursor at 2. Plainly setting the new text on a line edit would move the cursor to the end,
    // at 4.
    typeCharacter(edit, QChar(0x0667));
    QCOMPARE(edit->text(), QStringLiteral("1723"));
    QCOMPARE(edit->cursorPosition(), 2);
    m_screen->screenshotBothLanguages(QStringLiteral("form-text-field"), QStringLiteral("digits"));
}

void TestFormFields::pastedTextKeepsItsLettersAndCursor()
{
    auto *field = textField(QStringLiteral("code"), {}, nullptr);
    showOnPage(field);
    QLineEdit *edit = field->lineEdit();
    // Inserting several characters in one step acts like a paste and goes through the mapping
    // without key events.
    edit->insert(QString::fromUtf8("a٥b"));
    QCOMPARE(edit->text(), QStringLiteral("a5b"));
    QCOMPARE(edit->cursorPosition(), 3);
    edit->insert(QString::fromUtf8("۵"));
    QCOMPARE(edit->text(), QString::fromUtf8("a5b۵"));
}

void TestFormFields::multilineFieldMapsDigitsToo()
{
    // A multiline field has a plain text edit in place of the line edit, so digit mapping and
    // cursor need their own check.
    AppTextInputField::Options o;
    o.name = QStringLiteral("notes");
    o.multiline = true;
    o.width = 300;
    auto *field = new AppTextInputField(std::move(o));
    showOnPage(field);
    QPlainTextEdit *edit = field->plainTextEdit();
    QVERIFY(edit);
    edit->setFocus();
    typeText(edit, QString::fromUtf8("x٩"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("x9"));
    QCOMPARE(edit->textCursor().position(), 2);
    QCOMPARE(field->value().toString(), QStringLiteral("x9"));

    // It grows with its lines up to twenty, then scrolls.
    const int oneLine = field->sizeHint().height();
    field->controller()->setText(QStringLiteral("1\n2\n3"));
    QVERIFY(field->sizeHint().height() > oneLine);
    QString many;
    for (int i = 0; i < 40; ++i) {
        many += QStringLiteral("line\n");
    }
    // Forty lines are already past the limit of twenty, so doubling them must not change the
    // height.
    field->controller()->setText(many);
    const int capped = field->sizeHint().height();
    field->controller()->setText(many + many);
    QCOMPARE(field->sizeHint().height(), capped);
}

void TestFormFields::afterSubmitIsSilentUntilSubmitThenRevalidatesEveryKeystroke()
{
    auto *form = new AppForm(AppFormAutoValidateMode::afterSubmit);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    int nameValidations = 0;
    // The validator counts its calls, which shows whether the form ran it even when the visible
    // result stays the same.
    auto *name = textField(
        QStringLiteral("name"),
        [&](const QString &t) {
            ++nameValidations;
            return required(t);
        },
        content);
    auto *code = textField(QStringLiteral("code"), digitsOnly, content);
    layout->addWidget(name);
    layout->addWidget(code);
    form->setChild(content);
    showOnPage(form);
    QCOMPARE(form->fieldNames(), (QStringList {QStringLiteral("name"), QStringLiteral("code")}));

    // Before the first submit: typing validates nothing.
    code->lineEdit()->setFocus();
    // The letters break the code field's rule, and the name field is still empty. Both would show
    // an error now if typing validated the form.
    QTest::keyClicks(code->lineEdit(), QStringLiteral("ab"));
    QCOMPARE(nameValidations, 0);
    QVERIFY(!errorShown(name));
    QVERIFY(!errorShown(code));

    // A failed submit shows both errors.
    QVERIFY(!form->submit());
    // A failed submit also switches the form into its after-submit state; that is what makes the
    // next keystrokes validate.
    QVERIFY(form->isAfterSubmit());
    QCOMPARE(errorLabelText(name), QStringLiteral("Required"));
    QCOMPARE(errorLabelText(code), QStringLiteral("Digits only"));

    // Every keystroke in either field re-validates all of them.
    nameValidations = 0;
    name->lineEdit()->setFocus();
    // One letter satisfies the name field, so its error goes away, while the code field still
    // holds "ab" and keeps its own.
    QTest::keyClick(name->lineEdit(), Qt::Key_J, Qt::ShiftModifier);
    // At least one call is required, not exactly one, since a single keystroke may cause more than
    // one validation.
    QVERIFY(nameValidations >= 1);
    QVERIFY(!errorShown(name));
    QCOMPARE(errorLabelText(code), QStringLiteral("Digits only"));
    code->lineEdit()->setFocus();
    // Selecting first makes "12" replace "ab" instead of being added to it.
    code->lineEdit()->selectAll();
    QTest::keyClicks(code->lineEdit(), QStringLiteral("12"));
    QVERIFY(!errorShown(code));
    QVERIFY(form->validate());
    m_screen->screenshotBothLanguages(QStringLiteral("form-after-submit"), QStringLiteral("valid"));

    // After the reset, typing no longer validates; shown state stays.
    form->resetAutoValidateState();
    // Counting starts again at zero, so any validation after the reset would show.
    nameValidations = 0;
    name->lineEdit()->setFocus();
    QTest::keyClick(name->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(name->lineEdit()->text(), QString());
    QCOMPARE(nameValidations, 0);
    QVERIFY(!errorShown(name));
    // The field is now empty and would fail its rule, yet it still counts as valid: isValid()
    // gives the last result and does not run the validator.
    QVERIFY(name->isValid());
}

void TestFormFields::alwaysModeShowsErrorsAtOnce()
{
    auto *form = new AppForm(AppFormAutoValidateMode::always);
    auto *name = textField(QStringLiteral("name"), required, nullptr);
    form->setChild(name);
    showOnPage(form);
    // The error is there as soon as the page is shown, before any key press or call to validate().
    QCOMPARE(errorLabelText(name), QStringLiteral("Required"));
    QVERIFY(!name->isValid());
    m_screen->screenshotBothLanguages(QStringLiteral("form-always"), QStringLiteral("error"));
    name->lineEdit()->setFocus();
    QTest::keyClick(name->lineEdit(), Qt::Key_A);
    QVERIFY(!errorShown(name));
}

void TestFormFields::validateShowsBothErrors()
{
    auto *form = new AppForm(AppFormAutoValidateMode::disabled);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *a = textField(QStringLiteral("a"), required, content);
    auto *b = textField(QStringLiteral("b"), required, content);
    layout->addWidget(a);
    layout->addWidget(b);
    form->setChild(content);
    showOnPage(form);
    // Disabled: typing shows nothing.
    QTest::keyClick(a->lineEdit(), Qt::Key_A);
    QTest::keyClick(a->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!errorShown(a));
    // Validation does not stop at the first bad field, so both errors show after one call.
    QVERIFY(!form->validate());
    QVERIFY(errorShown(a));
    QVERIFY(errorShown(b));
    // validate() does not count as a submit and leaves the form's state alone.
    QVERIFY(!form->isAfterSubmit());
}

void TestFormFields::duplicateNameWarnsAndTheLaterFieldWins()
{
    auto *form = new AppForm(AppFormAutoValidateMode::disabled);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    int firstCalls = 0;
    int secondCalls = 0;
    auto *first = textField(
        QStringLiteral("dup"),
        [&](const QString &) {
            ++firstCalls;
            // The earlier field would always fail. A form that validates therefore proves that
            // only the later field of that name was asked.
            return std::optional<QString>(QStringLiteral("first"));
        },
        content);
    auto *second = textField(
        QStringLiteral("dup"),
        [&](const QString &) {
            ++secondCalls;
            return std::optional<QString>();
        },
        content);
    layout->addWidget(first);
    layout->addWidget(second);
    form->setChild(content);
    // The warning comes while the page is being shown, so it has to be announced before that. The
    // text must match exactly, line break included, and the test fails if the warning never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg,
        "WARNING: The field dup is duplicated in the form. \n          Please make sure there only one field "
        "with "
        "name: dup");
    showOnPage(form);
    QCOMPARE(form->fieldNames(), QStringList {QStringLiteral("dup")});
    QVERIFY(form->validate());
    QCOMPARE(firstCalls, 0);
    QCOMPARE(secondCalls, 1);

    // Either one ending takes the name out of the form.
    delete first;
    // The later field still exists here, but the form keeps one entry per name and the end of
    // either field removes it.
    QVERIFY(form->fieldNames().isEmpty());
    QVERIFY(form->fieldsValues().isEmpty());
}

void TestFormFields::fieldOutsideAFormWorksAlone()
{
    auto *field = textField(QStringLiteral("alone"), required, nullptr);
    showOnPage(field);
    // With no form around it there is no parent state, and the field has to validate and show its
    // error by itself.
    QVERIFY(!field->ancestorFormParentState());
    QTest::keyClick(field->lineEdit(), Qt::Key_A);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QVERIFY(!errorShown(field));
    QVERIFY(!field->validate());
    QVERIFY(errorShown(field));
}

void TestFormFields::prefilledControllerCountsAsTheValue()
{
    auto *form = new AppForm(AppFormAutoValidateMode::disabled);
    // The caller creates the controller and gives it to the form as its parent, so the field uses
    // it without having made it.
    auto *controller = new TextEditingController(QStringLiteral("966"), form);
    AppTextInputField::Options o;
    o.name = QStringLiteral("phone");
    o.controller = controller;
    o.validator = required;
    auto *field = new AppTextInputField(std::move(o));
    form->setChild(field);
    showOnPage(form);
    QCOMPARE(field->lineEdit()->text(), QStringLiteral("966"));
    // The text counts as the field's value without any typing, so the required rule is met from
    // the start.
    QCOMPARE(form->fieldsValues().value(QStringLiteral("phone")).toString(), QStringLiteral("966"));
    QVERIFY(form->validate());

    // The screen writes into the controller (a keypad): the field follows.
    controller->setText(QStringLiteral("9665"));
    // Changes flow both ways: typing updates the controller, and setting the controller updates
    // the editor and the value.
    QCOMPARE(field->lineEdit()->text(), QStringLiteral("9665"));
    QCOMPARE(field->value().toString(), QStringLiteral("9665"));
}

void TestFormFields::readOnlyInvalidFieldKeepsItsBorderColour()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *editable = textField(QStringLiteral("editable"), required, content);
    // The options match those of textField() except for readOnly, so a difference in the border
    // can only come from that.
    AppTextInputField::Options o;
    o.name = QStringLiteral("fixed");
    o.validator = required;
    o.readOnly = true;
    o.height = 60;
    o.width = 300;
    o.borderColor = QColor(0xFF112233);
    o.borderWidth = 2;
    auto *fixed = new AppTextInputField(std::move(o), content);
    layout->addWidget(editable);
    layout->addWidget(fixed);
    showOnPage(content);
    QVERIFY(!editable->validate());
    QVERIFY(!fixed->validate());
    // A read-only field is validated and shows its message like any other; only the border colour
    // stays.
    QVERIFY(errorShown(fixed));
    const QImage e = editable->grab().toImage();
    const QImage f = fixed->grab().toImage();
    // Half way down the left edge the pixel lies on the two-unit border, away from the corners.
    const QPoint borderPoint(0, e.height() / 2);
    // The normal border colour has a red part of 0x11, or 17, so a value above 200 can only be the
    // error colour.
    QCOMPARE(QColor(e.pixel(borderPoint)).red() > 200, true);
    QCOMPARE(QColor(f.pixel(QPoint(0, f.height() / 2))), QColor(0xFF112233));
}

void TestFormFields::errorIsDrawnInsideTheBox()
{
    AppTextInputField::Options o;
    o.name = QStringLiteral("boxed");
    o.validator = required;
    o.height = 60;
    o.width = 300;
    auto *field = new AppTextInputField(std::move(o));
    showOnPage(field);
    QVERIFY(!field->validate());
    auto *label = field->findChild<QLabel *>(QStringLiteral("boxed_error"));
    QVERIFY(label && label->isVisible());
    QVERIFY(field->rect().contains(label->geometry()));
    // Bottom right by default, 5 units clear of both edges.
    const int border = DesignUnits::ri(1);
    // QRect::right() is the last column inside the label, hence the +1. At a scale of one, a width
    // of 300 less 1 for the border and 5 for the gap puts the label's edge at 294. One pixel of
    // difference is allowed for rounding.
    QVERIFY(qAbs(field->width() - border - DesignUnits::w(5) - (label->geometry().right() + 1)) <= 1);
    QVERIFY(qAbs(field->height() - border - DesignUnits::h(5) - (label->geometry().bottom() + 1)) <= 1);
    // The label lies over the input area, so clicks on it have to pass through to the editor
    // below.
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestFormFields::aTapOutsideTakesTheFocusAway()
{
    AppTextInputField::Options o;
    o.name = QStringLiteral("search");
    o.width = 300;
    o.height = 60;
    o.unfocusOnTapOutside = true;
    o.autofocus = true;
    auto *field = new AppTextInputField(std::move(o));
    auto *other = new QLabel(QStringLiteral("elsewhere"));
    other->setFixedSize(200, 60);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addWidget(other);
    showOnPage(content);
    // A widget has keyboard focus only in an active window, and activation may come late, so the
    // test waits for it.
    m_screen->window().activateWindow();
    QVERIFY(TestWait::waitUntil([&] { return field->lineEdit()->hasFocus(); }, std::chrono::seconds(5)));
    // A tap inside keeps it.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    QVERIFY(field->lineEdit()->hasFocus());
    QTest::mouseClick(other, Qt::LeftButton);
    // A label takes no focus when clicked, so the editor would normally keep it; losing it comes
    // from the unfocusOnTapOutside option.
    QVERIFY(!field->lineEdit()->hasFocus());
}

namespace {
// Gives options with items "Item 0", "Item 1" and so on, or none for a count of zero. The minimum
// list height is 50 units, which the height checks below rely on.
AppDropDownField::Options dropDownOptions(const QString &name, int count)
{
    AppDropDownField::Options o;
    o.name = name;
    for (int i = 0; i < count; ++i) {
        o.items.append(QStringLiteral("Item %1").arg(i));
    }
    o.itemToString = [](const QVariant &v) { return v.toString(); };
    o.hintText = QStringLiteral("Choose");
    o.height = 50;
    o.width = 300;
    o.itemPadding = QMarginsF(15, 10, 15, 10);
    o.decoration.color = Qt::white;
    o.decoration.borderColor = Qt::gray;
    o.decoration.borderWidth = 1;
    o.decoration.borderRadius = 8;
    o.minListHeight = 50;
    return o;
}
} // namespace

void TestFormFields::dropDownOpensAtItsHeaderWithItsMinimumHeightNearTheBottom()
{
    // Twelve items need far more room than there is below a header at the bottom of the page.
    auto *field = new AppDropDownField(dropDownOptions(QStringLiteral("kind"), 12));
    showOnPage(field, true);
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(field->isOpen());
    QWidget *column = m_screen->find(QStringLiteral("kind_listColumn"));
    QVERIFY(column);
    QWidget *root = field->window();
    const QPoint headerAt = field->mapTo(root, QPoint(0, 0));
    QCOMPARE(column->mapTo(root, QPoint(0, 0)), headerAt);
    QCOMPARE(column->width(), field->width());
    auto *scroll = m_screen->find<QScrollArea>(QStringLiteral("kind_listScroll"));
    QVERIFY(scroll);
    // Near the bottom there is little room: the list is still its minimum high.
    QVERIFY(scroll->height() >= DesignUnits::hi(50) - 1);
    // Checks the setup itself: there is less space under the header than the list's minimum
    // height, so the list has to reach its minimum in spite of that.
    QVERIFY(root->height() - (headerAt.y() + field->height()) < DesignUnits::h(50));
    screenshotOpen(field, QStringLiteral("open-bottom"));
}

void TestFormFields::dropDownChoiceClickOutsideAndBack()
{
    auto *form = new AppForm(AppFormAutoValidateMode::always);
    auto o = dropDownOptions(QStringLiteral("size"), 4);
    QVariantList changes;
    o.onChanged = [&](const QVariant &v) { changes.append(v); };
    // Nothing chosen arrives as no value, so the rule can tell it apart from a chosen item.
    o.validator = [](const std::optional<QVariant> &v) {
        return v ? std::nullopt : std::optional<QString>(QStringLiteral("Pick one"));
    };
    auto *field = new AppDropDownField(std::move(o));
    form->setChild(field);
    showOnPage(form);
    // The form is in always mode, so the missing choice counts as an error before the list was
    // ever opened.
    QVERIFY(!field->isValid());
    QCOMPARE(field->errorText(), std::optional<QString>(QStringLiteral("Pick one")));
    m_screen->screenshotBothLanguages(QStringLiteral("form-drop-down"), QStringLiteral("invalid"));

    // The list fits its items when there is room.
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(field->isOpen());
    auto *scroll = m_screen->find<QScrollArea>(QStringLiteral("size_listScroll"));
    // With four items and enough room the list grows beyond its minimum of 50 units.
    QVERIFY(scroll->height() > DesignUnits::hi(50));
    screenshotOpen(field, QStringLiteral("open"));
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    QWidget *item = m_screen->find(QStringLiteral("size_item_2"));
    QVERIFY(item);
    QTest::mouseClick(item, Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(!field->isOpen());
    QCOMPARE(field->value().toString(), QStringLiteral("Item 2"));
    QCOMPARE(field->headerText(), QStringLiteral("Item 2"));
    // One choice gives exactly one change; opening the list for the screenshots reported none.
    QCOMPARE(changes, QVariantList {QStringLiteral("Item 2")});
    QVERIFY(field->isValid());

    // A click outside the list closes it without a choice.
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    QWidget *layer = field->listLayer();
    QVERIFY(layer);
    // The open list sits on a layer that also takes clicks outside it. The point (5, 5) is near
    // the layer's corner, away from the list.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    ScreenFixture::settle();
    QVERIFY(!field->isOpen());
    QCOMPARE(changes.size(), 1);

    // So does a click on a separator? No: it takes the tap without effect.
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    QWidget *first = m_screen->find(QStringLiteral("size_item_0"));
    QWidget *second = m_screen->find(QStringLiteral("size_item_1"));
    // Two pixels below the first item lies the separator. The next check makes sure that the point
    // is still above the second item, so the click cannot choose it.
    const QPoint gap = first->mapTo(first->parentWidget(), QPoint(first->width() / 2, first->height() + 2));
    QVERIFY(gap.y() < second->mapTo(second->parentWidget(), QPoint(0, 0)).y());
    QTest::mouseClick(first->parentWidget(), Qt::LeftButton, {}, gap);
    ScreenFixture::settle();
    QVERIFY(field->isOpen());

    // A back request closes it too.
    QTest::keyClick(field->window(), Qt::Key_Escape);
    ScreenFixture::settle();
    QVERIFY(!field->isOpen());

    // Clearing is a change as well: the handler gets an invalid QVariant, and always mode
    // validates again, so the field is in error once more.
    field->clear();
    QVERIFY(!field->currentValue());
    QCOMPARE(changes.last(), QVariant());
    QVERIFY(!field->isValid());
}

void TestFormFields::emptyDropDownIsAnAreaOfItsMinimumHeight()
{
    // No items at all: the list must not shrink to nothing, and its height is the minimum within
    // one pixel.
    auto *field = new AppDropDownField(dropDownOptions(QStringLiteral("none"), 0));
    showOnPage(field);
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    auto *scroll = m_screen->find<QScrollArea>(QStringLiteral("none_listScroll"));
    QVERIFY(scroll);
    QVERIFY(qAbs(scroll->height() - DesignUnits::h(50)) <= 1);
}

void TestFormFields::readOnlyDropDownDoesNotOpen()
{
    auto o = dropDownOptions(QStringLiteral("fixed"), 3);
    o.readOnly = true;
    o.initialValue = QStringLiteral("Item 1");
    auto *field = new AppDropDownField(std::move(o));
    showOnPage(field);
    // The initial value appears in the header without any choice by the user.
    QCOMPARE(field->headerText(), QStringLiteral("Item 1"));
    QTest::mouseClick(field, Qt::LeftButton);
    ScreenFixture::settle();
    QVERIFY(!field->isOpen());
    // Beyond the closed state this checks that no list widget was created at all.
    QVERIFY(!m_screen->find(QStringLiteral("fixed_list")));
}

void TestFormFields::fieldsValuesGiveTextAndNoneForAnEmptyDropDown()
{
    auto *form = new AppForm(AppFormAutoValidateMode::disabled);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *note = textField(QStringLiteral("note"), {}, content);
    auto *kind = new AppDropDownField(dropDownOptions(QStringLiteral("kind"), 3), content);
    layout->addWidget(note);
    layout->addWidget(kind);
    form->setChild(content);
    showOnPage(form);
    QTest::keyClicks(note->lineEdit(), QStringLiteral("hello"));
    // The form reads both kinds of field by name, so one map holds the typed text and the
    // drop-down's choice.
    const QVariantMap values = form->fieldsValues();
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.value(QStringLiteral("note")).toString(), QStringLiteral("hello"));
    QVERIFY(values.contains(QStringLiteral("kind")));
    // The key is present but its value is invalid, so a caller can tell a field without a choice
    // from a name the form does not know.
    QVERIFY(!values.value(QStringLiteral("kind")).isValid());
}

// Widgets need a full QApplication, so this uses the plain main macro and not the one for tests
// without a user interface.
QTEST_MAIN(TestFormFields)
#include "tst_form_fields.moc"
