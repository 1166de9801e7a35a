/*
 * Declares a dialog that keeps three search texts and at most one selected deposit, with the
 * refund as a coroutine beside its ordinary handlers.
 */
#pragma once

#include "data/models/insurance.h"
#include "views/widgets/rebuilt_dialog.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AppForm;
class QHBoxLayout;
class QLabel;

// Finds a deposit on the back-end by phone, name or number and pays it back,
// in full or in part.
class ReturnInsuranceDialog : public RebuiltDialog
{
    Q_OBJECT

public:
    explicit ReturnInsuranceDialog(QWidget *parent = nullptr);
    ~ReturnInsuranceDialog() override;

    void onBack();
    void onSearch(bool showError = true);
    void onItem(const Insurance &insurance);
    void onRefund();

    const std::optional<Insurance> &selectedInsurance() const { return m_selected; }

private:
    void build() override;
    void rebuildResults();
    QWidget *buildDetails(const Insurance &insurance, QWidget *parent);
    void afterRefund();
    // Takes its arguments by value, so the coroutine frame owns copies that stay valid across a
    // suspension even when m_selected changes meanwhile.
    QCoro::Task<> refund(Insurance insurance, std::optional<QString> notes, double amount);

    QString m_phone;
    QString m_name;
    QString m_number;
    std::optional<Insurance> m_selected;
    QWidget *m_results = nullptr;
    // Turns null by itself once the form is destroyed, so test it before use.
    QPointer<AppForm> m_refundForm;
    bool m_busy = false;
};
