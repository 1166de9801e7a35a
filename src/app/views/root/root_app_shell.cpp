/*
 * Forwards what the services ask of the user interface to the toast functions, the dialogs and the
 * logout logic, and answers their questions about the root view. It keeps no state but a guarded
 * pointer to the root, so the questions about the view can still be answered after the root is
 * gone.
 */
#include "views/root/root_app_shell.h"

#include "views/screens/client_side/cashier_accept_client_connection.h"

#include "common_functionality_framework/app_notice.h"
#include "common_functionality_framework/app_toast.h"
#include "l10n/app_localizations.h"
#include "logic/log_categories.h"
#include "views/root/my_app.h"
#include "views/screens/shift/logout_logic.h"
#include "views/screens/windows_load_update/load_update_logic.h"
#include "views/widgets/toast/toast.h"

#include <QDebug>

RootAppShell::RootAppShell(MyApp &root)
    : m_root(&root)
{ }

RootAppShell::~RootAppShell() = default;

namespace {
double alertPosition(AlertPlacement placement)
{
    // Every placement other than centre ends up at the end side.
    return placement == AlertPlacement::centre ? toast::centrePosition : toast::endSidePosition;
}
} // namespace

void RootAppShell::showFailAlert(const QString &text, AlertPlacement placement)
{
    toast::showFailAlert(text, alertPosition(placement));
}

void RootAppShell::showSuccessAlert(const QString &text, AlertPlacement placement)
{
    toast::showSuccessAlert(text, alertPosition(placement));
}

void RootAppShell::showMessageToast(const AppToast &look)
{
    toast::showMessageToast(look);
}

void RootAppShell::showNotice(const AppNotice &notice)
{
    qCInfo(lcUi).noquote() << "notice:" << notice.text;
}

void RootAppShell::showAppPatchToast(AppPatchToastType type)
{
    toast::showAppPatchToast(type);
}

void RootAppShell::removeAppPatchToast()
{
    toast::removeAppPatchToast();
}

// The leading :: below selects the free function; without it the name would find this method,
// which would call itself without end.
void RootAppShell::showLoadUpdateDialog(const QString &build, const QString &link, const QString &version)
{
    ::showLoadUpdateDialog(build, link, version);
}

void RootAppShell::openCustomerDisplayAcceptDialog()
{
    CashierAcceptClientConnection::open();
}

QCoro::Task<void> RootAppShell::logoutAfterUnauthenticated()
{
    // Qualified for the same reason: the bare name would await this very coroutine again.
    co_await ::logoutAfterUnauthenticated();
}

std::optional<bool> RootAppShell::englishTextsActive() const
{
    return AppLocalizations::of().isEnglish();
}

std::optional<QSizeF> RootAppShell::windowLogicalSize() const
{
    if (!m_root) {
        return std::nullopt;
    }
    // window() is the top-level ancestor, or the root itself when it has no parent window, so the
    // size can be larger than the root view's own.
    return QSizeF(m_root->window()->size());
}

bool RootAppShell::rootViewExists() const
{
    return m_root != nullptr;
}
