/*
 * Keeps one process-wide set of three callbacks and forwards each free function to the matching
 * one. The setters store a callback, reset() empties all three, and a call made while its callback
 * is empty returns without effect on the shell. Nothing here locks, so setting and calling belong
 * on one thread.
 */
#include "common_functionality_framework/shell_update_hooks.h"

#include <QDebug>

namespace {
struct Hooks
{
    ShellUpdateHooks::ShowPatchToast showPatchToast;
    ShellUpdateHooks::RemovePatchToast removePatchToast;
    ShellUpdateHooks::ShowLoadUpdateDialog showLoadUpdateDialog;
};

Hooks &hooks()
{
    // Built on the first call, so hooks can be set even while other static objects are being
    // initialised.
    static Hooks h;
    return h;
}

const char *typeName(AppPatchToastType type)
{
    return type == AppPatchToastType::needRestart ? "needRestart" : "loadingUpdate";
}
} // namespace

void ShellUpdateHooks::setShowAppPatchToast(ShowPatchToast hook)
{
    hooks().showPatchToast = std::move(hook);
}

void ShellUpdateHooks::setRemoveAppPatchToast(RemovePatchToast hook)
{
    hooks().removePatchToast = std::move(hook);
}

void ShellUpdateHooks::setShowLoadUpdateDialog(ShowLoadUpdateDialog hook)
{
    hooks().showLoadUpdateDialog = std::move(hook);
}

void ShellUpdateHooks::reset()
{
    hooks() = Hooks {};
}

void showAppPatchToast(AppPatchToastType type)
{
    // A copy, so that a hook may replace the hooks while it runs.
    const auto hook = hooks().showPatchToast;
    if (!hook) {
        qDebug() << "patch notice without a shell:" << typeName(type);
        return;
    }
    hook(type);
}

void removeAppPatchToast()
{
    const auto hook = hooks().removePatchToast;
    // An unset hook is passed over without a log line, unlike in the two show functions.
    if (hook) {
        hook();
    }
}

void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version)
{
    const auto hook = hooks().showLoadUpdateDialog;
    if (!hook) {
        qDebug() << "installer update" << version << build << "offered without a shell";
        return;
    }
    hook(build, link, version);
}
