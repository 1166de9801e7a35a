#include "views/screens/home/menu/supplementary_and_sizes_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

SupplementaryAndSizesDialog::SupplementaryAndSizesDialog()
{
    setObjectName(QStringLiteral("supplementaryAndSizesDialog"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("SupplementaryAndSizesDialog"), this);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    setFixedSize(400, 300);
    setStyleSheet(QStringLiteral("background: white;"));
}

SupplementaryAndSizesDialog *SupplementaryAndSizesDialog::newItem(std::shared_ptr<Product>)
{
    return new SupplementaryAndSizesDialog;
}

SupplementaryAndSizesDialog *SupplementaryAndSizesDialog::updateItem(
    std::shared_ptr<RestaurantOrderItemController>, std::shared_ptr<Product>, double)
{
    return new SupplementaryAndSizesDialog;
}
