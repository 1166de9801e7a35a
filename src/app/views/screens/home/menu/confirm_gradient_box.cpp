/*
 * Paints the rounded gradient ground of the confirm dialogs and assembles the frame they share.
 * fillDialog puts a box inside the dialog and a column inside the box, then returns that column
 * with the close button's row already in it, so the caller's content follows below.
 */
#include "views/screens/home/menu/confirm_gradient_box.h"

#include "views/constants/app_gradients.h"
#include "views/constants/design_units.h"
#include "views/widgets/close_page_button.h"

#include <QHBoxLayout>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ConfirmGradientBox::ConfirmGradientBox(double radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{ }

// The dialog must not have a layout yet, as Qt does not install a second one on a widget.
QVBoxLayout *ConfirmGradientBox::fillDialog(QWidget *dialog, double designWidth, double designHeight,
    const QString &closeObjectName, std::function<void()> onClose)
{
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setFixedSize(DesignUnits::wi(designWidth), DesignUnits::hi(designHeight));
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new ConfirmGradientBox(16, dialog);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    auto *top = new QHBoxLayout;
    // Placed before the button, the stretch pushes it to the right, or to the left in a
    // right-to-left layout.
    top->addStretch(1);
    auto *close = new ClosePageButton(std::move(onClose), box);
    close->setObjectName(closeObjectName);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    return column;
}

void ConfirmGradientBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath path;
    // The radius is stored in design units and scaled at each paint.
    path.addRoundedRect(box, DesignUnits::r(m_radius), DesignUnits::r(m_radius));
    painter.fillPath(path, AppGradients::shiftGradientConfirm(box, layoutDirection()));
}
