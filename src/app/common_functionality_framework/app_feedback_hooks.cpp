/*
 * Passes alert texts to the one installed handler, or to the log while none is set.
 */
#include "common_functionality_framework/app_feedback_hooks.h"

#include <QDebug>

namespace {
AppFeedbackHooks::FailAlert &failAlert()
{
    static AppFeedbackHooks::FailAlert handler;
    return handler;
}
} // namespace

void AppFeedbackHooks::setFailAlertHandler(FailAlert handler)
{
    failAlert() = std::move(handler);
}

void AppFeedbackHooks::showFailAlert(const QString &text)
{
    // Calls a copy, so a handler that installs another one while running is not destroyed under
    // itself.
    if (const FailAlert handler = failAlert()) {
        handler(text);
        return;
    }
    qWarning().noquote() << "Alert:" << text;
}
