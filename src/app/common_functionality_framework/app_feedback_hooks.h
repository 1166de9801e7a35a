#pragma once

#include <QString>

#include <functional>

// How service objects, which link no widgets, raise the shell's alerts. The
// shell installs the handlers when its root view starts; until then an alert
// goes to the debug log.
class AppFeedbackHooks
{
public:
    // The red alert at the top of the screen, for two seconds.
    using FailAlert = std::function<void(const QString &text)>;

    static void setFailAlertHandler(FailAlert handler);
    static void showFailAlert(const QString &text);
};
