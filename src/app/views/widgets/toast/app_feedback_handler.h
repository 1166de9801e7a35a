#pragma once

#include <QString>

// The screens' entry points onto the alerts and toasts: an alert sits at the
// end side of the reading direction unless it asks for the centre.
class AppFeedbackHandler
{
public:
    static void showFailAlert(const QString &text, bool centered = false);
    static void showSuccessAlert(const QString &text, bool centered = false);
    // The pale green toast with green text.
    static void showSuccessToast(const QString &text);
};
