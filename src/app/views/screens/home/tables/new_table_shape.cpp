/*
 * Draws one table tile and reports clicks on it and on its buttons through callbacks. setShape()
 * brings the table's state and tick() the time; each repaints only if something shown has changed.
 * The drawn side, m_side, links the rest: selection sets or animates it, and tileRect() derives
 * from it the square used for painting, for placing the buttons and for testing clicks. The three
 * buttons are created together on first need, so a null m_addOrder means that none of them exists.
 */
#include "views/screens/home/tables/new_table_shape.h"

#include "l10n/app_localizations.h"
#include "l10n/texts/tables_texts.h"
#include "logic/named_periods.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/text_fit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
using namespace std::chrono_literals;

// Lengths in design units; the two sides are scaled by DesignUnits::r() in selectedSize() and
// normalSize().
constexpr double selectedSide = 154;
constexpr double normalSide = 84;
constexpr double pictureInset = 5;
constexpr double buttonWidth = 108;
constexpr double buttonHeight = 35;
constexpr double buttonGap = 4;
constexpr double labelScaleWhenSelected = 1.8;
const QColor selectedBorder(0x37, 0x38, 0x73);
const QColor controlAmber(0xFF, 0xC1, 0x07);
const QColor captionBox(0xFF, 0xFF, 0xFF, 0xE6);
const QColor timerRed(0xD3, 0x2F, 0x2F);

// 200 ms unless the named period says otherwise. Zero or less makes setShape() change the size at
// once.
std::chrono::milliseconds animationLength()
{
    return NamedPeriods::get(QStringLiteral("tablesDialog.tileAnimation"), 200ms);
}

// Unpaid tables and those of another station share the red picture; the "Booked" caption tells
// them apart.
const AppImageIcon &pictureOf(TableStatus status)
{
    switch (status) {
    case TableStatus::free: return AppImages::tableGreen();
    case TableStatus::occupiedAndPaid: return AppImages::tableYellow();
    case TableStatus::occupiedAndNotPaid:
    case TableStatus::occupiedByDifferentUser: break;
    }
    return AppImages::tableRed();
}

// A small light caption box centred on `centre`.
void drawCaption(QPainter &painter, const QPointF &centre, const QString &text, const QColor &colour)
{
    // The box is sized from the measured text plus fixed padding, so a text 40 wide gets a box 50
    // wide at a scale of one.
    QFont font = AppTextStyle::createTextStyle(11);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text) + DesignUnits::w(10);
    const double h = metrics.height() + DesignUnits::h(2);
    const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
    QPainterPath path;
    path.addRoundedRect(box, DesignUnits::r(6), DesignUnits::r(6));
    painter.fillPath(path, captionBox);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
}
} // namespace

double NewTableShape::selectedSize()
{
    return DesignUnits::r(selectedSide);
}

double NewTableShape::normalSize()
{
    return DesignUnits::r(normalSide);
}

NewTableShape::NewTableShape(QWidget *parent)
    : QWidget(parent)
    , m_side(normalSize())
{
    setCursor(Qt::PointingHandCursor);
    // The side is stored in scaled pixels, so it must be worked out again before the buttons are
    // placed by it.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        m_side = targetSide();
        placeButtons();
        update();
    });
}

void NewTableShape::setTableKey(const QString &key)
{
    if (key == m_key) {
        return;
    }
    m_key = key;
    setObjectName(QStringLiteral("table_") + key);
    nameButtons();
}

void NewTableShape::nameButtons()
{
    // Called both when the key changes and when the buttons are made, so the names come out right
    // in either order.
    if (m_addOrder) {
        m_addOrder->setObjectName(QStringLiteral("tableAddOrder_") + m_key);
        m_moveOrder->setObjectName(QStringLiteral("tableMoveOrder_") + m_key);
        m_closeTable->setObjectName(QStringLiteral("tableClose_") + m_key);
    }
}

double NewTableShape::targetSide() const
{
    return m_shape.isSelected ? selectedSize() : normalSize();
}

void NewTableShape::setShape(const Shape &shape)
{
    // Both comparisons need the old shape, so they are taken before m_shape is overwritten below.
    const bool selectionChanged = shape.isSelected != m_shape.isSelected;
    const bool occupationChanged = shape.occupiedAt != m_shape.occupiedAt;
    const bool same = !selectionChanged && !occupationChanged && shape.status == m_shape.status
        && shape.label == m_shape.label && shape.showAddOrder == m_shape.showAddOrder
        && shape.showMoveOrder == m_shape.showMoveOrder && shape.showCloseTable == m_shape.showCloseTable;
    if (same) {
        return;
    }
    m_shape = shape;
    if (occupationChanged) {
        // Shown again from the next tick of the map's timer.
        m_elapsed.reset();
    }
    if (selectionChanged) {
        const auto length = animationLength();
        // A hidden tile takes its final size directly. A running animation is stopped first, or
        // its next step would overwrite that size.
        if (!isVisible() || length <= 0ms) {
            if (m_animation) {
                m_animation->stop();
            }
            m_side = targetSide();
        } else {
            if (!m_animation) {
                m_animation = new QVariantAnimation(this);
                m_animation->setEasingCurve(QEasingCurve::InOutCubic);
                // Each step moves the buttons too, because their place is derived from the tile's
                // current square.
                connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                    m_side = value.toDouble();
                    placeButtons();
                    update();
                });
            }
            m_animation->stop();
            m_animation->setDuration(int(length.count()));
            // Starts from the side drawn now, not from a fixed end. A tile deselected while it has
            // grown from 84 to 120 shrinks from 120 back to 84 without a jump.
            m_animation->setStartValue(m_side);
            m_animation->setEndValue(targetSide());
            m_animation->start();
        }
    }
    updateButtons();
    update();
}

// Called for each timer tick, but repaints only when the formatted text differs. A table that is
// no longer occupied gives an empty value, which removes the caption.
void NewTableShape::tick(const QDateTime &now)
{
    std::optional<QString> text;
    if (m_shape.occupiedAt) {
        text = tableTimerText(std::chrono::milliseconds(m_shape.occupiedAt->msecsTo(now)));
    }
    if (text != m_elapsed) {
        m_elapsed = text;
        update();
    }
}

QString NewTableShape::elapsedText() const
{
    return m_shape.occupiedAt ? m_elapsed.value_or(QString()) : QString();
}

// Takes a pointer to a member of Callbacks and looks the function up at the click. Callbacks set
// after the button was made therefore work, and an unset one is ignored.
QPushButton *NewTableShape::controlButton(std::function<void()> Callbacks::*action)
{
    auto *button = new QPushButton(this);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #212121; border: none; "
                                         "border-radius: %2px; }")
                              .arg(controlAmber.name())
                              .arg(DesignUnits::ri(8)));
    connect(button, &QPushButton::clicked, this, [this, action] {
        if (const auto &callback = m_callbacks.*action) {
            callback();
        }
    });
    // Hidden explicitly, so that showing the tile doesn't show the button with it; updateButtons()
    // decides.
    button->hide();
    return button;
}

void NewTableShape::updateButtons()
{
    // Once made, the buttons are kept and only hidden, so a shape that needs none must still pass
    // through here to hide them.
    const bool any = m_shape.showAddOrder || m_shape.showMoveOrder || m_shape.showCloseTable;
    if (!any && !m_addOrder) {
        return;
    }
    if (!m_addOrder) {
        // Made on first need: most tiles never show them.
        m_addOrder = controlButton(&Callbacks::onAddOrder);
        m_moveOrder = controlButton(&Callbacks::onMoveOrders);
        m_closeTable = controlButton(&Callbacks::onCloseTable);
        nameButtons();
        m_addOrder->setText(tx(Texts::Tables::addOrder));
        m_moveOrder->setText(tx(Texts::Tables::moveOrder));
        m_closeTable->setText(tx(Texts::Tables::closeTable));
    }
    // Visibility is set before placing, because placeButtons() stacks only the buttons that are to
    // be shown.
    m_addOrder->setVisible(m_shape.showAddOrder);
    m_moveOrder->setVisible(m_shape.showMoveOrder);
    m_closeTable->setVisible(m_shape.showCloseTable);
    placeButtons();
}

void NewTableShape::placeButtons()
{
    if (!m_addOrder) {
        return;
    }
    QList<QPushButton *> shown;
    for (QPushButton *button : {m_addOrder, m_moveOrder, m_closeTable}) {
        // isVisibleTo() asks whether the button would show together with the tile, so the layout
        // is also right while the tile itself is still hidden.
        if (button->isVisibleTo(this)) {
            shown.append(button);
        }
    }
    const QSize size(DesignUnits::wi(buttonWidth), DesignUnits::hi(buttonHeight));
    const int gap = DesignUnits::hi(buttonGap);
    // Height of the centred stack. At a scale of one, two buttons take 2 * 35 + 4 = 74, so the
    // first starts 37 above the tile's centre and the second 2 below it. With no button the gap
    // count is held at zero.
    const int total = int(shown.size()) * size.height() + std::max<int>(0, int(shown.size()) - 1) * gap;
    const QRectF tile = tileRect();
    int y = int(tile.center().y() - total / 2.0);
    QFont font = AppTextStyle::createTextStyle(13);
    font.setWeight(QFont::Medium);
    for (QPushButton *button : shown) {
        button->setFont(font);
        button->setGeometry(int(tile.center().x() - size.width() / 2.0), y, size.width(), size.height());
        y += size.height() + gap;
    }
}

// A square of the current side in the middle of the cell, which may be larger than the tile.
QRectF NewTableShape::tileRect() const
{
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - m_side / 2, centre.y() - m_side / 2, m_side, m_side);
}

void NewTableShape::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void NewTableShape::changeEvent(QEvent *event)
{
    // The buttons hold their translated texts, so these have to be set again; before the buttons
    // exist there is nothing to renew.
    if (event->type() == QEvent::LanguageChange && m_addOrder) {
        m_addOrder->setText(tx(Texts::Tables::addOrder));
        m_moveOrder->setText(tx(Texts::Tables::moveOrder));
        m_closeTable->setText(tx(Texts::Tables::closeTable));
        update();
    }
    QWidget::changeEvent(event);
}

void NewTableShape::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks in the free margin of the cell around the drawn tile don't select the table.
    if (event->button() == Qt::LeftButton && tileRect().contains(event->position()) && m_callbacks.onSelect) {
        m_callbacks.onSelect();
    }
    QWidget::mouseReleaseEvent(event);
}

void NewTableShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = tileRect();
    const bool selected = m_shape.isSelected;
    QRectF picture = tile;
    if (selected) {
        QPainterPath border;
        border.addRoundedRect(tile.adjusted(1, 1, -1, -1), DesignUnits::r(14), DesignUnits::r(14));
        painter.setPen(QPen(selectedBorder, DesignUnits::r(2.5)));
        painter.drawPath(border);
        // The picture moves inward to leave room for the border: at a scale of one, a side of 154
        // leaves a picture of 144.
        const double inset = DesignUnits::r(pictureInset);
        picture = tile.adjusted(inset, inset, -inset, -inset);
    }
    pictureOf(m_shape.status).paint(painter, picture, std::nullopt, Qt::IgnoreAspectRatio);

    const bool hasButtons = m_addOrder
        && (m_addOrder->isVisibleTo(this) || m_moveOrder->isVisibleTo(this)
            || m_closeTable->isVisibleTo(this));
    if (!m_shape.label.isEmpty()) {
        const double scale = selected ? labelScaleWhenSelected : 1.0;
        QFont font = AppTextStyle::createTextStyle(18 * scale);
        font.setWeight(QFont::Bold);
        // The number may take up half the tile's width; the font is fitted to that at the current
        // side, so it follows the animation.
        font = shrinkFontToFit(font, m_shape.label, tile.width() / 2);
        painter.setFont(font);
        painter.setPen(AppColors::white());
        QRectF labelBox = tile;
        if (hasButtons) {
            // Above the buttons, which take the middle.
            labelBox.setBottom(tile.top() + tile.height() * 0.36);
            // With buttons shown and a side of 154, the label box runs from 14 to about 55 below
            // the tile's top.
            labelBox.setTop(tile.top() + DesignUnits::h(14));
        }
        painter.drawText(labelBox, Qt::AlignCenter, m_shape.label);
    }
    // The occupation time alone isn't enough: after it changes, the text is empty until the next
    // tick.
    if (m_shape.occupiedAt && m_elapsed) {
        drawCaption(
            painter, QPointF(tile.center().x(), tile.bottom() - DesignUnits::h(12)), *m_elapsed, timerRed);
    }
    if (isBookedShown()) {
        // The tag rides with the tile's growth: at the very top when chosen.
        const double progress = (m_side - normalSize()) / std::max(1.0, selectedSize() - normalSize());
        // At a scale of one the tag's centre lies 22 below the top at side 84, 17 at 119 and 12 at
        // 154. The divisor is at least one and the progress is clamped, so equal sizes or a side
        // outside the range can't throw the tag off.
        const double offset
            = DesignUnits::h(12) + (1.0 - std::clamp(progress, 0.0, 1.0)) * DesignUnits::h(10);
        drawCaption(
            painter, QPointF(tile.center().x(), tile.top() + offset), tx(Texts::Tables::booked), timerRed);
    }
}
