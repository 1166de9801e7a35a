/*
 * Runs the life of a deposit from creation through editing and deletion to its refund, and keeps
 * the results of the last search and the last load for the screens. Stored deposits are changed
 * through RestaurantInsuranceController, while refunds are written here as rows of their own.
 * Operations suspend while they save or wait for the back-end, so the provider's own members are
 * used afterwards only if it still exists. Listeners are notified once the outcome is known, and
 * receipts print in the background.
 */
#include "data/providers/restaurant/insurance/insurance_provider.h"

#include "common_functionality_framework/api_controller_helpers.h"
#include "data/models/insurance_status.h"
#include "data/models/order_insurance.h"
#include "data/providers/restaurant/insurance/restaurant_insurance_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_payment_operation_controller.h"
#include "data/providers/restaurant/operations/order_context.h"
#include "data/providers/restaurant/operations/order_identifiers.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "logic/app_clock.h"
#include "logic/detached_task.h"
#include "logic/task_scope.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Money is compared in whole hundredths because doubles are inexact: 19.99 * 100 gives
// 1998.9999..., which rounds to 1999 where a plain cast would give 1998.
qint64 cents(double riyals)
{
    return qint64(std::llround(riyals * 100.0));
}

// Takes the row by value because the task runs on after addInsurance has returned; a reference to
// the caller's deposit could dangle by then.
QCoro::Task<void> printDeposit(OrderInsurance deposit)
{
    if (auto *printing = MainApiController::findService<RestaurantPrintingProvider>()) {
        co_await printing->printInsuranceReceipt(std::move(deposit));
    }
}

QCoro::Task<void> printRefund(OrderInsuranceRefund refund)
{
    if (auto *printing = MainApiController::findService<RestaurantPrintingProvider>()) {
        co_await printing->printInsuranceRefundReceipt(std::move(refund));
    }
}

} // namespace

InsuranceProvider::InsuranceProvider(QObject *parent)
    : MainApiController(parent)
{ }

InsuranceProvider::~InsuranceProvider() = default;

QCoro::Task<std::optional<QString>> InsuranceProvider::addInsurance(
    std::shared_ptr<RestaurantInsuranceController> oldInsurance, NewInsuranceData data,
    std::shared_ptr<RestaurantOrderController> order, QList<PaymentMethod> paymentMethods, bool printReceipt,
    bool isPaid)
{
    // The provider can be destroyed while a save is awaited. The guard turns null then, and is
    // tested before members are touched again.
    QPointer<InsuranceProvider> self(this);
    std::optional<QString> result;
    if (!oldInsurance) {
        auto made = co_await RestaurantInsuranceController::createNewOrderInsurance(
            std::move(data), order, std::move(paymentMethods), isPaid);
        if (!made) {
            result = QStringLiteral("Error adding insurance");
        } else {
            if (order) {
                order->insurances.append(made);
            }
            // Printing is started but not awaited, so a slow printer does not hold back the
            // answer. It belongs to the provider's task scope, hence the test that the provider is
            // still there.
            if (printReceipt && self) {
                TaskScope::of(self).start(
                    printDeposit(made->orderInsurance()), QStringLiteral("printing a deposit receipt"));
            }
        }
    } else if (!co_await oldInsurance->updateInsurance(std::move(data))) {
        // A paid deposit stays as it is, and a failed save is not success.
        result = QStringLiteral("Error adding insurance");
    }
    // Also reached after a failure: an edit can have replaced the items before its last save
    // failed, and listeners should show that state.
    if (self) {
        notifyListeners();
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> InsuranceProvider::deleteInsurance(
    std::shared_ptr<RestaurantInsuranceController> insurance,
    std::shared_ptr<RestaurantOrderController> order)
{
    QPointer<InsuranceProvider> self(this);
    if (!insurance) {
        co_return QStringLiteral("Error deleting insurance");
    }
    // Tested here to give the user the reason; the controller refuses a paid deposit too, but
    // answers only false.
    if (insurance->isPaid()) {
        co_return QStringLiteral("Can't delete paid insurance");
    }
    const bool deleted = co_await insurance->deleteInsurance();
    if (self) {
        notifyListeners();
    }
    if (!deleted) {
        co_return QStringLiteral("Error deleting insurance");
    }
    // The order lets go of the deposit only once the row is gone, so a failed deletion leaves it
    // in the order's total.
    if (order) {
        order->insurances.removeAll(insurance);
    }
    co_return std::nullopt;
}

// Matches local refunds by the back-end id or, without one, by the invoice number. With neither,
// no local refund is found and the back-end's figure stands alone.
QCoro::Task<qint64> InsuranceProvider::refundedCents(Insurance insurance)
{
    QList<OrderInsuranceRefund> earlier;
    if (insurance.id) {
        auto query = OrderInsuranceRefund().select();
        query.server_insurance_id().equals(*insurance.id);
        earlier = co_await query.toList();
    } else if (insurance.invoice_number) {
        auto query = OrderInsuranceRefund().select();
        query.insurance_uuid().equals(*insurance.invoice_number);
        earlier = co_await query.toList();
    }
    qint64 allLocal = 0;
    qint64 unsentLocal = 0;
    for (const OrderInsuranceRefund &refund : std::as_const(earlier)) {
        const qint64 amount = cents(refund.amount.value_or(0));
        allLocal += amount;
        if (!refund.is_sent_to_server.value_or(false)) {
            unsentLocal += amount;
        }
    }
    // With 30.00 returned by the back-end's count and local refunds of 25.00 sent and 10.00
    // unsent, this is max(3000 + 1000, 3500) = 4000. If the back-end's figure still reads 0, it is
    // max(1000, 3500) = 3500, so sent refunds are not forgotten.
    co_return std::max(cents(insurance.returned_price.value_or(0)) + unsentLocal, allLocal);
}

QCoro::Task<std::optional<QString>> InsuranceProvider::addReturnInsurance(
    Insurance insurance, std::optional<QString> notes, QList<PaymentMethod> paymentMethods, double amount)
{
    QPointer<InsuranceProvider> self(this);
    const auto shift = OrderContext::current().openShift();
    if (!shift) {
        co_return QStringLiteral("No active shift");
    }
    QString status = wireValue(InsuranceStatus::partialReturned);
    if (insurance.full_price) {
        // For a deposit of 50.00 with 20.00 refunded, 3000 is left: a refund of 10.00 stays
        // partial, 30.00 marks the deposit returned and 30.01 is refused.
        const qint64 left = cents(*insurance.full_price) - co_await refundedCents(insurance);
        if (!self) {
            co_return std::nullopt;
        }
        const qint64 wanted = cents(amount);
        if (wanted > left) {
            co_return QStringLiteral("Refund exceeds what is left of the deposit");
        }
        if (wanted == left) {
            status = wireValue(InsuranceStatus::returned);
        }
    }

    OrderInsuranceRefund refund;
    refund.shiftId = shift->id;
    refund.shift_uuid = shift->uuid;
    refund.server_insurance_id = insurance.id;
    refund.insurance_uuid = insurance.invoice_number;
    refund.refund_insurance_number = OrderIdentifiers::createInsuranceUUID(true);
    refund.create_at = AppClock::nowUtc();
    refund.amount = amount;
    // Paid once its payments are written: the upload takes paid refunds only.
    refund.is_paid = false;
    if (notes && !notes->isEmpty()) {
        refund.notes = notes;
    }
    refund.status = status;
    // The first save supplies the id that the payment rows below refer to, so it must come before
    // them.
    const std::optional<qint64> id = co_await refund.save();
    if (!self) {
        co_return std::nullopt;
    }
    if (!id) {
        co_return QStringLiteral("Error adding insurance Refund");
    }
    for (const PaymentMethod &method : paymentMethods) {
        co_await RestaurantPaymentOperationController::createNewPaymentItem(
            std::nullopt, id, method, std::nullopt, std::nullopt);
    }
    // Carries the id from the first save into the second, so that both concern the same refund.
    refund.id = id;
    refund.is_paid = true;
    co_await refund.save();
    if (self) {
        TaskScope::of(this).start(printRefund(refund), QStringLiteral("printing a deposit refund receipt"));
        notifyListeners();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> InsuranceProvider::searchInsurances(
    std::optional<QString> invoice, std::optional<QString> name, std::optional<QString> phone)
{
    QPointer<InsuranceProvider> self(this);
    // Emptied before the request goes out, so a failed search shows no deposits instead of those
    // of the search before.
    m_searchedInsurances.clear();
    Json query = Json::object();
    if (name) {
        query["name"] = JsonText::toStd(*name);
    }
    if (invoice) {
        query["invoice"] = JsonText::toStd(*invoice);
    }
    if (phone) {
        query["phone"] = JsonText::toStd(*phone);
    }
    const ApiResponse response
        = co_await callApiEndPoint(insurancesEndPoint, HttpMethod::GET, std::move(query));
    if (!self) {
        co_return std::nullopt;
    }
    if (!response.success) {
        notifyListeners();
        co_return handlingErrorFromApiResponse(response);
    }
    const Json reply = response.bodyResponseAsObject.value_or(Json());
    // Accepts a list wrapped in "data" as well as a bare one. The reference points into reply,
    // which therefore has to outlive the loop.
    const Json &listed = reply.is_object() && reply.contains("data") ? reply["data"] : reply;
    QList<Insurance> found;
    for (const Json &item : ApiControllerHelpers::dataAsList(listed)) {
        if (!item.is_object()) {
            continue;
        }
        try {
            found.append(Insurance::fromJson(item));
        } catch (const std::exception &) {
            // A deposit the model cannot read is left out of the list.
        }
    }
    // One entry per id, where it first appears; a later copy updates it.
    QList<Insurance> merged;
    // Maps an id to its place in merged. Ids 7, 9, 7 give two entries in the order 7, 9, with the
    // third deposit updating the first entry.
    QHash<QString, qsizetype> positions;
    for (const Insurance &deposit : std::as_const(found)) {
        const QString key = deposit.id ? QString::number(*deposit.id) : QString();
        const auto at = positions.constFind(key);
        if (at == positions.constEnd()) {
            positions.insert(key, merged.size());
            merged.append(deposit);
        } else {
            merged[at.value()].updateFrom(deposit);
        }
    }
    m_searchedInsurances = merged;
    notifyListeners();
    co_return std::nullopt;
}

QCoro::Task<void> InsuranceProvider::loadAllLocalRefunds()
{
    QPointer<InsuranceProvider> self(this);
    // Read into a local first, so the list shown until now stays in place while the database is
    // read.
    QList<OrderInsuranceRefund> refunds = co_await OrderInsuranceRefund::allStored();
    if (!self) {
        co_return;
    }
    m_localRefunds = std::move(refunds);
    notifyListeners();
}

QCoro::Task<QList<std::shared_ptr<RestaurantInsuranceController>>> InsuranceProvider::loadInsurances(
    Shift shift)
{
    QList<std::shared_ptr<RestaurantInsuranceController>> controllers;
    // A shift without an id has not been stored, so no deposit can refer to it.
    if (!shift.id) {
        co_return controllers;
    }
    const QList<OrderInsurance> rows = co_await OrderInsurance::ofShift(*shift.id);
    for (const OrderInsurance &row : rows) {
        controllers.append(RestaurantInsuranceController::loadFromOldOItem(row));
    }
    co_return controllers;
}
