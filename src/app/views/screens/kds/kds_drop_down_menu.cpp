/*
 * Shows one list of tappable entries at a time, on a child widget that covers the whole window of
 * its trigger. open() closes the list held in shownMenu, builds a new one and raises it; the
 * constructor makes one button per entry and place() moves their panel below the trigger. A press
 * outside the panel, a tapped entry or the end of the trigger all lead to close(), which hides at
 * once and leaves the deletion to the event loop. An entry's action is queued after that, so it
 * runs with the list already hidden.
 */
#include "views/screens/kds/kds_drop_down_menu.h"

#include "l10n/app_localizations.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QRgb entryBorder = 0xFFF7F7F7;
constexpr QRgb entryText = 0xFF878787;
constexpr double menuWidth = 201;
constexpr double entryHeight = 40;

// Turns null by itself once the deferred deletion of a closed list has run, so nothing has to
// reset it.
QPointer<KdsDropDownMenu> shownMenu;

// One entry: the icon followed by the text, full width, rounded.
class MenuEntryButton final : public QAbstractButton
{
public:
    MenuEntryButton(const KdsDropDownMenu::Entry &entry, QWidget *parent)
        : QAbstractButton(parent)
        , m_entry(entry)
    {
        setObjectName(entry.objectName);
        setCursor(Qt::PointingHandCursor);
        setText(tx(entry.text));
        setFixedHeight(DesignUnits::hi(entryHeight));
    }

    QSize sizeHint() const override { return {DesignUnits::wi(menuWidth), DesignUnits::hi(entryHeight)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-wide pen is centred on its path, so half a pixel of inset keeps the border inside
        // the widget instead of cutting it off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = DesignUnits::r(8);
        const QColor fill = m_entry.color.value_or(Qt::transparent);
        const QColor border = m_entry.color.value_or(QColor::fromRgba(entryBorder));
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, radius, radius);

        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double side = DesignUnits::r(20);
        const double pad = DesignUnits::w(12);
        // The painter does not mirror coordinates, so right-to-left is worked out by hand. With
        // units equal to pixels and a 185-wide button, the icon spans 12 to 32 and the text starts
        // at 42; mirrored, the icon spans 153 to 173 and the text 12 to 143.
        const QRectF iconBox(rtl ? width() - pad - side : pad, (height() - side) / 2, side, side);
        const QColor ink = m_entry.color ? QColor(Qt::white) : QColor::fromRgba(entryText);
        if (m_entry.icon) {
            m_entry.icon->paint(painter, iconBox, ink);
        }
        QFont font = AppTextStyle::textStyle14();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(ink);
        const double textStart = pad + side + DesignUnits::w(10);
        const QRectF textBox = rtl ? QRectF(pad, 0, width() - textStart - pad, height())
                                   : QRectF(textStart, 0, width() - textStart - pad, height());
        painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
    }

    void changeEvent(QEvent *event) override
    {
        // The button stores text that is already translated, so the entry's pair is kept and
        // resolved again here.
        if (event->type() == QEvent::LanguageChange) {
            setText(tx(m_entry.text));
        }
        QAbstractButton::changeEvent(event);
    }

private:
    KdsDropDownMenu::Entry m_entry;
};

} // namespace

KdsDropDownMenu *KdsDropDownMenu::open(QWidget *trigger, QList<Entry> entries)
{
    // The pointer may still name a list that is closing; a second hide() and deleteLater() have no
    // further effect.
    if (shownMenu) {
        shownMenu->close();
    }
    auto *menu = new KdsDropDownMenu(trigger, std::move(entries));
    shownMenu = menu;
    menu->show();
    menu->raise();
    return menu;
}

KdsDropDownMenu *KdsDropDownMenu::current()
{
    return shownMenu.data();
}

// The trigger must not be null: its window becomes the parent, and so the owner, of the list.
KdsDropDownMenu::KdsDropDownMenu(QWidget *trigger, QList<Entry> entries)
    : QWidget(trigger->window())
    , m_trigger(trigger)
{
    setObjectName(QStringLiteral("kdsDropDownMenu"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("kdsDropDownPanel"));
    auto *column = new QVBoxLayout(m_panel);
    const int pad = DesignUnits::ri(8);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(DesignUnits::hi(6));
    for (const Entry &entry : entries) {
        auto *button = new MenuEntryButton(entry, m_panel);
        const std::function<void()> action = entry.action;
        // The action is captured by value because the entries end with the constructor. Its timer
        // is bound to the application, not to this widget, whose deletion would otherwise cancel
        // the call.
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            close();
            // After the tap has been handled, so the list is gone first.
            QTimer::singleShot(0, QCoreApplication::instance(), [action] {
                // An entry without an action just closes the list; calling an empty std::function
                // would throw.
                if (action) {
                    action();
                }
            });
        });
        column->addWidget(button);
    }
    // A plain child does not follow its parent's size, so the window's events are watched to keep
    // the layer covering it.
    window()->installEventFilter(this);
    // A trigger rebuilt or gone (a language switch rebuilds some pages) takes its list along.
    connect(trigger, &QObject::destroyed, this, &KdsDropDownMenu::close);
    place();
}

void KdsDropDownMenu::close()
{
    // Usually reached from the click of a button inside this widget, so deleting at once would
    // destroy the sender while its signal is still being handled.
    hide();
    deleteLater();
}

void KdsDropDownMenu::place()
{
    setGeometry(parentWidget()->rect());
    const int width = DesignUnits::wi(menuWidth);
    m_panel->setFixedWidth(width);
    m_panel->adjustSize();
    QPoint at(0, 0);
    if (m_trigger) {
        const QPoint bottomEnd
            = m_trigger->mapTo(parentWidget(), QPoint(m_trigger->width(), m_trigger->height()));
        const QPoint bottomStart = m_trigger->mapTo(parentWidget(), QPoint(0, m_trigger->height()));
        // The list's end edge on the trigger's, kept inside the window.
        const bool triggerRtl = m_trigger->layoutDirection() == Qt::RightToLeft;
        // A left-to-right trigger spanning 900 to 950 puts a 201-wide list at 749. One spanning
        // 100 to 150 would give -51, which the clamp turns into 0.
        int x = triggerRtl ? bottomStart.x() : bottomEnd.x() - width;
        // The inner max keeps the upper bound from falling below 0 in a window narrower than the
        // list, as std::clamp needs ordered bounds.
        x = std::clamp(x, 0, std::max(0, this->width() - width));
        at = QPoint(x, bottomEnd.y() + DesignUnits::hi(4));
    }
    m_panel->move(at);
}

bool KdsDropDownMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange)) {
        place();
    }
    // The event is only observed; returning true would keep the window from handling its own
    // resize.
    return false;
}

void KdsDropDownMenu::mousePressEvent(QMouseEvent *event)
{
    // Accepting stops the press from travelling on to the window below. Presses on the panel's
    // margins and gaps arrive here too and leave the list open.
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        close();
    }
}

void KdsDropDownMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(m_panel->geometry());
    // Four faint layers, largest first, add up to a soft shadow that is darkest near the panel.
    // The outermost reaches 4 pixels out at the sides, 2 above and 6 below.
    for (int i = 4; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 8));
        painter.drawRoundedRect(
            panel.adjusted(-i, -i + 2, i, i + 2), DesignUnits::r(10) + i, DesignUnits::r(10) + i);
    }
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(panel, DesignUnits::r(10), DesignUnits::r(10));
}
