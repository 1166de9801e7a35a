/*
 * Holds the pointer to the installed shell and supplies a logging shell whenever that pointer is
 * null, so current() can return a reference at any time. The pointer does not own its shell:
 * install() only replaces it, and the base destructor clears it if the dying shell is still the
 * installed one. The logging shell completes every request at once and shows nothing.
 */
#include "common_functionality_framework/app_shell.h"

#include "common_functionality_framework/app_notice.h"
#include "common_functionality_framework/app_toast.h"
#include "logic/log_categories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

const char *typeName(AppPatchToastType type)
{
    return type == AppPatchToastType::needRestart ? "needRestart" : "loadingUpdate";
}

// The shell of a program without a root view (the tools, and the time
// before the root view starts): what would be shown goes to the log.
class LoggingAppShell final : public AppShell
{
public:
    void showFailAlert(const QString &text, AlertPlacement) override
    {
        qCWarning(lcUi).noquote() << "fail alert:" << text;
    }
    void showSuccessAlert(const QString &text, AlertPlacement) override
    {
        qCInfo(lcUi).noquote() << "success alert:" << text;
    }
    void showMessageToast(const AppToast &toast) override
    {
        qCInfo(lcUi).noquote() << "toast:" << toast.text;
    }
    void showNotice(const AppNotice &notice) override { qCInfo(lcUi).noquote() << "notice:" << notice.text; }
    void showAppPatchToast(AppPatchToastType type) override
    {
        qCDebug(lcUi) << "patch notice without a shell:" << typeName(type);
    }
    void removeAppPatchToast() override { }
    void showLoadUpdateDialog(const QString &build, const QString &, const QString &version) override
    {
        qCDebug(lcUi) << "installer update" << version << build << "offered without a shell";
    }
    void openCustomerDisplayAcceptDialog() override
    {
        qCInfo(lcUi).noquote() << "A customer display asks to pair; no accept dialog is installed";
    }
    QCoro::Task<void> logoutAfterUnauthenticated() override
    {
        // The coroutine has no suspension point, so the task is already complete when the caller
        // awaits it.
        qCInfo(lcUi, "unauthenticated reply: no forced logout is set up");
        co_return;
    }
    std::optional<bool> englishTextsActive() const override { return std::nullopt; }
    std::optional<QSizeF> windowLogicalSize() const override
    {
        // Windows and screens exist only under a QGuiApplication. In a console program, or before
        // any application object exists, the cast gives null and the size is none.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            return std::nullopt;
        }
        // The first visible top-level window counts; hidden ones are passed over because their
        // size is not what the user sees. With none visible, the primary screen's available area,
        // which leaves out task bars and docks, is used.
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->isVisible()) {
                return QSizeF(window->size());
            }
        }
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            return QSizeF(screen->availableSize());
        }
        return std::nullopt;
    }
    bool rootViewExists() const override
    {
        // With no root view to ask, the application object's lifetime decides: false before it is
        // created and once its destruction has begun.
        return QCoreApplication::instance() && !QCoreApplication::closingDown();
    }
};

// Returns a reference to the pointer itself, so callers assign through it. Being a function-local
// static, it is initialised before its first use, even from another static object's constructor.
AppShell *&installedShell()
{
    static AppShell *shell = nullptr;
    return shell;
}

} // namespace

AppShell::~AppShell()
{
    // A shell that goes away while installed leaves the logging shell.
    if (installedShell() == this) {
        installedShell() = nullptr;
    }
}

void AppShell::install(AppShell *shell)
{
    installedShell() = shell;
}

AppShell &AppShell::current()
{
    if (AppShell *shell = installedShell()) {
        return *shell;
    }
    // Created on the first call that finds no shell installed, then reused. It is never put in
    // installedShell(), which is why installed() still returns nullptr while it answers.
    static LoggingAppShell logging;
    return logging;
}

AppShell *AppShell::installed()
{
    return installedShell();
}

void AppShell::showSuccessToast(const QString &text)
{
    showMessageToast(AppToast::success(text));
}
