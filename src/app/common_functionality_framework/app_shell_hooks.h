#pragma once

#include "common_functionality_framework/app_notice.h"

#include <QSizeF>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What the services of app_core need of the shell, which sets these at start.
// app_core shows nothing itself: until the shell sets a hook, notices are
// only logged and the forced logout does nothing.
class AppShellHooks
{
public:
    using LogoutHook = std::function<QCoro::Task<void>()>;
    using NoticeHook = std::function<void(const AppNotice &notice)>;
    using FlagHook = std::function<bool()>;
    using SizeHook = std::function<std::optional<QSizeF>()>;

    // The full logout after an unauthenticated reply, behind the wait page,
    // at most once per session.
    static void setLogoutAfterUnauthenticated(LogoutHook hook);
    static LogoutHook logoutAfterUnauthenticated();

    // Shows a notice bar; with no hook the notice goes to the debug log.
    static void setNoticeHandler(NoticeHook hook);
    static void showNotice(const AppNotice &notice);

    // The English interface texts are active. Without a hook the language
    // setting of the settings service decides.
    static void setEnglishTextsActive(FlagHook hook);
    static FlagHook englishTextsActive();

    // The logical size of the application window; none when there is none.
    static void setWindowLogicalSize(SizeHook hook);
    static SizeHook windowLogicalSize();

    // The root view still exists (false once the program is closing). Without
    // a hook it exists while the application is not closing down.
    static void setRootViewExists(FlagHook hook);
    static bool rootViewExists();

    // Forgets every hook (tests).
    static void reset();
};
