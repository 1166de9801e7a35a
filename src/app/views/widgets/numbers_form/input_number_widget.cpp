/*
 * Builds a phone keypad and collects the typed digits in m_entry. Screen keys and hardware keys
 * meet in onNumber(), which edits the entry and then calls showEntry() to redraw it; the confirm
 * button and the Enter key meet in onDone(), which checks the entry and passes it to the done
 * callback. An entry that is not there, rather than an empty text, means that nothing is typed,
 * and the grey hint depends on this. applySizes() holds the sizes that follow DesignUnits and runs
 * once at the end of construction and again on each change of scale.
 */
#include "views/widgets/numbers_form/input_number_widget.h"

#include "common_functionality_framework/app_validators.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/feedback_texts.h"
#include "views/constants/app_fonts_families.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QRgb orange = 0xFFFE5511;
constexpr QRgb hintGrey = 0xFFC4C4C4;
constexpr QRgb entryGrey = 0xFF525252;
constexpr QRgb digitGrey = 0xFF888888;
constexpr double entryWidth = 254;
constexpr double entryHeight = 50;
constexpr double keypadWidth = 300;
constexpr double keyHeight = 95;
constexpr double keyGap = 10;
constexpr double keyRadius = 5;
constexpr double sectionGap = 20;
constexpr double confirmWidth = 230;
constexpr double confirmHeight = 55;
constexpr double confirmRadius = 25;
constexpr double iconSide = 25;

// These two names travel through onNumber() like digits do, and also end up in the object names of
// their keys. The keyboard filter lets single digits through only, so a typed letter C does not
// clear the entry.
const QString clearKey = QStringLiteral("C");
const QString backspaceKey = QStringLiteral("backspace");

// A rounded backspace mark: a left-pointing tag with a cross in it.
void paintBackspace(QPainter &painter, const QRectF &box, const QColor &color)
{
    const double s = std::min(box.width(), box.height());
    // The tag is as wide as the square and 0.72 of it high, centred: for s = 25 it is 25 by 18.
    // The other measures are shares of s or of this box, so the mark keeps its shape at any size.
    const QRectF b(box.center().x() - s / 2, box.center().y() - s * 0.36, s, s * 0.72);
    QPainterPath tag;
    tag.moveTo(b.left(), b.center().y());
    tag.lineTo(b.left() + b.width() * 0.3, b.top());
    tag.lineTo(b.right(), b.top());
    tag.lineTo(b.right(), b.bottom());
    tag.lineTo(b.left() + b.width() * 0.3, b.bottom());
    tag.closeSubpath();
    QPen pen(color, s * 0.09);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tag);
    const QPointF c(b.left() + b.width() * 0.62, b.center().y());
    const double d = s * 0.14;
    painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
    painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
}
// An outlined circle with a check mark.
QPixmap checkCircle(int side, const QColor &color, qreal ratio)
{
    // The pixmap holds side * ratio real pixels, while the device pixel ratio lets the painter go
    // on in logical units. With side 25 and ratio 2 it has 50 by 50 pixels, but the drawing below
    // still runs from 0 to 25.
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it must be cleared before the outline is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, side * 0.08);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const double m = side * 0.1;
    painter.drawEllipse(QRectF(m, m, side - 2 * m, side - 2 * m));
    QPainterPath mark;
    mark.moveTo(side * 0.3, side * 0.52);
    mark.lineTo(side * 0.45, side * 0.66);
    mark.lineTo(side * 0.71, side * 0.38);
    painter.drawPath(mark);
    return pixmap;
}
} // namespace

// One key of the phone keypad: white, rounded, orange while pressed.
class InputNumberWidget::ItemNumberButton : public QAbstractButton
{
public:
    ItemNumberButton(const QString &key, QWidget *parent)
        : QAbstractButton(parent)
        , m_key(key)
    {
        // Without focus a key leaves the text fields their focus, and a hardware Space cannot
        // press the key that was touched last.
        setFocusPolicy(Qt::NoFocus);
        // The backspace key gets no button text, since paintEvent() draws a mark for it; key()
        // still tells what it is.
        if (key != backspaceKey) {
            setText(key);
        }
    }

    const QString &key() const { return m_key; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(keyRadius), DesignUnits::r(keyRadius));
        painter.fillPath(path, isDown() ? QColor::fromRgba(orange) : QColor(Qt::white));
        if (m_key == backspaceKey) {
            const double side = DesignUnits::r(iconSide);
            paintBackspace(painter,
                QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                QColor::fromRgba(entryGrey));
            return;
        }
        QFont font = AppFontsFamilies::poppins();
        // QFont rejects a pixel size of zero or less, so a very small scale is held at 1.
        font.setPixelSize(std::max(1, DesignUnits::spi(28)));
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(m_key == clearKey ? entryGrey : digitGrey));
        painter.drawText(rect(), Qt::AlignCenter, m_key);
    }

private:
    QString m_key;
};

// m_entryLabel is created inside m_entryBox, so the box must stay declared before the label in the
// class: members are initialised in the order of declaration. Widgets made here without a parent
// get one when their layout is installed or when the listener takes the content.
InputNumberWidget::InputNumberWidget(std::function<void(const QString &)> doneCallback,
    std::function<void(const QString &)> digitCallback, QWidget *parent)
    : QWidget(parent)
    , m_onDoneCallback(std::move(doneCallback))
    , m_onDigit(std::move(digitCallback))
    , m_entryBox(new QWidget)
    , m_entryLabel(new QLabel(m_entryBox))
    , m_keys(new QGridLayout)
    , m_confirm(new QPushButton)
{
    setObjectName(QStringLiteral("inputNumberWidget"));

    m_entryBox->setObjectName(QStringLiteral("phoneEntryBox"));
    // A plain child widget does not paint its palette background by itself; without this the white
    // set below would not show.
    m_entryBox->setAutoFillBackground(true);
    QPalette white = m_entryBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_entryBox->setPalette(white);
    m_entryLabel->setObjectName(QStringLiteral("phoneEntry"));
    m_entryLabel->setAlignment(Qt::AlignCenter);
    auto *entryLayout = new QVBoxLayout(m_entryBox);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->addWidget(m_entryLabel);

    const QStringList keys {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), clearKey, QStringLiteral("0"), backspaceKey};
    auto *keypad = new QWidget;
    keypad->setObjectName(QStringLiteral("phoneKeypad"));
    // Keypads read left to right in both languages.
    keypad->setLayoutDirection(Qt::LeftToRight);
    keypad->setLayout(m_keys);
    for (int index = 0; index < keys.size(); ++index) {
        auto *button = new ItemNumberButton(keys[index], keypad);
        button->setObjectName(QStringLiteral("phoneKey_%1").arg(keys[index]));
        connect(button, &QAbstractButton::clicked, this, [this, key = keys[index]] { onNumber(key); });
        // Three keys to a row: index 9, the clear key, goes to row 3, column 0, and index 11,
        // backspace, to row 3, column 2.
        m_keys->addWidget(button, index / 3, index % 3);
        m_buttons.append(button);
    }

    m_confirm->setObjectName(QStringLiteral("phoneConfirm"));
    m_confirm->setFocusPolicy(Qt::NoFocus);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirmText = new QLabel(tx(Texts::Feedback::phoneEntryConfirm));
    m_confirmText->setObjectName(QStringLiteral("phoneConfirmText"));
    m_confirmIcon = new QLabel;
    auto *confirmRow = new QHBoxLayout(m_confirm);
    confirmRow->setContentsMargins(0, 0, 0, 0);
    confirmRow->addStretch(1);
    confirmRow->addWidget(m_confirmText);
    confirmRow->addWidget(m_confirmIcon);
    confirmRow->addStretch(1);
    for (QLabel *part : {m_confirmText, m_confirmIcon}) {
        // The labels cover parts of the button; letting the mouse through makes a press on the
        // text or the icon count as a press on the button.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(m_confirm, &QPushButton::clicked, this, &InputNumberWidget::onDone);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_entryBox, 0, Qt::AlignHCenter);
    column->addSpacing(DesignUnits::hi(sectionGap));
    column->addWidget(keypad, 0, Qt::AlignHCenter);
    column->addSpacing(DesignUnits::hi(sectionGap));
    column->addWidget(m_confirm, 0, Qt::AlignHCenter);

    KeyboardListenerSupport::Callbacks keyboard;
    keyboard.onEnter = [this] { onDone(); };
    keyboard.onDelete = [this] { onNumber(backspaceKey); };
    keyboard.onCharacter = [this](const QString &character) {
        // The size is tested first because front() must not be called on an empty string.
        // Arabic-Indic digits arrive here already as Latin ones, so the plain range 0 to 9 is
        // enough, and other characters are dropped.
        if (character.size() == 1 && character.front() >= QLatin1Char('0')
            && character.front() <= QLatin1Char('9')) {
            onNumber(character);
        }
    };
    auto *listener = new KeyboardListenerSupport(content, std::move(keyboard), this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(listener, 0, Qt::AlignCenter);

    // Must come after the keys, the confirm labels and the grid exist, because applySizes() uses
    // them without a null test.
    applySizes();
    showEntry();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &InputNumberWidget::applySizes);
}

InputNumberWidget::~InputNumberWidget() = default;

void InputNumberWidget::onNumber(const QString &key)
{
    if (key == clearKey) {
        m_entry.reset();
    } else if (key == backspaceKey) {
        // The last digit is removed by dropping the whole entry, so that it does not become an
        // empty text and the hint returns: "05" turns into "0", and one more backspace leaves no
        // entry. Backspace with no entry changes nothing.
        if (m_entry && m_entry->size() >= 2) {
            m_entry->chop(1);
        } else {
            m_entry.reset();
        }
    } else {
        if (m_onDigit) {
            // The digit callback runs before the digit is added, so entry() read from inside it
            // still gives the old number. Clear and backspace do not call it.
            m_onDigit(key);
        }
        // The first digit starts a new text. No length limit applies here; a number that is too
        // long is turned down in onDone().
        m_entry = m_entry.value_or(QString()) + key;
    }
    showEntry();
}

void InputNumberWidget::onDone()
{
    if (!m_entry || m_entry->isEmpty()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Feedback::phoneEntryMissing), true);
        return;
    }
    const std::optional<QString> nine = AppValidators::phoneGuaranteeFormatter(*m_entry);
    // A value returned by validatePhone() means the number is refused, so the test reads the other
    // way round from what the name suggests. The formatter must succeed as well, since its result
    // is dereferenced below.
    if (AppValidators::validatePhone(*m_entry) || !nine) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Feedback::phoneEntryInvalid), true);
        return;
    }
    if (m_onDoneCallback) {
        // The formatted part comes without the leading zero: a 5 and eight more digits are handed
        // over as 05 and the same eight. The typed entry is left in place afterwards.
        m_onDoneCallback(QStringLiteral("0") + *nine);
    }
}

void InputNumberWidget::showEntry()
{
    QFont font = AppTextStyle::textStyle14();
    // Starting from the label's own palette changes the text colour alone. Font and colour are set
    // in both states, because the label switches back and forth between hint and number.
    QPalette palette = m_entryLabel->palette();
    if (!m_entry) {
        m_entryLabel->setText(tx(Texts::Feedback::phoneEntryHint));
        palette.setColor(QPalette::WindowText, QColor::fromRgba(hintGrey));
    } else {
        font = AppTextStyle::textStyle20();
        font.setWeight(QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, DesignUnits::sp(1.2));
        m_entryLabel->setText(*m_entry);
        palette.setColor(QPalette::WindowText, QColor::fromRgba(entryGrey));
    }
    m_entryLabel->setFont(font);
    m_entryLabel->setPalette(palette);
}

void InputNumberWidget::applySizes()
{
    m_entryBox->setFixedSize(DesignUnits::wi(entryWidth), DesignUnits::hi(entryHeight));
    m_keys->setContentsMargins(0, 0, 0, 0);
    m_keys->setHorizontalSpacing(DesignUnits::wi(keyGap));
    m_keys->setVerticalSpacing(DesignUnits::hi(keyGap));
    // The two gaps come off first and the rest is shared by three: at scale 1 this is (300 - 20) /
    // 3 = 93, rounded down, so the grid is 299 wide and does not outgrow the keypad width.
    const int keyWidth = (DesignUnits::wi(keypadWidth) - 2 * DesignUnits::wi(keyGap)) / 3;
    for (ItemNumberButton *button : m_buttons) {
        button->setFixedSize(keyWidth, DesignUnits::hi(keyHeight));
    }
    m_confirm->setFixedSize(DesignUnits::wi(confirmWidth), DesignUnits::hi(confirmHeight));
    QFont font = AppTextStyle::textStyle20();
    font.setWeight(QFont::DemiBold);
    m_confirmText->setFont(font);
    // Inside a styled button a label takes its colour from a style sheet.
    m_confirmText->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(orange).name()));
    // The icon is a bitmap, so it is drawn again for the new size rather than stretched.
    m_confirmIcon->setPixmap(
        checkCircle(DesignUnits::ri(iconSide), QColor::fromRgba(orange), devicePixelRatioF()));
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: white; border: none; border-radius: %1px; }")
            .arg(DesignUnits::ri(confirmRadius)));
    // The entry's font and letter spacing depend on the scale too, so the text is set up again.
    showEntry();
}
