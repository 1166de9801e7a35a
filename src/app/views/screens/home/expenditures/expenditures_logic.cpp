/*
 * Validates an expense entry and records it while a wait page is up. addExpenditure checks the
 * reason, looks up the cash method and moves the values into a coroutine that the wait page runs.
 * That coroutine yields an error text or none, and the flag coming back from the wait page decides
 * between the success alert and a plain false.
 */
#include "views/screens/home/expenditures/expenditures_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/expenditures_texts.h"
#include "views/widgets/toast/app_feedback_handler.h"

namespace {

// Takes its arguments by value, so they live in the coroutine's own frame while the call is
// awaited.
QCoro::Task<std::optional<QString>> recordBehindWait(std::optional<Expenditure> expenditure,
    std::optional<QString> notes, std::optional<PaymentMethod> cash, QString reason, TaxGroup taxGroup,
    double amount)
{
    auto &operations = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>();
    auto adding = operations.addExpenditure(std::move(expenditure), std::move(notes), std::move(cash),
        std::move(reason), std::move(taxGroup), amount);
    std::optional<QString> error = co_await std::move(adding);
    co_return error;
}

} // namespace

QCoro::Task<bool> addExpenditure(std::optional<Expenditure> expenditure, std::optional<QString> notes,
    std::optional<QString> reason, TaxGroup taxGroup, double amount)
{
    if (!reason || reason->isEmpty()) {
        AppFeedbackHandler::showFailAlert(tx(Texts::Expenditures::reasonRequired), true);
        co_return false;
    }
    std::optional<PaymentMethod> cash;
    for (const auto &method :
        AppNavigationHandler::getBuildContext().read<RestaurantProvider>().paymentMethods()) {
        // The first non-null method of type 1 wins; when there is none, cash stays empty and is
        // passed on that way.
        if (method && method->type == 1) {
            cash = *method;
            break;
        }
    }
    auto recording = recordBehindWait(
        std::move(expenditure), std::move(notes), std::move(cash), *reason, std::move(taxGroup), amount);
    const std::optional<bool> recorded = co_await AppNavigationHandler::pushWaitScreen(std::move(recording));
    // No answer from the wait page counts the same as false.
    if (!recorded.value_or(false)) {
        co_return false;
    }
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Expenditures::added), true);
    co_return true;
}
