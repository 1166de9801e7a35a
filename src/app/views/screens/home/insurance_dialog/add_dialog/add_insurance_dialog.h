#pragma once

#include "data/models/insurance_pot.h"
#include "data/providers/restaurant/insurance/new_insurance_data.h"
#include "views/widgets/rebuilt_dialog.h"

#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

class AppDropDownField;
class AppForm;
class AppTextInputField;
class QVBoxLayout;
class RestaurantInsuranceController;
class RestaurantOrderController;

// The deposit dialog: customer phone and name, the amount and the item
// lines. Without an order the deposit is paid at once; with one it is kept
// unpaid on the order. Given the order's unpaid deposit, it edits or deletes
// that one.
class AddInsuranceDialog : public RebuiltDialog
{
    Q_OBJECT

public:
    AddInsuranceDialog(std::shared_ptr<RestaurantOrderController> order,
        std::shared_ptr<RestaurantInsuranceController> oldInsurance, QWidget *parent = nullptr);
    ~AddInsuranceDialog() override;

    const NewInsuranceData &newInsuranceData() const { return m_data; }

    void onSave();
    void onCancel();
    void onDeleteOldInsurance();
    void onAdd();
    void onDeleteItem(int index);

private:
    void build() override;
    QWidget *buildLineForm(QWidget *parent);
    void rebuildLines();
    void readPots();
    void close();
    QString potName(const InsurancePot &pot) const;
    QCoro::Task<> save();
    QCoro::Task<> cancel();
    QCoro::Task<> deleteOld();

    std::shared_ptr<RestaurantOrderController> m_order;
    std::shared_ptr<RestaurantInsuranceController> m_oldInsurance;
    NewInsuranceData m_data;
    QList<std::shared_ptr<InsurancePot>> m_pots;
    QPointer<AppForm> m_form;
    QPointer<AppForm> m_lineForm;
    QPointer<AppDropDownField> m_item;
    QPointer<AppTextInputField> m_quantity;
    QWidget *m_lineFormHolder = nullptr;
    QVBoxLayout *m_lines = nullptr;
    bool m_busy = false;
};
