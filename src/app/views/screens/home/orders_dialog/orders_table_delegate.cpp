/*
 * Paints each cell of the orders table by hand and gives its size hint. The model's data picks the
 * form: status boxes come first, then an amount with the riyal sign, and otherwise elided text
 * with an optional online icon. Right-to-left layouts are mirrored here by computing positions
 * from the cell's right edge. The option's state is not read, so selection and hover leave no mark
 * in what is painted.
 */
#include "views/screens/home/orders_dialog/orders_table_delegate.h"

#include "logic/money_format.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/orders_dialog/orders_table_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor nearBlack(0x21, 0x21, 0x21);
const QColor stripe(0xF5, 0xF5, 0xF5);

QFont cellFont()
{
    QFont font = AppTextStyle::createTextStyle(16);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

void OrdersTableDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Font, pen and render hint change below, and the view uses the same painter for further
    // cells; each path must reach the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Rows count from 0, so the second, fourth and so on are striped. The fill takes the whole
    // rectangle, before the inset, so that stripes join across columns.
    if (index.row() % 2 == 1) {
        painter->fillRect(option.rect, stripe);
    }
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    const QRectF cell = QRectF(option.rect).adjusted(DesignUnits::w(8), 0, -DesignUnits::w(8), 0);
    const Qt::Alignment start = Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    QFont font = cellFont();
    painter->setFont(font);
    painter->setPen(nearBlack);
    const QVariant boxes = index.data(OrdersTableModel::StatusBoxesRole);
    const QVariant amount = index.data(OrdersTableModel::AmountRole);
    // Validity is what counts, not content: an empty list still takes this branch and draws no
    // text.
    if (boxes.isValid()) {
        QFont small = AppTextStyle::createTextStyle(13);
        small.setWeight(QFont::Medium);
        painter->setFont(small);
        const QFontMetricsF metrics(small);
        // x is the edge where the next box starts, the right one in right-to-left. At a scale of
        // 1, a text 40 wide makes a box of 60, and the next starts 66 further on.
        double x = rightToLeft ? cell.right() : cell.left();
        const double height = DesignUnits::h(28);
        const double top = cell.center().y() - height / 2;
        for (const QVariant &entry : boxes.toList()) {
            const QVariantMap map = entry.toMap();
            const QString text = map.value(QStringLiteral("text")).toString();
            const double width = metrics.horizontalAdvance(text) + DesignUnits::w(20);
            const QRectF shape(rightToLeft ? x - width : x, top, width, height);
            QPainterPath path;
            path.addRoundedRect(shape, DesignUnits::r(6), DesignUnits::r(6));
            painter->fillPath(path, map.value(QStringLiteral("background")).value<QColor>());
            painter->setPen(map.value(QStringLiteral("color")).value<QColor>());
            painter->drawText(shape, Qt::AlignCenter, text);
            x += (rightToLeft ? -1 : 1) * (width + DesignUnits::w(6));
        }
    } else if (amount.isValid()) {
        const QString text = moneyDecimalPlacesHandler(amount.toDouble());
        const QFontMetricsF metrics(font);
        const double side = DesignUnits::r(16);
        const double width = metrics.horizontalAdvance(text);
        // The sign before the number, in the reading order.
        const double startX = rightToLeft ? cell.right() - side : cell.left();
        AppIcons::riyalIcon().paint(
            *painter, QRectF(startX, cell.center().y() - side / 2, side, side), nearBlack);
        // At a scale of 1 with the right edge at 100 and a text 40 wide, right-to-left puts the
        // sign at 84 to 100 and the number from 40. The extra 1 is slack for rounding.
        const QRectF number(
            rightToLeft ? startX - DesignUnits::w(4) - width : startX + side + DesignUnits::w(4), cell.top(),
            width + 1, cell.height());
        painter->drawText(number, Qt::AlignVCenter | Qt::AlignLeft, text);
    } else {
        QRectF textBox = cell;
        // The icon narrows the text box before the text is elided, so the ellipsis accounts for
        // the space it takes.
        if (index.data(OrdersTableModel::OnlineIconRole).toBool()) {
            const double side = DesignUnits::r(18);
            const QRectF icon(
                rightToLeft ? cell.right() - side : cell.left(), cell.center().y() - side / 2, side, side);
            AppIcons::onlineOrders().paint(*painter, icon);
            if (rightToLeft) {
                textBox.setRight(icon.left() - DesignUnits::w(4));
            } else {
                textBox.setLeft(icon.right() + DesignUnits::w(4));
            }
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->drawText(
            textBox, start, QFontMetricsF(font).elidedText(text, Qt::ElideRight, textBox.width()));
    }
    painter->restore();
}

QSize OrdersTableDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(DesignUnits::wi(100), DesignUnits::hi(53));
}
