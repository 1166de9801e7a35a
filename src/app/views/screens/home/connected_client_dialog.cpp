#include "views/screens/home/connected_client_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

ConnectedClientDialog::ConnectedClientDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectedClientDialog"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("ConnectedClientDialog"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    setAutoFillBackground(true);
    resize(500, 250);
}
