#include "views/screens/shift/shift_paused_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

ShiftPausedDialog::ShiftPausedDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shiftPausedDialog"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("ShiftPausedDialog"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
