#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/models/payment_method.h"
#include "data/models/shift.h"
#include "data/providers/restaurant/insurance/new_insurance_data.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantInsuranceController;
class RestaurantOrderController;

// Deposits: taken on their own (paid at once) or on an order (paid with
// it), edited and deleted while unpaid, searched on the back-end and
// refunded. Operations answer none on success or a short English text.
class InsuranceProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit InsuranceProvider(QObject *parent = nullptr);
    ~InsuranceProvider() override;

    const QString insurancesEndPoint = QStringLiteral("insurances");

    // The refunds last loaded, and the deposits the last search found.
    const QList<OrderInsuranceRefund> &localRefunds() const { return m_localRefunds; }
    const QList<Insurance> &searchedInsurances() const { return m_searchedInsurances; }
    // Forgets the last search's deposits (nothing is notified).
    void clearSearchedInsurances() { m_searchedInsurances.clear(); }

    // Creates a deposit (no `oldInsurance`) or edits an unpaid one.
    QCoro::Task<std::optional<QString>> addInsurance(
        std::shared_ptr<RestaurantInsuranceController> oldInsurance, NewInsuranceData data,
        std::shared_ptr<RestaurantOrderController> order, QList<PaymentMethod> paymentMethods,
        bool printReceipt, bool isPaid);
    QCoro::Task<std::optional<QString>> deleteInsurance(
        std::shared_ptr<RestaurantInsuranceController> insurance,
        std::shared_ptr<RestaurantOrderController> order);
    // Records a refund of a back-end deposit, never beyond what is left of it.
    QCoro::Task<std::optional<QString>> addReturnInsurance(Insurance insurance, std::optional<QString> notes,
        QList<PaymentMethod> paymentMethods, double amount);
    // Only the filters given are sent.
    QCoro::Task<std::optional<QString>> searchInsurances(
        std::optional<QString> invoice, std::optional<QString> name, std::optional<QString> phone);
    QCoro::Task<void> loadAllLocalRefunds();
    QCoro::Task<QList<std::shared_ptr<RestaurantInsuranceController>>> loadInsurances(Shift shift);

    // What has been refunded of a back-end deposit, in halalas: the
    // back-end's figure plus this station's refunds it cannot know yet, and
    // never less than all of this station's refunds of it.
    static QCoro::Task<qint64> refundedCents(Insurance insurance);

private:
    QList<OrderInsuranceRefund> m_localRefunds;
    QList<Insurance> m_searchedInsurances;
};
