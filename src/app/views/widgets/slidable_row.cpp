/*
 * Slides a content widget sideways over a strip of action buttons, by drag or by animation. An
 * event filter on the content and its child widgets follows the mouse, and both drags and
 * animation steps go through setSlideOffset(), which limits the offset, makes the buttons when
 * first needed and places both layers. Releasing a drag hands over to open() or close(), which
 * animate the rest of the way. The strip is hidden again once the row is closed.
 */
#include "views/widgets/slidable_row.h"

#include "logic/named_periods.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/design_units.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QToolButton>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
// How far a press must move sideways before it is a drag and not a tap.
constexpr int dragThreshold = 10;
} // namespace

SlidableRow::SlidableRow(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_strip(new QWidget(this))
    , m_animation(new QPropertyAnimation(this, "slideOffset", this))
{
    setObjectName(QStringLiteral("slidableRow"));
    m_strip->setObjectName(QStringLiteral("slidableActions"));
    auto *row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_strip->hide();
    m_content->setParent(this);
    // The content lies above the strip and covers it until it moves aside.
    m_content->raise();
    watch(m_content);
    // Runs when an animation reaches its end, not when it is stopped midway, so the paths that
    // close without a full animation hide the strip themselves.
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        if (m_offset == 0) {
            m_strip->hide();
        }
    });
}

// A mouse event goes first to the innermost widget under the pointer, so the filter has to sit on
// the whole widget tree and not just on the content. Widgets added later are picked up through
// ChildAdded.
void SlidableRow::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType()) {
            watch(child);
        }
    }
}

void SlidableRow::setActions(QList<Action> actions, double actionWidth)
{
    m_actionWidth = actionWidth;
    qDeleteAll(m_buttons);
    // An empty button list is what tells ensureButtons() to build buttons for the new actions.
    m_buttons.clear();
    m_actions = std::move(actions);
    if (m_actions.isEmpty()) {
        snapClosed();
    }
    layoutChildren();
}

QStringList SlidableRow::actionNames() const
{
    QStringList names;
    for (const Action &action : m_actions) {
        names.append(action.objectName);
    }
    return names;
}

void SlidableRow::ensureButtons()
{
    if (!m_buttons.isEmpty() || m_actions.isEmpty()) {
        return;
    }
    auto *row = static_cast<QHBoxLayout *>(m_strip->layout());
    for (int i = 0; i < m_actions.size(); ++i) {
        const Action &action = m_actions.at(i);
        auto *button = new QToolButton(m_strip);
        button->setObjectName(action.objectName);
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: none; border-radius: 8px; }")
                .arg(action.color.name()));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        if (action.icon) {
            const int side = DesignUnits::ri(24);
            button->setIcon(QIcon(action.icon->pixmap(QSize(side, side), QColor(Qt::white))));
            button->setIconSize(QSize(side, side));
        }
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (i >= m_actions.size()) {
                return;
            }
            // The row closes before the action runs (the action may redraw
            // or remove it).
            const std::function<void()> run = m_actions.at(i).onPressed;
            // The function was copied out of the list beforehand, so replacing the actions while
            // it runs does not destroy it.
            snapClosed();
            if (run) {
                run();
            }
        });
        m_buttons.append(button);
        row->addWidget(button);
    }
}

int SlidableRow::openWidth() const
{
    if (m_actions.isEmpty()) {
        return 0;
    }
    // Two actions of 69 units give 2 * 69 + 8 = 146 units; the last 8 stay free between the strip
    // and the content.
    return DesignUnits::wi(m_actionWidth * double(m_actions.size()) + 8);
}

void SlidableRow::open()
{
    if (!canSlide()) {
        return;
    }
    // Set when the movement starts, so isOpen() is already true while the row is still sliding.
    m_open = true;
    animateTo(openWidth());
}

void SlidableRow::close()
{
    m_open = false;
    animateTo(0);
}

void SlidableRow::snapClosed()
{
    // A running animation would write its next value over the 0 set below.
    m_animation->stop();
    m_open = false;
    setSlideOffset(0);
    m_strip->hide();
}

void SlidableRow::animateTo(double offset)
{
    m_animation->stop();
    const auto duration = NamedPeriods::get(QStringLiteral("slidableRow.slide"), 200ms);
    // With no duration, or when already at the target, the offset is set directly; no animation
    // then finishes, so the strip is hidden here.
    if (duration.count() <= 0 || offset == m_offset) {
        setSlideOffset(offset);
        if (offset == 0) {
            m_strip->hide();
        }
        return;
    }
    m_animation->setDuration(int(duration.count()));
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(offset);
    m_animation->start();
}

void SlidableRow::setSlideOffset(double offset)
{
    // Keeps a drag from pulling the content past either end. Without actions the open width is 0,
    // so the offset stays 0.
    m_offset = std::clamp(offset, 0.0, double(openWidth()));
    if (m_offset > 0) {
        ensureButtons();
        m_strip->show();
    }
    layoutChildren();
}

void SlidableRow::layoutChildren()
{
    const int width = openWidth();
    const int shift = int(std::lround(m_offset));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The actions sit on the start side; the content moves towards the end.
    const int buttons = std::max(0, width - DesignUnits::wi(8));
    m_strip->setGeometry(rtl ? this->width() - buttons : 0, 0, buttons, height());
    // At scale 1 with two actions, a fully open row has a strip 138 wide and content moved by 146.
    // From right to left the strip starts at the row's width less 138 and the content at -146.
    m_content->setGeometry(rtl ? -shift : shift, 0, this->width(), height());
}

QSize SlidableRow::sizeHint() const
{
    return m_content->sizeHint();
}

QSize SlidableRow::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

void SlidableRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

bool SlidableRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        layoutChildren();
    }
    return QWidget::event(event);
}

// A press is noted but passed on, so that a tap still works. Moves and the release are swallowed
// only once the press has become a drag.
bool SlidableRow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        auto *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType()) {
            watch(child);
        }
        break;
    }
    case QEvent::LayoutRequest:
        if (watched == m_content) {
            updateGeometry();
        }
        break;
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Buttons inside the content keep their presses.
        if (mouse->button() != Qt::LeftButton || qobject_cast<QAbstractButton *>(watched)) {
            break;
        }
        m_pressed = true;
        m_dragging = false;
        m_pressPos = mouse->globalPosition().toPoint();
        // The drag is measured from the offset at the press, so it can also start on an open or
        // half-open row: pressed at 146 and moved back by 40, the offset is 106.
        m_pressOffset = m_offset;
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed || !canSlide()) {
            break;
        }
        auto *mouse = static_cast<QMouseEvent *>(event);
        int dx = mouse->globalPosition().toPoint().x() - m_pressPos.x();
        if (layoutDirection() == Qt::RightToLeft) {
            // Mirrored so that a positive distance means opening in both directions of reading.
            dx = -dx;
        }
        // Once started, the drag goes on even if the pointer returns to within the threshold. The
        // animation stops so that it does not compete with the pointer for the offset.
        if (!m_dragging && std::abs(dx) >= dragThreshold) {
            m_dragging = true;
            m_animation->stop();
        }
        if (m_dragging) {
            setSlideOffset(m_pressOffset + dx);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool wasDragging = m_dragging;
        m_pressed = false;
        m_dragging = false;
        if (wasDragging) {
            // The halfway point decides: with an open width of 146, a release at 73 opens the row
            // and one at 72 closes it.
            if (m_offset >= openWidth() / 2.0) {
                open();
            } else {
                close();
            }
            // The content does not get this release, so a drag does not end as a tap on it.
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
