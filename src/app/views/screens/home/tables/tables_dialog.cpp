#include "views/screens/home/tables/tables_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

TablesDialog::TablesDialog(OnTable onTable, OnContinue onContinue)
    : m_onTable(std::move(onTable))
    , m_onContinue(std::move(onContinue))
{
    setObjectName(QStringLiteral("tablesDialog"));
    auto *column = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("TablesDialog"), this);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    setFixedSize(400, 300);
    setStyleSheet(QStringLiteral("background: white;"));
}

TablesDialog *TablesDialog::forNewOrder(OnTable onTable, OnContinue onContinueWithoutTable)
{
    return new TablesDialog(std::move(onTable), std::move(onContinueWithoutTable));
}

TablesDialog *TablesDialog::forShow(OnTable onTable, OnContinue onContinueWithoutTable)
{
    return new TablesDialog(std::move(onTable), std::move(onContinueWithoutTable));
}
