/*
 * Keeps the shell's callbacks in one static record, where each setter replaces one entry and an
 * empty function means not set. Notices and the root view question are answered here, with a
 * default when no hook is set. The logout, language and window size hooks are handed out instead,
 * so their callers decide what an empty one means.
 */
#include "common_functionality_framework/app_shell_hooks.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
struct ShellHooks
{
    AppShellHooks::LogoutHook logout;
    AppShellHooks::NoticeHook notice;
    AppShellHooks::FlagHook englishTexts;
    AppShellHooks::SizeHook windowSize;
    AppShellHooks::FlagHook rootView;
};

ShellHooks &hooks()
{
    static ShellHooks h;
    return h;
}
} // namespace

void AppShellHooks::setLogoutAfterUnauthenticated(LogoutHook hook)
{
    hooks().logout = std::move(hook);
}

AppShellHooks::LogoutHook AppShellHooks::logoutAfterUnauthenticated()
{
    // Returns a copy that may be empty: test it before calling, since calling an empty
    // std::function throws std::bad_function_call.
    return hooks().logout;
}

void AppShellHooks::setNoticeHandler(NoticeHook hook)
{
    hooks().notice = std::move(hook);
}

void AppShellHooks::showNotice(const AppNotice &notice)
{
    // The local copy keeps the callable alive even if the hook replaces or resets itself during
    // the call.
    const NoticeHook hook = hooks().notice;
    if (hook) {
        hook(notice);
    } else {
        qInfo().noquote() << "notice:" << notice.text;
    }
}

void AppShellHooks::setEnglishTextsActive(FlagHook hook)
{
    hooks().englishTexts = std::move(hook);
}

AppShellHooks::FlagHook AppShellHooks::englishTextsActive()
{
    return hooks().englishTexts;
}

void AppShellHooks::setWindowLogicalSize(SizeHook hook)
{
    hooks().windowSize = std::move(hook);
}

AppShellHooks::SizeHook AppShellHooks::windowLogicalSize()
{
    return hooks().windowSize;
}

void AppShellHooks::setRootViewExists(FlagHook hook)
{
    hooks().rootView = std::move(hook);
}

bool AppShellHooks::rootViewExists()
{
    const FlagHook hook = hooks().rootView;
    if (hook) {
        return hook();
    }
    return QCoreApplication::instance() && !QCoreApplication::closingDown();
}

void AppShellHooks::reset()
{
    // Assigning a fresh record empties every entry, including hooks added to the struct later.
    hooks() = ShellHooks {};
}
