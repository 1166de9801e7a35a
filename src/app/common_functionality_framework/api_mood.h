#pragma once

#include "common_functionality_framework/api_config.h"

#include <qcoro/qcorotask.h>

// Selects the back-end deployment for the rest of the run and records the
// choice as the integer preference "domainMood" (0 sandBox, 1 production),
// under that plain key. Nothing reads it back.
QCoro::Task<void> changeApiMood(DomainMood mood);
// Start-up: always production.
QCoro::Task<void> initiateApiMood();
