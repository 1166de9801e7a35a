/*
 * Keeps the typed weight as a list of single digits and turns it into a number only when it is
 * reported. A key press edits m_digits, then redraw() shows the joined digits with the unit and
 * notify() hands the parsed value to the callback. The starting weight is shown without calling
 * the callback. Sizes follow DesignUnits, and each resize ends in redraw() because the display
 * font is fitted to the box width.
 */
#include "views/screens/home/menu/weight_input_box.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/ordering_texts.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/widgets/numbers_form/numbers_form.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr double boxWidth = 376;
constexpr double headingHeight = 70;
constexpr double displayHeight = 80;
} // namespace

WeightInputBox::WeightInputBox(
    std::optional<qint64> initialWeight, std::function<void(std::optional<qint64>)> onChange, QWidget *parent)
    : QWidget(parent)
    , m_onChange(std::move(onChange))
    , m_heading(new QLabel(this))
    , m_display(new QLabel(this))
{
    setObjectName(QStringLiteral("weightInputBox"));
    m_display->setObjectName(QStringLiteral("weightDisplay"));
    // One entry per digit lets onDelete() drop just the last one: 250 is stored as "2", "5", "0",
    // and one delete leaves 25.
    if (initialWeight) {
        for (const QChar digit : QString::number(*initialWeight)) {
            m_digits << QString(digit);
        }
    }
    NumbersForm::Options options;
    options.onDigit = [this](int digit) { onInputClick(digit); };
    options.onDelete = [this] { onDelete(); };
    // "." and Enter stay unbound: a weight is whole grams.
    m_keypad = new NumbersForm(options, this);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_display->setAlignment(Qt::AlignCenter);
    m_display->setStyleSheet(QStringLiteral("background: white; color: #373873;"));
    auto *shadow = new QGraphicsDropShadowEffect(m_display);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 40));
    m_display->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_heading);
    column->addWidget(m_display);
    column->addStretch();
    column->addWidget(m_keypad);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &WeightInputBox::applySizes);
    // Needs the keypad to exist already, because its width is set here along with the labels'
    // heights.
    applySizes();
    redraw();
}

void WeightInputBox::onInputClick(int digit)
{
    // A lone zero is replaced, not extended: "0" followed by 5 gives "5" rather than "05", and
    // further zeros leave a single "0".
    if (m_digits.size() == 1 && m_digits.first() == QLatin1String("0")) {
        m_digits.clear();
    }
    m_digits << QString::number(digit);
    redraw();
    notify();
}

void WeightInputBox::onDelete()
{
    // With nothing to remove the value is unchanged, so the callback is not called.
    if (m_digits.isEmpty()) {
        return;
    }
    m_digits.removeLast();
    redraw();
    notify();
}

void WeightInputBox::notify()
{
    bool ok = false;
    // Parsing fails for an empty string and for anything above 9223372036854775807. The callback
    // then gets no value, although the digits stay on the display.
    const qint64 value = grams().toLongLong(&ok);
    m_onChange(ok ? std::optional<qint64>(value) : std::nullopt);
}

void WeightInputBox::redraw()
{
    m_heading->setText(tx(Texts::Ordering::enterProductWeight));
    const QString text
        = m_digits.isEmpty() ? QString() : grams() + QStringLiteral(" ") + tx(Texts::Ordering::gram);
    // Shrunk to fit the field.
    QFont font = AppTextStyle::createTextStyle(36);
    font.setBold(true);
    const int room = DesignUnits::wi(boxWidth) - DesignUnits::wi(24);
    // Steps down one point at a time from the full size, and stops near 8 points even if a very
    // long number is still too wide.
    while (font.pointSizeF() > 8 && QFontMetrics(font).horizontalAdvance(text) > room) {
        font.setPointSizeF(font.pointSizeF() - 1);
    }
    m_display->setFont(font);
    m_display->setText(text);
}

void WeightInputBox::applySizes()
{
    m_heading->setFixedHeight(DesignUnits::hi(headingHeight));
    QFont heading = AppTextStyle::createTextStyle(20);
    heading.setWeight(QFont::DemiBold);
    m_heading->setFont(heading);
    m_display->setFixedHeight(DesignUnits::hi(displayHeight));
    // The keypad is as wide as the box.
    m_keypad->setFixedWidth(DesignUnits::wi(boxWidth));
    setFixedWidth(DesignUnits::wi(boxWidth));
    redraw();
}

void WeightInputBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        redraw();
    }
    QWidget::changeEvent(event);
}

void WeightInputBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The heading label is transparent, so this band is what shows behind its white text; its
    // height must follow the label's.
    const QRectF band(0, 0, width(), m_heading->height());
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, QColor(0x37, 0x38, 0x73));
    gradient.setColorAt(1, QColor(0x1B, 0x1F, 0x3B));
    painter.fillRect(band, gradient);
    painter.save();
    painter.setOpacity(0.2);
    const double side = band.height() * 0.9;
    // The origin moves to the icon's centre first, so the rotation turns the icon in place. For a
    // band 70 high the side is 63, and the centre lies 63 left of the band's right edge.
    painter.translate(band.right() - side, band.center().y());
    painter.rotate(-15);
    AppImages::scale().paint(painter, QRectF(-side / 2, -side / 2, side, side), QColor(Qt::white));
    painter.restore();
}
