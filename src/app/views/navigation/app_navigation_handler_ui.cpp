// The page operations of AppNavigationHandler, over the root view's navigator.
#include "common_functionality_framework/app_navigation_handler.h"

#include "views/navigation/app_navigator.h"
#include "views/navigation/app_route_observer.h"
#include "views/widgets/process_and_wait/process_and_wait.h"

#include <QApplication>
#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {
class NoNavigatorError : public std::runtime_error
{
public:
    NoNavigatorError()
        : std::runtime_error("no root navigator: the root view is not shown")
    { }
};

// Throws instead of returning null. The callers are coroutines, so the exception is stored in
// their task and reaches whoever awaits it, not code that merely calls them.
AppNavigator &navigatorFor(QWidget *page)
{
    AppNavigator *navigator = AppNavigator::current();
    if (!navigator) {
        // Nobody will show or own the page: do not leak it.
        if (page) {
            page->deleteLater();
        }
        throw NoNavigatorError();
    }
    return *navigator;
}
} // namespace

// The task finishes when the route ends, not when the page appears: it gives the value passed to
// pop or removeRoute, or none if the page was replaced or destroyed.
QCoro::Task<std::optional<QVariant>> AppNavigationHandler::pushPage(
    QWidget *page, bool popAllScreenFirst, bool usePushReplacement)
{
    QFuture<AppNavigator::Result> closed
        = navigatorFor(page).pushPage(page, popAllScreenFirst, usePushReplacement);
    co_return co_await closed;
}

QCoro::Task<std::optional<QVariant>> AppNavigationHandler::pushDialog(
    QWidget *dialog, bool barrierDismissible, std::optional<QColor> barrierColor)
{
    QFuture<AppNavigator::Result> closed
        = navigatorFor(dialog).pushDialog(dialog, barrierDismissible, barrierColor);
    co_return co_await closed;
}

QCoro::Task<std::optional<bool>> AppNavigationHandler::pushWaitScreen(
    QCoro::Task<std::optional<QString>> operation)
{
    auto *page = new ProcessAndWait(std::move(operation), ProcessAndWait::errorDisplayPeriod(), 0ms);
    // With no navigator this schedules the new page's deletion and throws, so the awaiter gets the
    // exception instead of the operation's outcome.
    AppNavigator &navigator = navigatorFor(page);
    // The page closes itself once; it leaves wherever it is on the stack,
    // and nothing else goes with it.
    QPointer<AppNavigator> guarded(&navigator);
    // The page as context ends the connection with it; guarded covers a navigator destroyed first.
    QObject::connect(page, &ProcessAndWait::closeRequested, page, [guarded, page](bool succeeded) {
        if (guarded) {
            guarded->removeRoute(page, QVariant(succeeded));
        }
    });
    QFuture<AppNavigator::Result> closed = navigator.pushRoute(page, AppNavigator::RouteKind::waitPage);
    const AppNavigator::Result result = co_await closed;
    // None means the route ended without a close request, for example along with its navigator,
    // and is kept apart from false, a failed operation.
    if (!result) {
        co_return std::nullopt;
    }
    co_return result->toBool();
}

void AppNavigationHandler::popPage(std::optional<QVariant> result)
{
    // Without a navigator, or with a single route left, nothing closes and the result is dropped.
    if (AppNavigator *navigator = AppNavigator::current()) {
        navigator->pop(std::move(result));
    }
}

void AppNavigationHandler::popAllPagesExceptFirstScreen()
{
    if (AppNavigator *navigator = AppNavigator::current()) {
        navigator->popUntilFirst();
    }
}

void AppNavigationHandler::closeKeyboard()
{
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

bool AppNavigationHandler::isCurrentPage(const QWidget *page)
{
    // A page under a dialog or a wait page is not current, and without a navigator no page is.
    const AppNavigator *navigator = AppNavigator::current();
    return navigator && navigator->isCurrent(page);
}

AppRouteObserver &AppNavigationHandler::routeObserver()
{
    // Subscribers connect once, whatever navigator is current; the navigator
    // of the root view forwards its changes here.
    static AppRouteObserver observer;
    return observer;
}
