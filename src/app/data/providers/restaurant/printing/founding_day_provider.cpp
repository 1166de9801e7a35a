/*
 * Keeps the switch for the founding-day logo in memory, with a stored copy as the text true or
 * false under a key of the current branch. Loading replaces the memory value from storage;
 * changing it sets memory first and saves in the background. Both take their key from itemName(),
 * and without a membership number nothing is read or written. Receipts ask
 * showFoundingLogoOnReceipt(), which also needs the date to match.
 */
#include "data/providers/restaurant/printing/founding_day_provider.h"

#include "data/providers/restaurant/printing/printing_context.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "data/providers/time/time_provider.h"
#include "logic/detached_task.h"
#include "logic/json_text.h"
#include "logic/log_categories.h"
#include "logic/task_scope.h"

#include <QDate>
#include <QDebug>

namespace {
// Looked up anew on each load and save, so the key follows the current branch: number 1234 gives
// "1234:printFoundingDayLogoSettings".
std::optional<QString> itemName()
{
    const auto membership = PrintingContext::current()->branchMembershipNumber();
    if (!membership || membership->isEmpty()) {
        return std::nullopt;
    }
    return *membership + QStringLiteral(":printFoundingDayLogoSettings");
}
} // namespace

FoundingDayProvider::FoundingDayProvider(QObject *parent)
    : MainApiController(parent)
{ }

bool FoundingDayProvider::isFoundingDay()
{
    // The day turns at local midnight: at UTC+3, 21:30 UTC on 21 September is already the 22nd.
    const QDate today = TimeProvider::currentUTCMoment().toLocalTime().date();
    return today.year() == 2026 && today.month() == 9 && today.day() >= 22 && today.day() <= 24;
}

bool FoundingDayProvider::showFoundingLogoOnReceipt() const
{
    return isFoundingDay() && m_printFoundingDayLogo;
}

QCoro::Task<void> FoundingDayProvider::loadPrintFoundingDayLogoSettings()
{
    // Without a branch the switch keeps its value and listeners are not notified.
    const auto name = itemName();
    if (!name) {
        co_return;
    }
    std::optional<QString> stored;
    try {
        stored = co_await SharedPreferencesController::getDataItem(*name, this);
    } catch (const std::exception &) {
        stored.reset();
    }
    const Json value = stored ? JsonText::parse(*stored) : Json();
    // Only a JSON boolean counts; a stored 0 is a number and so gives true.
    m_printFoundingDayLogo = value.is_boolean() ? value.get<bool>() : true;
    notifyListeners();
}

void FoundingDayProvider::changeFoundingDayLogoSettings(bool value)
{
    // Set before the save starts, so listeners read the new value without waiting for storage. A
    // failed save is only logged and does not turn the switch back.
    m_printFoundingDayLogo = value;
    TaskScope::of(this).start(save(value), QStringLiteral("saving the founding-day switch"));
    notifyListeners();
}

QCoro::Task<void> FoundingDayProvider::save(bool value)
{
    const auto name = itemName();
    if (!name) {
        co_return;
    }
    try {
        co_await SharedPreferencesController::saveItem(
            value ? QStringLiteral("true") : QStringLiteral("false"), *name, this);
    } catch (const std::exception &error) {
        qCWarning(lcPrinting) << "The founding-day switch was not saved:" << error.what();
    }
}
