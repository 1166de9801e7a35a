/*
 * Draws the two layout buttons and turns a tap into a program-wide layout change. A click goes
 * first to the shared style notifier and then to `saveTheMenuMoodLogic`; the notifier's `changed`
 * signal comes back and repaints both segments. The segments hold only their index and read the
 * current style while painting, so a change made elsewhere shows here too.
 */
#include "views/screens/home/menu/home_menu_toggle.h"

#include "views/constants/app_icons.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QRgb selectedFill = 0xFF252B5C;
constexpr double segmentWidth = 44;
constexpr double segmentHeight = 36;
constexpr double iconSide = 20;

class Segment : public QAbstractButton
{
public:
    Segment(int index, QWidget *parent)
        : QAbstractButton(parent)
        , m_index(index)
    {
        setObjectName(QStringLiteral("menuStyleToggle_%1").arg(index));
        setCursor(Qt::PointingHandCursor);
    }

    // Compares the notifier's value with the segment's index, so the index has to match the enum's
    // number: 0 for `menu`, 1 for `categoryList`.
    bool isSelected() const { return int(homeMenuViewStyleNotifier().value()) == m_index; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor dark = QColor::fromRgba(selectedFill);
        const bool selected = isSelected();
        // Half a pixel off each side keeps the one-wide outline, which is centred on its path,
        // inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, DesignUnits::r(6), DesignUnits::r(6));
        painter.fillPath(path, selected ? dark : QColor(Qt::white));
        painter.setPen(QPen(dark, 1));
        painter.drawPath(path);
        const QColor ink = selected ? QColor(Qt::white) : dark;
        const double side = DesignUnits::r(iconSide);
        const QRectF icon(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        if (m_index == 0) {
            AppIcons::kdsCategories().paint(painter, icon, ink);
            return;
        }
        // A bulleted list: three dots, three lines.
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        for (int line = 0; line < 3; ++line) {
            // The rows sit at 0.2, 0.5 and 0.8 of the icon's height; dot and line are both centred
            // on y.
            const double y = icon.top() + side * (0.2 + 0.3 * line);
            painter.drawEllipse(QPointF(icon.left() + side * 0.12, y), side * 0.09, side * 0.09);
            painter.drawRoundedRect(
                QRectF(icon.left() + side * 0.32, y - side * 0.06, side * 0.68, side * 0.12), 1, 1);
        }
    }

private:
    int m_index;
};
} // namespace

HomeMenuToggle::HomeMenuToggle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("homeMenuToggle"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        m_segments[i] = new Segment(i, this);
        row->addWidget(m_segments[i]);
        connect(m_segments[i], &QAbstractButton::clicked, this, [i] {
            const HomeMenuViewStyle style = HomeMenuViewStyleNotifier::fromIndex(i);
            // Set before it is stored: the screen switches without waiting for the storing. A tap
            // on the filled segment runs both steps again.
            homeMenuViewStyleNotifier().setValue(style);
            saveTheMenuMoodLogic(style);
        });
    }
    connect(&homeMenuViewStyleNotifier(), &HomeMenuViewStyleNotifier::changed, this, [this] {
        m_segments[0]->update();
        m_segments[1]->update();
    });
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &HomeMenuToggle::applySizes);
    applySizes();
}

QAbstractButton *HomeMenuToggle::segment(int index) const
{
    // Index 0 gives the first segment and any other number the second, so the array is not read
    // out of bounds.
    return m_segments[index == 0 ? 0 : 1];
}

void HomeMenuToggle::applySizes()
{
    for (auto *segment : m_segments) {
        segment->setFixedSize(DesignUnits::wi(segmentWidth), DesignUnits::hi(segmentHeight));
    }
    updateGeometry();
}

QSize HomeMenuToggle::sizeHint() const
{
    // Equals the two fixed segments side by side, as the row has neither margins nor spacing.
    return QSize(2 * DesignUnits::wi(segmentWidth), DesignUnits::hi(segmentHeight));
}
