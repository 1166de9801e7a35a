#include "views/screens/shift/start_employee_shift_screen.h"

#include <QLabel>
#include <QVBoxLayout>

StartEmployeeShiftScreen::StartEmployeeShiftScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startEmployeeShiftScreen"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("StartEmployeeShiftScreen"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
