/*
 * Looks up the receiver of push events anew on each call; the fallback is made once, on first
 * need, and then shared.
 */
#include "data/providers/notifications/push_event_targets.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/notifications/service_push_event_targets.h"

PushEventTargets::~PushEventTargets() = default;

PushEventTargets &PushEventTargets::current()
{
    if (PushEventTargets *targets = MainApiController::findService<PushEventTargets>()) {
        return *targets;
    }
    static ServicePushEventTargets services;
    return services;
}
