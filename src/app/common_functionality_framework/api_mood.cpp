/*
 * Switches the shared API configuration to a deployment before saving its index, so the new choice
 * already holds while the write is awaited.
 */
#include "common_functionality_framework/api_mood.h"

#include "data/providers/storage/shared_preferences_controller.h"

QCoro::Task<void> changeApiMood(DomainMood mood)
{
    apiConfig().changeSelectedDomainMood(mood);
    co_await SharedPreferencesController::saveIntegerItem(
        QStringLiteral("domainMood"), domainMoodIndex(mood));
}

QCoro::Task<void> initiateApiMood()
{
    co_await changeApiMood(DomainMood::production);
}
