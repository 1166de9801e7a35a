/*
 * Checks return codes and drawer codes through RestaurantProvider, each behind a wait screen. The
 * verdict on a return code travels through a shared flag, while that on a drawer code is the wait
 * screen's own result. In both paths a text that is not purely ASCII digits never reaches the
 * provider.
 */
#include "views/screens/home/menu/code_checks_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/toolbar_texts.h"
#include "views/screens/home/menu/return_code_dialog.h"

#include <memory>

namespace {

// Reports no error whatever the verdict, and leaves the verdict in the shared flag for
// checkReturnCodeFromServer to read after the wait.
QCoro::Task<std::optional<QString>> recordReturnCodeCheck(QString code, std::shared_ptr<bool> accepted)
{
    auto &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    const std::optional<QString> error = co_await restaurant.checkReturnCode(code);
    *accepted = !error.has_value();
    // The wait page closes with the request and never shows the back-end's text.
    co_return std::nullopt;
}

// Wraps a local refusal in the same task type as a request, so checkDrawerCode can hand either one
// to the wait screen.
QCoro::Task<std::optional<QString>> refused(QString text)
{
    co_return text;
}

} // namespace

bool isSendableCode(const QString &code)
{
    if (code.isEmpty()) {
        return false;
    }
    for (const QChar c : code) {
        // Compares with the ASCII range because QChar::isDigit also accepts other decimal digits,
        // such as Arabic-Indic ones. "0042" passes, "12a" and "1 2" do not.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QCoro::Task<bool> checkReturnCodeFromServerWithDialog()
{
    const std::optional<QVariant> result = co_await AppNavigationHandler::pushDialog(new ReturnCodeDialog);
    co_return result && result->toBool();
}

QCoro::Task<std::optional<QString>> checkReturnCodeFromServer(QString code)
{
    auto context = AppNavigationHandler::getBuildContext();
    // Tested before the format, so without a connection even an empty code gets the online
    // message.
    if (!context.read<TimeProvider>().isConnectedToServer()) {
        co_return tx(Texts::Toolbar::mustBeOnlineToCheckCode);
    }
    if (!isSendableCode(code)) {
        co_return tx(Texts::Toolbar::returnCodeIsInvalid);
    }
    // Starts as false, so a wait that ends before the check has finished reads as a refusal.
    auto accepted = std::make_shared<bool>(false);
    auto checking = recordReturnCodeCheck(code, accepted);
    co_await AppNavigationHandler::pushWaitScreen(std::move(checking));
    if (*accepted) {
        co_return std::nullopt;
    }
    co_return tx(Texts::Toolbar::returnCodeIsInvalid);
}

QCoro::Task<bool> checkDrawerCode(QString code)
{
    auto &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    QCoro::Task<std::optional<QString>> checking = isSendableCode(code)
        ? restaurant.checkDrawerCode(code)
        : refused(tx(Texts::Toolbar::enterNumbersOnly));
    const std::optional<bool> accepted = co_await AppNavigationHandler::pushWaitScreen(std::move(checking));
    co_return accepted.value_or(false);
}
