/*
 * Stands in for the application shell and writes each request into a list or counter that tests
 * read back. Two requests can also run a callback set by the test: the update dialog and the
 * forced logout. Both are recorded first, so the callback already sees itself counted.
 */
#include "support/recording_app_shell.h"

RecordingAppShell::RecordingAppShell(Install install)
{
    if (install == Install::yes) {
        m_installed = true;
        m_previous = AppShell::installed();
        AppShell::install(this);
    }
}

RecordingAppShell::~RecordingAppShell()
{
    // Puts the old shell back only while this one is still the installed one, so a shell installed
    // later isn't pushed out.
    if (m_installed && AppShell::installed() == this) {
        AppShell::install(m_previous);
    }
}

QStringList RecordingAppShell::failAlerts() const
{
    QStringList texts;
    for (const Alert &alert : m_alerts) {
        if (!alert.success) {
            texts.append(alert.text);
        }
    }
    return texts;
}

QStringList RecordingAppShell::successAlerts() const
{
    QStringList texts;
    for (const Alert &alert : m_alerts) {
        if (alert.success) {
            texts.append(alert.text);
        }
    }
    return texts;
}

QStringList RecordingAppShell::toastTexts() const
{
    QStringList texts;
    for (const AppToast &toast : m_toasts) {
        texts.append(toast.text);
    }
    return texts;
}

// Empties the records only; the callbacks and the answers set by the test stay.
void RecordingAppShell::clear()
{
    m_alerts.clear();
    m_toasts.clear();
    m_notices.clear();
    m_patchToasts.clear();
    m_updateDialogs.clear();
    m_acceptDialogs = 0;
    m_logouts = 0;
}

void RecordingAppShell::showFailAlert(const QString &text, AlertPlacement placement)
{
    m_alerts.append(Alert {text, placement, false});
}

void RecordingAppShell::showSuccessAlert(const QString &text, AlertPlacement placement)
{
    m_alerts.append(Alert {text, placement, true});
}

void RecordingAppShell::showMessageToast(const AppToast &toast)
{
    m_toasts.append(toast);
}

void RecordingAppShell::showNotice(const AppNotice &notice)
{
    m_notices.append(notice);
}

void RecordingAppShell::showAppPatchToast(AppPatchToastType type)
{
    m_patchToasts.append(type == AppPatchToastType::needRestart ? QStringLiteral("needRestart")
                                                                : QStringLiteral("loadingUpdate"));
}

void RecordingAppShell::removeAppPatchToast()
{
    m_patchToasts.append(QStringLiteral("removed"));
}

void RecordingAppShell::showLoadUpdateDialog(
    const QString &build, const QString &link, const QString &version)
{
    m_updateDialogs.append(UpdateOffer {build, link, version});
    if (m_onUpdateDialog) {
        // Calls a copy, so the callback may replace itself through setOnLoadUpdateDialog() while
        // it runs. The offer it receives is a reference into the list, valid only until the list
        // changes.
        const auto opened = m_onUpdateDialog;
        opened(m_updateDialogs.last());
    }
}

void RecordingAppShell::openCustomerDisplayAcceptDialog()
{
    ++m_acceptDialogs;
}

QCoro::Task<void> RecordingAppShell::logoutAfterUnauthenticated()
{
    ++m_logouts;
    if (m_logout) {
        // The copy lives in the coroutine frame and keeps the callable and its captures alive
        // while the logout is suspended, even if setLogout() is called meanwhile.
        const auto logout = m_logout;
        co_await logout();
    }
}
