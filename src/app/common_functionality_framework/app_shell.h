#pragma once

#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

struct AppNotice;
struct AppToast;

// The two kinds of code-patch notice the shell shows.
enum class AppPatchToastType { loadingUpdate, needRestart };

// Where a red or green alert sits at the top of the window.
enum class AlertPlacement { centre, endSide };

// Everything the services of app_core need of the interface, in one place.
// app_core links no widgets: it describes what to show and asks; the shell
// (the root view of app_ui) draws it. The root view installs its shell once
// when it starts and removes it when it goes; until then, and in programs
// without a root view, a logging shell answers: it writes what would have
// been shown to the log, logs nothing out, and reports the application
// window as the window.
//
// Every call comes on the interface thread. A shell must not call back
// into the service that called it before returning (defer with a queued
// call when it needs to), so that a service's state is consistent while it
// is being shown.
class AppShell
{
public:
    AppShell() = default;
    AppShell(const AppShell &) = delete;
    AppShell &operator=(const AppShell &) = delete;
    virtual ~AppShell();

    // Makes `shell` the one the services reach (not owned; it must stay
    // alive while installed). nullptr puts the logging shell back.
    static void install(AppShell *shell);
    // The installed shell, or the logging shell when none is installed.
    static AppShell &current();
    // The installed shell; nullptr when the logging shell answers.
    static AppShell *installed();

    // Alerts: the red and the green alert at the top of the window for two
    // seconds.
    virtual void showFailAlert(const QString &text, AlertPlacement placement) = 0;
    virtual void showSuccessAlert(const QString &text, AlertPlacement placement) = 0;

    // A message toast for two seconds (see AppToast).
    virtual void showMessageToast(const AppToast &toast) = 0;
    // The pale green success toast: a message toast of AppToast::success.
    void showSuccessToast(const QString &text);

    // A notice bar at the bottom edge of the window (see AppNotice).
    virtual void showNotice(const AppNotice &notice) = 0;

    // The update banner: replaces any patch notice shown before by one of
    // this type, which stays up to 600 seconds; and dismisses it.
    virtual void showAppPatchToast(AppPatchToastType type) = 0;
    virtual void removeAppPatchToast() = 0;
    // Opens the installer update dialog, which starts the download at once.
    virtual void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version) = 0;

    // Opens the cashier's dialog for a customer display's pairing request.
    // The dialog reads the pending request from the cashier side of the
    // link, makes the decision through it (accept, reject, or reject when
    // its countdown ends) and closes itself once no request is pending; so
    // nothing comes back to the caller.
    virtual void openCustomerDisplayAcceptDialog() = 0;

    // The full logout after an unauthenticated reply, behind the wait page,
    // at most once per session. Completes when the login page is shown.
    virtual QCoro::Task<void> logoutAfterUnauthenticated() = 0;

    // Whether the English interface texts are active; none leaves it to the
    // language setting of the settings service.
    virtual std::optional<bool> englishTextsActive() const = 0;
    // The logical size of the application window; none when there is none.
    virtual std::optional<QSizeF> windowLogicalSize() const = 0;
    // The root view still exists (false once the program is closing).
    virtual bool rootViewExists() const = 0;
};
