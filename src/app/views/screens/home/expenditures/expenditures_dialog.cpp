#include "views/screens/home/expenditures/expenditures_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

ExpendituresDialog::ExpendituresDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("expendituresDialog"));
    setFixedSize(400, 300);
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("ExpendituresDialog")), 0, Qt::AlignCenter);
}
