#pragma once

#include "data/models/insurance.h"
#include "data/models/order_insurance_refund.h"
#include "data/providers/restaurant/insurance/new_insurance_data.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class RestaurantInsuranceController;
class RestaurantOrderController;

// Opens the deposit dialog: on an order, for its first unpaid deposit when it
// has one; without an order, for a standalone deposit.
void openAddInsuranceDialog(std::shared_ptr<RestaurantOrderController> order = nullptr);
// Opens the deposit refund dialog.
void openReturnInsuranceDialog();

// "0" and the nine digits from the "5" on, in Latin digits, of a text that
// is a mobile number; none otherwise. Every stored or searched phone takes
// this one form whichever digits were typed.
std::optional<QString> normalisedMobileNumber(const QString &text);

// Saves the deposit of the form: a standalone one only after its payment was
// collected (then paid, printed and uploaded), one on an order unpaid. True
// when it was saved; the dialog then closes.
QCoro::Task<bool> addInsurance(std::shared_ptr<RestaurantInsuranceController> oldInsurance,
    NewInsuranceData data, std::shared_ptr<RestaurantOrderController> order);
// Deletes the order's unpaid deposit behind the wait page; true when deleted.
QCoro::Task<bool> deleteInsurance(std::shared_ptr<RestaurantInsuranceController> oldInsurance,
    std::shared_ptr<RestaurantOrderController> order);

QCoro::Task<> loadLocalRefunds();
// Shows the wait page over the back-end search; does not wait for it.
void searchInsurances(
    std::optional<QString> number, std::optional<QString> name, std::optional<QString> phone);
// Pays the refund out and records it; true when it was recorded.
QCoro::Task<bool> addReturnInsurance(Insurance insurance, std::optional<QString> notes, double amount);

// What can still be refunded of a back-end deposit, in riyals: its amount
// less the back-end's refunded figure and this station's refunds of it that
// the back-end cannot know yet (never less than all of this station's own).
double refundableAmount(const Insurance &insurance, const QList<OrderInsuranceRefund> &localRefunds);
