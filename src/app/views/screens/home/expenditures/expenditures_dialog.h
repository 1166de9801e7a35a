#pragma once

#include "data/models/expenditure.h"
#include "data/models/tax_group.h"
#include "views/widgets/rebuilt_dialog.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppForm;

// Records a withdrawal of cash from the drawer for an expense: its kind,
// reason, notes, amount and tax group.
class ExpendituresDialog : public RebuiltDialog
{
    Q_OBJECT

public:
    explicit ExpendituresDialog(QWidget *parent = nullptr);
    ~ExpendituresDialog() override;

    const std::optional<double> &cashInDrawer() const { return m_cashInDrawer; }

    void onSend();
    void onClose();

private:
    void readCatalogue();
    void build() override;
    QWidget *_titleWithInput(QWidget *field, const QString &title, QWidget *parent);
    QCoro::Task<> loadCashInDrawer();
    QCoro::Task<> send();

    std::optional<double> m_cashInDrawer;
    QList<std::shared_ptr<Expenditure>> m_expenditures;
    QList<std::shared_ptr<TaxGroup>> m_taxGroups;
    std::optional<TaxGroup> m_selectedTaxGroup;
    // What the fields hold, kept across a redraw.
    QVariantMap m_values;
    QPointer<AppForm> m_expenditureForm;
    bool m_busy = false;
};
