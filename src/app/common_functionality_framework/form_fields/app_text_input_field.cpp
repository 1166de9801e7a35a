/*
 * Draws a boxed text input around one Qt editor and keeps three copies of its text in step: the
 * editor's, the controller's and the value the form reads. A user edit goes from the editor
 * through userEdited into the controller; a change made by the screen goes from the controller
 * through followController into the editor. Both paths end in _onChange, which stores the value,
 * tells the callback and the form, and may validate. The m_syncing flag marks writes the field
 * makes itself, so that they do not come back as new edits. Validation ends in applyLook, which
 * restyles and places the children.
 */
#include "common_functionality_framework/form_fields/app_text_input_field.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/arabic_to_english_number_formatter.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {
// The digit mapping as the one-line field's input rule: it rewrites the text
// in place and keeps the cursor, and never rejects anything.
class DigitMappingValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = ArabicToEnglishNumberFormatter::formatEditUpdate(QString(), input);
        // QLineEdit emits returnPressed only for acceptable input, so this answer also keeps
        // onSubmitted working.
        return Acceptable;
    }
};

// A one-line field shows every digit in Latin form (its validator maps
// them); its value is what it shows, also when the text was not typed.
QString shownValue(bool multiline, const QString &text)
{
    // Multiline text passes as it is, because that editor maps only what the user enters: a
    // controller text "٣" stays "٣" there but reads "3" on one line.
    return multiline ? text : ArabicToEnglishNumberFormatter::mapText(text);
}

constexpr QRgb defaultHintColor = 0xFFBDBDBD;
constexpr double defaultHintSize = 12;
constexpr double errorTextSize = 8;
constexpr double errorEdgeGap = 5;
} // namespace

// The base copies the name before m_options moves the options away. The editor, the labels and the
// controller must exist before the closing applyLook, which uses them all.
AppTextInputField::AppTextInputField(Options options, QWidget *parent)
    : AppFormField(options.name, parent)
    , m_options(std::move(options))
{
    // The field's value starts as the initial value; with only a controller
    // given, as the controller's text, so a prefilled field validates as shown.
    if (m_options.initialValue) {
        _currentValue = shownValue(m_options.multiline, *m_options.initialValue);
    } else if (m_options.controller) {
        _currentValue = shownValue(m_options.multiline, m_options.controller->text());
    }
    // Made even when the screen brings a controller, and owned by the field. _usedController is a
    // QPointer because the screen may destroy its controller first; later code checks it for null.
    _localController = new TextEditingController(_currentValue, this);
    _usedController = m_options.controller ? m_options.controller : _localController;

    m_textFont = DesignFont(m_options.textStyle.value_or(AppTextStyle::textStyle14()));
    m_hintFont = DesignFont(m_options.hintStyle.value_or(AppTextStyle::createTextStyle(defaultHintSize)));

    // Exactly one of m_textEdit and m_lineEdit is made; the other stays null, and later code tells
    // the two kinds of field apart by that.
    if (m_options.multiline) {
        m_textEdit = new QPlainTextEdit(this);
        m_textEdit->setFrameShape(QFrame::NoFrame);
        m_textEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Filled before the signals are connected, so the starting text is not reported as an
        // edit.
        m_textEdit->setPlainText(_usedController->text());
        m_textEdit->setReadOnly(m_options.readOnly);
        // Without the document's own margin, contentPadding alone sets where the text starts, in
        // line with the hint label.
        m_textEdit->document()->setDocumentMargin(0);
        connect(m_textEdit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                // Text written by the field itself keeps its digits, and a pure deletion adds
                // nothing to map.
                if (m_syncing || added <= 0) {
                    return;
                }
                // Map the digits of what was just typed or pasted; each keeps
                // its length, so the edit's cursor stays put.
                QTextDocument *doc = m_textEdit->document();
                // Pasting "٥a" at position 3 gives position 3 and added 2: index 3 becomes "5",
                // index 4 stays "a".
                for (int i = position; i < position + added; ++i) {
                    const QChar c = doc->characterAt(i);
                    const QChar mapped = ArabicToEnglishNumberFormatter::mapCharacter(c);
                    if (mapped != c) {
                        QTextCursor cursor(doc);
                        cursor.setPosition(i);
                        // Moving with KeepAnchor selects the one character, so insertText replaces
                        // it instead of adding another.
                        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
                        const bool was = m_syncing;
                        // The replacement changes the document again; the raised flag keeps that
                        // from being taken for a second user edit.
                        m_syncing = true;
                        cursor.insertText(QString(mapped));
                        m_syncing = was;
                    }
                }
            });
        // This signal also fires for setPlainText, so the flag is needed to tell typing from a
        // text set by followController.
        connect(m_textEdit, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_syncing) {
                userEdited();
            }
        });
        connect(m_textEdit, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (!m_syncing && _usedController) {
                m_syncing = true;
                // Keeps the controller's cursor at the place the user chose, so a screen that
                // writes through the controller can insert there. The resulting changed() leaves
                // the editor alone because the flag is up.
                _usedController->setCursorPosition(m_textEdit->textCursor().position());
                m_syncing = false;
            }
        });
        m_textEdit->installEventFilter(this);
        // A scroll area receives its mouse events on the viewport but its focus events on the edit
        // itself, so both are watched.
        m_textEdit->viewport()->installEventFilter(this);
    } else {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setFrame(false);
        // Set before the text, so that a starting text with Arabic-Indic digits already passes
        // through the mapping.
        m_lineEdit->setValidator(new DigitMappingValidator(m_lineEdit));
        m_lineEdit->setText(_usedController->text());
        m_lineEdit->setReadOnly(m_options.readOnly);
        m_lineEdit->setInputMethodHints(m_options.keyboardType);
        connect(m_lineEdit, &QLineEdit::textEdited, this, [this] { userEdited(); });
        connect(m_lineEdit, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
            if (!m_syncing && _usedController) {
                m_syncing = true;
                _usedController->setCursorPosition(position);
                m_syncing = false;
            }
        });
        connect(m_lineEdit, &QLineEdit::returnPressed, this, [this] {
            if (m_options.onSubmitted) {
                m_options.onSubmitted(m_lineEdit->text());
            }
        });
        m_lineEdit->installEventFilter(this);
    }
    editor()->setObjectName(m_options.name + QStringLiteral("_input"));

    m_hintLabel = new QLabel(this);
    m_hintLabel->setObjectName(m_options.name + QStringLiteral("_hint"));
    // The label lies over the editor; clicks must fall through it to place the cursor.
    m_hintLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hintLabel->setText(m_options.hintText);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(m_options.name + QStringLiteral("_error"));
    m_errorLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_errorLabel->hide();

    if (m_options.overlay) {
        m_options.overlay->setParent(this);
        m_options.overlay->raise();
    }

    // Every controller change arrives here, whether it came from the screen or from this field's
    // own editor.
    connect(_usedController, &TextEditingController::changed, this, [this] { followController(); });
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applyLook(); });
    if (m_options.unfocusOnTapOutside) {
        // A press outside the field goes to some other widget, so only a filter on the whole
        // application can see it.
        qApp->installEventFilter(this);
    }
    applyLook();
}

AppTextInputField::~AppTextInputField()
{
    // Qt would drop the connection only in the QObject destructor, after this class's members are
    // gone; cutting it here keeps followController from running on a partly destroyed field.
    if (_usedController) {
        disconnect(_usedController, nullptr, this, nullptr);
    }
}

QWidget *AppTextInputField::editor() const
{
    return m_lineEdit ? static_cast<QWidget *>(m_lineEdit) : static_cast<QWidget *>(m_textEdit);
}

void AppTextInputField::start()
{
    // With onUserInteraction the first check waits for a change. Outside a form the mode is empty,
    // so neither comparison holds and only an explicit validate() call checks the field.
    if (_appFormAutoValidateMode == AppFormAutoValidateMode::always) {
        validate();
    }
}

bool AppTextInputField::validate()
{
    // Starts from valid, so a field without a validator passes and an old error disappears. The
    // validator sees _currentValue, not the editor's text, and any text it returns makes the field
    // invalid.
    m_valid = true;
    m_errorText.reset();
    if (m_options.validator) {
        m_errorText = m_options.validator(_currentValue);
        m_valid = !m_errorText.has_value();
    }
    applyLook();
    return m_valid;
}

void AppTextInputField::_onChange(const QString &text)
{
    // Stored first, because the callback, the form and the validator may all read the value during
    // this call.
    _currentValue = text;
    if (m_options.onChanged) {
        m_options.onChanged(text);
    }
    onChange();
    if (_appFormAutoValidateMode == AppFormAutoValidateMode::always
        || _appFormAutoValidateMode == AppFormAutoValidateMode::onUserInteraction) {
        validate();
    }
}

void AppTextInputField::followController()
{
    if (!_usedController) {
        return;
    }
    const QString text = _usedController->text();
    // When the flag is already up the editor is the source of the change, and writing back would
    // disturb the user's typing.
    if (!m_syncing) {
        m_syncing = true;
        if (m_lineEdit) {
            // Setting an equal text again would needlessly clear the undo history and move the
            // cursor.
            if (m_lineEdit->text() != text) {
                m_lineEdit->setText(text);
            }
            m_lineEdit->setCursorPosition(_usedController->cursorPosition());
        } else {
            if (m_textEdit->toPlainText() != text) {
                m_textEdit->setPlainText(text);
            }
            QTextCursor cursor = m_textEdit->textCursor();
            cursor.setPosition(std::min<int>(_usedController->cursorPosition(), int(text.size())));
            m_textEdit->setTextCursor(cursor);
        }
        // Lowered before _onChange, so that after a change by the screen an onChanged callback may
        // set the controller again and still reach the editor.
        m_syncing = false;
    }
    m_hintLabel->setVisible(text.isEmpty() && !m_options.hintText.isEmpty());
    if (m_textEdit && !m_options.height) {
        updateGeometry();
    }
    // The controller may hold "٣" while a one-line editor shows "3"; the reported value is the
    // shown one.
    _onChange(shownValue(m_options.multiline, text));
}

void AppTextInputField::userEdited()
{
    if (!_usedController) {
        return;
    }
    const QString text = m_lineEdit ? m_lineEdit->text() : m_textEdit->toPlainText();
    const int cursor = m_lineEdit ? m_lineEdit->cursorPosition() : m_textEdit->textCursor().position();
    m_syncing = true;
    // Text and cursor go in together, so the controller emits changed() once and never pairs the
    // new text with the old cursor.
    _usedController->setValue(text, cursor);
    m_syncing = false;
    // The edit itself reports too (so one keystroke reports twice).
    _onChange(text);
}

double AppTextInputField::borderPixels() const
{
    return DesignUnits::r(m_options.borderWidth);
}

QMarginsF AppTextInputField::paddingPixels() const
{
    // Left and right scale with the width unit, top and bottom with the height unit, while the
    // border uses the radius unit.
    const QMarginsF p = m_options.contentPadding.value_or(QMarginsF(30, m_options.multiline ? 10 : 0, 30, 0));
    return QMarginsF(DesignUnits::w(p.left()), DesignUnits::h(p.top()), DesignUnits::w(p.right()),
        DesignUnits::h(p.bottom()));
}

QRectF AppTextInputField::boxRect() const
{
    // A widget of 202 by 52 pixels with a 1 pixel border leaves a box of 200 by 50 at (1, 1).
    const double b = borderPixels();
    return QRectF(rect()).adjusted(b, b, -b, -b);
}

QSize AppTextInputField::sizeHint() const
{
    const double b = borderPixels();
    const QMarginsF pad = paddingPixels();
    const QFontMetricsF metrics(m_textFont.current());
    // Without a given width the box has room for about 20 average characters plus the padding.
    double width = m_options.width ? DesignUnits::w(*m_options.width)
                                   : metrics.averageCharWidth() * 20 + pad.left() + pad.right();
    double height = 0;
    if (m_options.height) {
        height = DesignUnits::h(*m_options.height);
    } else if (m_textEdit) {
        // Counts paragraphs and keeps the result within 1 and maxLines: 3 paragraphs give 3 line
        // heights, 30 give 20.
        const int lines = std::clamp(m_textEdit->document()->blockCount(), 1, maxLines);
        height = lines * metrics.lineSpacing() + pad.top() + pad.bottom() + 2;
    } else {
        height = metrics.height() + pad.top() + pad.bottom() + DesignUnits::h(12);
    }
    // The border is added on both sides and the sum rounded up: a 200 pixel box with a 1.5 pixel
    // border asks for 203.
    return QSize(int(std::ceil(width + 2 * b)), int(std::ceil(height + 2 * b)));
}

void AppTextInputField::applyLook()
{
    const QFont textFont = m_textFont.current();
    QWidget *ed = editor();
    ed->setFont(textFont);
    QPalette pal = ed->palette();
    // The editor must stay see-through, since paintEvent draws the fill and the rounded corners
    // beneath it.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, m_options.textColor.value_or(AppColors::black()));
    ed->setPalette(pal);
    ed->setAutoFillBackground(false);
    if (m_lineEdit) {
        m_lineEdit->setAlignment(m_options.textAlign | m_options.textAlignVertical);
    } else {
        m_textEdit->viewport()->setAutoFillBackground(false);
        // Alignment goes through the document's text option; changing a copy of the current one
        // keeps its other settings.
        QTextOption option = m_textEdit->document()->defaultTextOption();
        option.setAlignment(m_options.textAlign);
        m_textEdit->document()->setDefaultTextOption(option);
    }

    m_hintLabel->setFont(m_hintFont.current());
    QPalette hintPal = m_hintLabel->palette();
    hintPal.setColor(QPalette::WindowText, m_options.hintColor.value_or(QColor::fromRgba(defaultHintColor)));
    m_hintLabel->setPalette(hintPal);
    m_hintLabel->setAlignment(
        m_options.textAlign | (m_options.multiline ? Qt::AlignTop : m_options.textAlignVertical));
    // The same rule as in followController, except that the hint also hides once the controller is
    // gone.
    m_hintLabel->setVisible(
        _usedController && _usedController->text().isEmpty() && !m_options.hintText.isEmpty());

    // Created anew on each call, so it follows the current scale without a DesignFont of its own.
    QFont errorFont = AppTextStyle::createTextStyle(errorTextSize);
    m_errorLabel->setFont(errorFont);
    QPalette errorPal = m_errorLabel->palette();
    errorPal.setColor(QPalette::WindowText, AppColors::red());
    m_errorLabel->setPalette(errorPal);
    m_errorLabel->setText(m_errorText.value_or(QString()));
    m_errorLabel->setVisible(showsError());

    // A given width or height is the box's (plus the border outside it).
    const QSize hint = sizeHint();
    if (m_options.width) {
        setFixedWidth(hint.width());
    }
    if (m_options.height || m_options.multiline) {
        setFixedHeight(hint.height());
    }
    updateGeometry();
    // Called directly because a new error text may need placing although the field's size, and so
    // resizeEvent, did not change.
    layoutChildren();
    update();
}

void AppTextInputField::layoutChildren()
{
    const QRectF box = boxRect();
    const QRectF content = box.marginsRemoved(paddingPixels());
    // Editor and hint share one rectangle, so the hint stands where the typed text will appear.
    editor()->setGeometry(content.toAlignedRect());
    m_hintLabel->setGeometry(content.toAlignedRect());

    if (showsError()) {
        // Absolute placement inside the box, 5 units clear of the right and
        // bottom edges.
        m_errorLabel->adjustSize();
        const QSizeF size = m_errorLabel->sizeHint();
        // With a scale of 1 and a 200 by 50 box at the origin, the area ends at 195 and 45; a 60
        // by 10 label aligned right and bottom then starts at (135, 35).
        const QRectF area = box.adjusted(0, 0, -DesignUnits::w(errorEdgeGap), -DesignUnits::h(errorEdgeGap));
        const Qt::Alignment a = m_options.errorAlignment;
        double x = area.left();
        if (a & Qt::AlignRight) {
            x = area.right() - size.width();
        } else if (a & Qt::AlignHCenter) {
            x = area.center().x() - size.width() / 2;
        }
        double y = area.top();
        if (a & Qt::AlignBottom) {
            y = area.bottom() - size.height();
        } else if (a & Qt::AlignVCenter) {
            y = area.center().y() - size.height() / 2;
        }
        m_errorLabel->setGeometry(QRectF(QPointF(x, y), size).toAlignedRect());
        m_errorLabel->raise();
    }
    if (m_options.overlay) {
        m_options.overlay->setGeometry(box.toAlignedRect());
        // Raised after the error label, so the overlay stays above it as well as above the text.
        m_options.overlay->raise();
    }
}

void AppTextInputField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    const double radius = DesignUnits::r(m_options.borderRadius);
    QPainterPath inner;
    inner.addRoundedRect(box, radius, radius);
    painter.fillPath(inner, m_options.fillColor);

    const double b = borderPixels();
    QColor border = m_options.borderColor;
    // A read-only field keeps its normal border even when invalid, though its error text still
    // shows.
    if (!m_valid && !m_options.readOnly) {
        border = AppColors::red();
    }
    if (b > 0 && border.alpha() > 0) {
        // The border lies outside the box.
        QPainterPath outer;
        // The outer radius grows by the border width to keep the ring even at the corners: 8
        // inside with a border of 2 gives 10 outside.
        outer.addRoundedRect(QRectF(rect()), radius + b, radius + b);
        // Only the ring is filled, so a translucent border colour does not mix with the fill.
        painter.fillPath(outer.subtracted(inner), border);
    }
}

void AppTextInputField::resizeEvent(QResizeEvent *event)
{
    AppFormField::resizeEvent(event);
    layoutChildren();
}

void AppTextInputField::showEvent(QShowEvent *event)
{
    AppFormField::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone) {
        // Focus is taken on the first show only; hiding and showing the field later leaves the
        // focus where it is.
        m_autofocusDone = true;
        // After the page that shows the field has settled (the navigator
        // gives the focus to a new page once it is shown).
        QMetaObject::invokeMethod(
            this, [this] { editor()->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }
}

bool AppTextInputField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (watched == editor()) {
            update();
        }
    }
    // The editor's filter is installed in every field, so the option is checked again here.
    // Presses on non-widget objects such as windows are skipped.
    if (m_options.unfocusOnTapOutside && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && editor()->hasFocus()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The press may belong to any widget, so its global position is converted into this
        // field's coordinates. Padding and border count as inside and keep the focus.
        const QPoint local = mapFromGlobal(mouse->globalPosition().toPoint());
        if (!rect().contains(local)) {
            AppNavigationHandler::closeKeyboard();
        }
    }
    return AppFormField::eventFilter(watched, event);
}
