#pragma once

#include "data/models/table.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

// The table map. The first callback receives a tapped table, the second runs
// for "Continue without specifying a table"; the dialog closes when the
// callback answers true and stays open otherwise.
class TablesDialog : public QWidget
{
    Q_OBJECT

public:
    using OnTable = std::function<QCoro::Task<bool>(Table)>;
    using OnContinue = std::function<QCoro::Task<bool>()>;

    static TablesDialog *forNewOrder(OnTable onTable, OnContinue onContinueWithoutTable);
    static TablesDialog *forShow(OnTable onTable, OnContinue onContinueWithoutTable);

    const OnTable &onTable() const { return m_onTable; }
    const OnContinue &onContinueWithoutTable() const { return m_onContinue; }

private:
    TablesDialog(OnTable onTable, OnContinue onContinue);

    OnTable m_onTable;
    OnContinue m_onContinue;
};
