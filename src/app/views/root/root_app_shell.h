#pragma once

#include "common_functionality_framework/app_shell.h"

#include <QPointer>

class MyApp;

// The shell the services reach while the root view exists; the root view
// installs it when it starts and it leaves with the root view.
//
// The notifications (alerts, toasts, the notice bar, the update banner) are
// drawn in the root view's overlay host (MyApp::overlayHost()); the dialogs
// are pushed on its navigator. A part not built yet writes what it would have
// shown to the log, as the logging shell does.
class RootAppShell final : public AppShell
{
public:
    explicit RootAppShell(MyApp &root);
    ~RootAppShell() override;

    void showFailAlert(const QString &text, AlertPlacement placement) override;
    void showSuccessAlert(const QString &text, AlertPlacement placement) override;
    void showMessageToast(const AppToast &toast) override;
    void showNotice(const AppNotice &notice) override;
    void showAppPatchToast(AppPatchToastType type) override;
    void removeAppPatchToast() override;
    void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version) override;
    void openCustomerDisplayAcceptDialog() override;
    QCoro::Task<void> logoutAfterUnauthenticated() override;

    // The active text table decides.
    std::optional<bool> englishTextsActive() const override;
    // The size of the window holding the root view.
    std::optional<QSizeF> windowLogicalSize() const override;
    bool rootViewExists() const override;

private:
    QPointer<MyApp> m_root;
};
