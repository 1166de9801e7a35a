#pragma once

#include <QString>

#include <functional>

// The two kinds of code-patch notice the shell shows.
enum class AppPatchToastType { loadingUpdate, needRestart };

// How the services reach the shell's update notices and the installer
// dialog without depending on the interface library. The shell sets the
// hooks at start-up; until it does, a call only goes to the debug log.
class ShellUpdateHooks
{
public:
    using ShowPatchToast = std::function<void(AppPatchToastType type)>;
    using RemovePatchToast = std::function<void()>;
    using ShowLoadUpdateDialog
        = std::function<void(const QString &build, const QString &link, const QString &version)>;

    static void setShowAppPatchToast(ShowPatchToast hook);
    static void setRemoveAppPatchToast(RemovePatchToast hook);
    static void setShowLoadUpdateDialog(ShowLoadUpdateDialog hook);
    // Drops every hook (the shell going away, and tests).
    static void reset();
};

// Replaces any patch notice shown before by one of this type.
void showAppPatchToast(AppPatchToastType type);
// Dismisses the patch notice shown, if any.
void removeAppPatchToast();
// Opens the installer update dialog, which starts the download at once.
void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version);
