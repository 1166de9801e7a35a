/*
 * Turns the centred flag into a horizontal position and forwards the text to the toast functions,
 * which build and show the widget; no state is held between calls.
 */
#include "views/widgets/toast/app_feedback_handler.h"

#include "common_functionality_framework/app_toast.h"
#include "views/widgets/toast/toast.h"

void AppFeedbackHandler::showFailAlert(const QString &text, bool centered)
{
    toast::showFailAlert(text, centered ? toast::centrePosition : toast::endSidePosition);
}

void AppFeedbackHandler::showSuccessAlert(const QString &text, bool centered)
{
    toast::showSuccessAlert(text, centered ? toast::centrePosition : toast::endSidePosition);
}

void AppFeedbackHandler::showSuccessToast(const QString &text)
{
    toast::showMessageToast(AppToast::success(text));
}
