/*
 * Lays out twelve keys and turns presses into calls of the callbacks in m_options; it keeps no
 * number, so the owner does. Digits and the dot go through pressed(), whether they come from the
 * screen or, by way of typed(), from the hardware keyboard, while delete, Enter and raw key events
 * call their callbacks directly. Callbacks may be left empty, and each is tested before its call.
 * applySizes() gives the keys their height and label look, at construction and after each change
 * of scale.
 */
#include "views/widgets/numbers_form/numbers_form.h"
#include "views/constants/app_icons.h"

#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/keyboard_listener_support.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr double formWidth = 450;
constexpr double keyHeight = 65;
constexpr double keyGap = 3;
constexpr double keyRadius = 8;
constexpr double deleteIconSide = 25;
constexpr QRgb deleteKeyColor = 0xFFFFF2F2;

// Which corners of a key are square.
enum Corner { topLeft = 1, topRight = 2, bottomRight = 4, bottomLeft = 8 };

// The position in this list is what counts: squareCorners() and the constructor know the dot as
// index 9 and the delete key as index 11, so a new order must be carried over to both.
const QStringList &keyLabels()
{
    static const QStringList labels {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("."), QStringLiteral("0"), QString()};
    return labels;
}

// Returns the square corners as a sum of Corner bits, 0 meaning that all four are rounded. With
// topRectangle, index 3 (the key 4) gives topLeft | bottomLeft = 1 + 8 = 9, so its left side is
// straight, and index 4 falls to the default and stays round.
int squareCorners(NumbersFormButtonsEdgeType type, int index)
{
    switch (type) {
    case NumbersFormButtonsEdgeType::allRounded: return 0;
    case NumbersFormButtonsEdgeType::roundedExceptTop: return index < 3 ? topLeft | topRight : 0;
    case NumbersFormButtonsEdgeType::topRectangle:
        switch (index) {
        case 0:
        case 3:
        case 6: return topLeft | bottomLeft;
        case 2:
        case 5:
        case 8: return topRight | bottomRight;
        case 9: return topLeft | bottomRight;
        case 10: return bottomLeft | bottomRight;
        case 11: return topRight | bottomLeft;
        default: return 0;
        }
    }
    return 0;
}

// Turns the bits into text in a fixed order, clockwise from the top left: 5 becomes
// "topLeft,bottomRight" and 0 an empty text.
QString cornerNames(int corners)
{
    QStringList names;
    if (corners & topLeft) {
        names << QStringLiteral("topLeft");
    }
    if (corners & topRight) {
        names << QStringLiteral("topRight");
    }
    if (corners & bottomRight) {
        names << QStringLiteral("bottomRight");
    }
    if (corners & bottomLeft) {
        names << QStringLiteral("bottomLeft");
    }
    return names.join(QLatin1Char(','));
}
} // namespace

// One key: its background with the corners of its place, its label or the
// delete icon.
class NumbersForm::Key : public QAbstractButton
{
public:
    Key(const QString &label, int squareCorners, const QColor &background, QWidget *parent)
        : QAbstractButton(parent)
        , m_squareCorners(squareCorners)
        , m_background(background)
    {
        setText(label);
        setFocusPolicy(Qt::NoFocus);
        // The names are only published as a property of the widget; painting uses the bits in
        // m_squareCorners.
        setProperty("squareCorners", cornerNames(squareCorners));
    }

    void setLabelLook(const QFont &font, const QColor &color)
    {
        setFont(font);
        m_labelColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const double r = DesignUnits::r(keyRadius);
        const auto radius = [&](Corner corner) { return (m_squareCorners & corner) ? 0.0 : r; };
        QPainterPath path;
        const double tl = radius(topLeft), tr = radius(topRight), br = radius(bottomRight),
                     bl = radius(bottomLeft);
        // The outline runs clockwise from the top edge. Qt counts angles counter-clockwise, hence
        // the sweeps of -90: the top right arc starts at 90 degrees on the top edge and ends at 0
        // on the right edge. For a square corner the radius is 0, the arc's rectangle is null and
        // adds nothing, and the two lines meet in a point.
        path.moveTo(box.left() + tl, box.top());
        path.lineTo(box.right() - tr, box.top());
        path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
        path.lineTo(box.right(), box.bottom() - br);
        path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
        path.lineTo(box.left() + bl, box.bottom());
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
        path.lineTo(box.left(), box.top() + tl);
        path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
        path.closeSubpath();
        painter.fillPath(path, isDown() ? m_background.darker(108) : m_background);
        // The delete key has no text; its icon is a child widget that paints itself over this
        // background.
        if (!text().isEmpty()) {
            painter.setPen(m_labelColor);
            painter.setFont(font());
            painter.drawText(box, Qt::AlignCenter, text());
        }
    }

private:
    int m_squareCorners;
    QColor m_background;
    QColor m_labelColor;
};

NumbersForm::NumbersForm(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_grid(new QGridLayout)
{
    // From here on the options must be read from m_options, because the parameter has been moved
    // from.
    setObjectName(QStringLiteral("numbersForm"));
    // Keypads read left to right in both languages.
    setLayoutDirection(Qt::LeftToRight);

    KeyboardListenerSupport::Callbacks keyboard;
    // This runs ahead of the more specific callbacks, so typing 5 calls onRawKey first and
    // onDigit(5) after it.
    keyboard.onKeyEvent = [this](const QKeyEvent &event) {
        if (m_options.onRawKey) {
            m_options.onRawKey(event);
        }
    };
    keyboard.onEnter = [this] {
        if (m_options.onEnter) {
            m_options.onEnter();
        }
    };
    keyboard.onDelete = [this] {
        if (m_options.onDelete) {
            m_options.onDelete();
        }
    };
    keyboard.onCharacter = [this](const QString &character) { typed(character); };
    auto *grid = new QWidget;
    grid->setLayout(m_grid);
    auto *listener = new KeyboardListenerSupport(grid, std::move(keyboard), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listener);

    const QStringList &labels = keyLabels();
    for (int index = 0; index < labels.size(); ++index) {
        const bool isDelete = index == 11;
        auto *key = new Key(labels[index], squareCorners(m_options.edgeType, index),
            isDelete ? QColor::fromRgba(deleteKeyColor) : m_options.keyColor, grid);
        key->setObjectName(isDelete ? QStringLiteral("numberKey_delete")
                : index == 9        ? QStringLiteral("numberKey_dot")
                                    : QStringLiteral("numberKey_%1").arg(labels[index]));
        if (isDelete) {
            AppAssetImageBox::Options look;
            look.width = DesignUnits::r(deleteIconSide);
            look.height = DesignUnits::r(deleteIconSide);
            auto *icon = new AppAssetImageBox(AppIcons::delete_(), look);
            // Without this the icon would take the mouse presses in the middle of the key.
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto *centre = new QVBoxLayout(key);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(icon, 0, Qt::AlignCenter);
        }
        const QString label = isDelete ? QString() : labels[index];
        // The lambda outlives the loop, so it holds its own copies of the label and the flag.
        connect(key, &QAbstractButton::clicked, this, [this, label, isDelete] {
            if (isDelete) {
                if (m_options.onDelete) {
                    m_options.onDelete();
                }
            } else {
                pressed(label);
            }
        });
        m_grid->addWidget(key, index / 3, index % 3);
        m_keys.append(key);
    }
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &NumbersForm::applySizes);
}

NumbersForm::~NumbersForm() = default;

void NumbersForm::pressed(const QString &label)
{
    if (label == QLatin1String(".")) {
        if (m_options.onDot) {
            m_options.onDot();
        }
        return;
    }
    if (m_options.onDigit) {
        // toInt() gives 0 for text that is not a number, which would look like the key 0. Callers
        // therefore pass just the dot or a single digit.
        m_options.onDigit(label.toInt());
    }
}

// Filters keyboard input down to what the screen keys offer and hands it to pressed(), so both
// ways behave alike. Other characters are ignored.
void NumbersForm::typed(const QString &character)
{
    if (character == QLatin1String(".")) {
        pressed(character);
        return;
    }
    // The range test is narrower than QChar::isDigit(), which also accepts the digits of other
    // scripts.
    if (character.size() == 1 && character.front() >= QLatin1Char('0')
        && character.front() <= QLatin1Char('9')) {
        pressed(character);
    }
}

void NumbersForm::applySizes()
{
    // The argument of value_or() is worked out even when a font was given, so the standard font is
    // built on every call and used only if the options have none.
    QFont font = m_options.digitFont.value_or([] {
        QFont standard = AppTextStyle::textStyle24();
        standard.setWeight(QFont::Medium);
        return standard;
    }());
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(DesignUnits::wi(keyGap));
    m_grid->setVerticalSpacing(DesignUnits::hi(keyGap));
    for (Key *key : m_keys) {
        // Only the height is fixed; the grid shares out the width of the form. At scale 1 the two
        // gaps of 3 leave 444 of 450, about 148 for each key.
        key->setFixedHeight(DesignUnits::hi(keyHeight));
        key->setLabelLook(font, m_options.digitColor);
    }
    setFixedWidth(DesignUnits::wi(formWidth));
}
