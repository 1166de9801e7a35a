#pragma once

#include "common_functionality_framework/app_notice.h"
#include "common_functionality_framework/app_shell.h"
#include "common_functionality_framework/app_toast.h"

#include <QList>
#include <QStringList>

#include <functional>

// A shell that records what the services asked of the interface, for tests.
// By default it installs itself while it exists and puts the shell that was
// installed before back afterwards; a simulated station of its own (one of
// several in one test) passes Install::no and is handed to that station.
class RecordingAppShell final : public AppShell
{
public:
    enum class Install { yes, no };

    struct Alert
    {
        QString text;
        AlertPlacement placement = AlertPlacement::endSide;
        bool success = false;
    };

    struct UpdateOffer
    {
        QString build;
        QString link;
        QString version;
    };

    explicit RecordingAppShell(Install install = Install::yes);
    ~RecordingAppShell() override;

    // What was asked, in order.
    const QList<Alert> &alerts() const { return m_alerts; }
    QStringList failAlerts() const;
    QStringList successAlerts() const;
    const QList<AppToast> &toasts() const { return m_toasts; }
    QStringList toastTexts() const;
    const QList<AppNotice> &notices() const { return m_notices; }
    // The update banner as "loadingUpdate", "needRestart" and "removed".
    const QStringList &patchToasts() const { return m_patchToasts; }
    const QList<UpdateOffer> &loadUpdateDialogs() const { return m_updateDialogs; }
    int acceptDialogs() const { return m_acceptDialogs; }
    int logouts() const { return m_logouts; }
    void clear();

    // Answers.
    // What the forced logout does besides being counted (nothing by default).
    void setLogout(std::function<QCoro::Task<void>()> logout) { m_logout = std::move(logout); }
    // None (the default) leaves the language to the settings service.
    void setEnglishTextsActive(std::optional<bool> english) { m_english = english; }
    // The design size 1133 x 776 by default.
    void setWindowLogicalSize(std::optional<QSizeF> size) { m_windowSize = size; }
    void setRootViewExists(bool exists) { m_rootView = exists; }
    // What the installer dialog does when it opens, besides being recorded.
    void setOnLoadUpdateDialog(std::function<void(const UpdateOffer &offer)> opened)
    {
        m_onUpdateDialog = std::move(opened);
    }

    void showFailAlert(const QString &text, AlertPlacement placement) override;
    void showSuccessAlert(const QString &text, AlertPlacement placement) override;
    void showMessageToast(const AppToast &toast) override;
    void showNotice(const AppNotice &notice) override;
    void showAppPatchToast(AppPatchToastType type) override;
    void removeAppPatchToast() override;
    void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version) override;
    void openCustomerDisplayAcceptDialog() override;
    QCoro::Task<void> logoutAfterUnauthenticated() override;
    std::optional<bool> englishTextsActive() const override { return m_english; }
    std::optional<QSizeF> windowLogicalSize() const override { return m_windowSize; }
    bool rootViewExists() const override { return m_rootView; }

private:
    bool m_installed = false;
    AppShell *m_previous = nullptr;
    QList<Alert> m_alerts;
    QList<AppToast> m_toasts;
    QList<AppNotice> m_notices;
    QStringList m_patchToasts;
    QList<UpdateOffer> m_updateDialogs;
    int m_acceptDialogs = 0;
    int m_logouts = 0;
    std::function<QCoro::Task<void>()> m_logout;
    std::function<void(const UpdateOffer &)> m_onUpdateDialog;
    std::optional<bool> m_english;
    std::optional<QSizeF> m_windowSize = QSizeF(1133, 776);
    bool m_rootView = true;
};
