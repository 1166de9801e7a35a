/*
 * Draws six digit boxes as one row and swings the whole row when a shake is asked for. setDigits()
 * hands digits and flags to the boxes; shake() runs an animation from 0 to 1 whose value lands in
 * m_progress, and paintEvent() turns it into a sideways shift and a tilt. Between shakes
 * m_progress is 0 and the row stands still.
 */
#include "views/screens/login/password_boxes_row.h"

#include "logic/named_periods.h"
#include "views/constants/design_units.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {
constexpr double boxSide = 58;
constexpr double boxGap = 12;
// Room on each side for the shake.
constexpr double shakeRoom = 16;
constexpr double shakeDistance = 12;
constexpr double shakeTurnDegrees = 5;
constexpr double shakesPerSecond = 5;
} // namespace

PasswordBoxesRow::PasswordBoxesRow(QWidget *parent)
    : QWidget(parent)
    , m_shake(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("passwordBoxes"));
    setLayoutDirection(Qt::LeftToRight);
    for (int index = 0; index < boxCount; ++index) {
        m_boxes.append(PasswordBox {});
    }
    m_shake->setStartValue(0.0);
    m_shake->setEndValue(1.0);
    connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
    connect(m_shake, &QVariantAnimation::finished, this, [this] {
        // Back to exactly 0, so the row rests upright even when the period does not end on a zero
        // of the sine.
        m_progress = 0;
        update();
    });
    applySizes();
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] { applySizes(); });
}

PasswordBoxesRow::~PasswordBoxesRow() = default;

std::chrono::milliseconds PasswordBoxesRow::shakePeriod()
{
    return NamedPeriods::get(QStringLiteral("passwordShake"), 500ms);
}

void PasswordBoxesRow::setDigits(const QList<int> &digits, bool hide, bool showError)
{
    for (int index = 0; index < boxCount; ++index) {
        PasswordBox &box = m_boxes[index];
        // Positions past the end of the list are emptied, and digits beyond the sixth are ignored:
        // {4, 7} fills boxes 0 and 1 and clears 2 to 5.
        box.digit = index < digits.size() ? std::optional<int>(digits[index]) : std::nullopt;
        box.hide = hide;
        box.showError = showError;
    }
    update();
}

QStringList PasswordBoxesRow::shownTexts() const
{
    QStringList texts;
    for (const PasswordBox &box : m_boxes) {
        texts.append(box.shownText());
    }
    return texts;
}

bool PasswordBoxesRow::showsError() const
{
    return m_boxes.first().showError;
}

void PasswordBoxesRow::shake()
{
    ++m_shakeCount;
    // start() does nothing on a running animation, so a second request within the period must stop
    // it first to begin again.
    m_shake->stop();
    m_shake->setDuration(int(shakePeriod().count()));
    m_shake->start();
}

bool PasswordBoxesRow::isShaking() const
{
    return m_shake->state() == QAbstractAnimation::Running;
}

QSize PasswordBoxesRow::sizeHint() const
{
    const double side = DesignUnits::r(boxSide);
    const double width
        = boxCount * side + (boxCount - 1) * DesignUnits::w(boxGap) + 2 * DesignUnits::w(shakeRoom);
    return QSize(int(std::ceil(width)), int(std::ceil(side + 2 * DesignUnits::r(shakeRoom))));
}

void PasswordBoxesRow::applySizes()
{
    setFixedSize(sizeHint());
    update();
}

void PasswordBoxesRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = DesignUnits::r(boxSide);
    const double gap = DesignUnits::w(boxGap);
    const double rowWidth = boxCount * side + (boxCount - 1) * gap;
    const double left = (width() - rowWidth) / 2;
    const double top = (height() - side) / 2;

    // Elapsed seconds of the shake; the swing is a sine of 5 Hz.
    const double seconds = m_progress * double(shakePeriod().count()) / 1000.0;
    // With a 500 ms period, progress 0.1 is 0.05 s, where the sine is 1: 12 units right and 5
    // degrees clockwise. Progress 1 is 2.5 swings, where the sine is back at 0.
    const double swing = m_progress > 0 ? std::sin(2 * std::numbers::pi * shakesPerSecond * seconds) : 0.0;
    // Moves the origin to the middle, turns, and moves it back, so the row tilts about its centre
    // rather than its top left corner.
    painter.translate(width() / 2.0 + swing * DesignUnits::w(shakeDistance), height() / 2.0);
    painter.rotate(swing * shakeTurnDegrees);
    painter.translate(-width() / 2.0, -height() / 2.0);
    for (int index = 0; index < boxCount; ++index) {
        m_boxes[index].paint(painter, QRectF(left + index * (side + gap), top, side, side));
    }
}
