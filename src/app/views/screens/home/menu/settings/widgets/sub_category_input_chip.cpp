/*
 * Draws a chip by hand: a rounded box, a check mark when selected, and the name cut to the room
 * left. A tap only runs the callback and does not flip m_selected; PrinterClassificationForm shows
 * the new state by building new chips. sizeHint and paintEvent both reserve room for the mark and
 * the side padding, so their widths have to be changed together.
 */
#include "views/screens/home/menu/settings/widgets/sub_category_input_chip.h"

#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_image_icon.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"

#include <QFontMetrics>
#include <QPainter>

SubCategoryInputChip::SubCategoryInputChip(
    std::function<void()> onPressed, const QString &name, bool selected, bool enabled, QWidget *parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
    , m_selected(selected)
{
    setText(name);
    // Qt's own enabled state is used here, so a disabled chip emits no click and the handler needs
    // no check.
    setEnabled(enabled);
    setCheckable(false);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFont(AppTextStyle::textStyle14());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed) {
            auto callback = m_onPressed;
            callback();
        }
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SubCategoryInputChip::setFixedDesignSize(double width, double height)
{
    // The unscaled size is kept so that sizeHint can scale it by the current units. The fixed size
    // set below is scaled only at the time of this call.
    m_designSize = QSizeF(width, height);
    setFixedSize(DesignUnits::wi(width), DesignUnits::hi(height));
}

QSize SubCategoryInputChip::sizeHint() const
{
    if (m_designSize) {
        return {DesignUnits::wi(m_designSize->width()), DesignUnits::hi(m_designSize->height())};
    }
    const QFontMetrics metrics(font());
    const int check = m_selected ? DesignUnits::ri(16) + DesignUnits::wi(6) : 0;
    // With units at 1:1, a name 50 wide gives 78, or 100 when selected, as the mark adds 16 + 6.
    // Painting takes 1 for the border inset and 20 for padding, plus the same 22 for the mark,
    // which leaves 57 for the name either way, so it is not cut.
    return {metrics.horizontalAdvance(text()) + check + DesignUnits::wi(28), DesignUnits::hi(36)};
}

void SubCategoryInputChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the middle of the 1-pixel border on pixel centres and keeps its
    // outer edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = DesignUnits::r(8);
    QColor fill = m_selected ? AppColors::brand() : QColor(0xFFF1F1F1);
    if (m_selected) {
        // Only the fill is made faint; the border, mark and text keep the full brand colour.
        fill.setAlphaF(0.10);
    }
    const QColor border = m_selected ? AppColors::brand() : QColor(0xFFBDBDBD);
    const QColor ink = m_selected ? AppColors::brand() : QColor(0xFF757575);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    QRectF content = box.adjusted(DesignUnits::w(10), 0, -DesignUnits::w(10), 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_selected) {
        const double side = DesignUnits::r(16);
        // The mark takes the start side, which is the right in a right-to-left layout. The content
        // is then shortened on that same side, so the name is centred in the rest and does not run
        // under the mark.
        const QRectF mark(
            rtl ? content.right() - side : content.left(), content.center().y() - side / 2, side, side);
        AppIcons::check().paint(painter, mark, AppColors::brand());
        if (rtl) {
            content.setRight(mark.left() - DesignUnits::w(6));
        } else {
            content.setLeft(mark.right() + DesignUnits::w(6));
        }
    }
    painter.setPen(ink);
    painter.setFont(font());
    // Cutting the name matters when setFixedDesignSize has made the chip narrower than its text
    // needs.
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetrics(font()).elidedText(text(), Qt::ElideRight, int(content.width())));
}
