#pragma once

#include "common_functionality_framework/build_context.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;
class AppRouteObserver;

// The program's one navigation service, static only. The root context lives
// here in app_core; the page operations are defined by the interface library
// (views/navigation/), which owns the one in-window navigator they work on.
// Pages and dialogs are child widgets of the root window, stacked and never
// opaque: the page below stays painted.
class AppNavigationHandler
{
public:
    // The root context. Throws ServiceRegistryError when no registry exists
    // yet (before start-up has registered the service objects).
    static BuildContext getBuildContext();
    static bool hasBuildContext() { return ServiceRegistry::current() != nullptr; }

    // Shows a page (the navigator takes ownership) and completes with the value
    // it is popped with; none when it was removed without one. With
    // popAllScreenFirst the page becomes the only one; else with
    // usePushReplacement it replaces the top page. The push itself happens
    // before the first suspension, so a caller need not await it.
    static QCoro::Task<std::optional<QVariant>> pushPage(
        QWidget *page, bool popAllScreenFirst = false, bool usePushReplacement = false);

    // Shows a dialog over the current page without animation, on a barrier
    // (the toolkit's dim colour unless given). With barrierDismissible a click
    // outside the dialog closes it with no value.
    static QCoro::Task<std::optional<QVariant>> pushDialog(
        QWidget *dialog, bool barrierDismissible = true, std::optional<QColor> barrierColor = std::nullopt);

    // Runs behind the wait page until the (already running) operation ends:
    // true when it ended with no error text, false after its error text was
    // shown, none when the wait page was removed by other means.
    static QCoro::Task<std::optional<bool>> pushWaitScreen(QCoro::Task<std::optional<QString>> operation);

    // Removes the top page or dialog and hands it the result; nothing when only
    // one page is shown.
    static void popPage(std::optional<QVariant> result = std::nullopt);
    static void popAllPagesExceptFirstScreen();
    // Takes the keyboard focus from whichever control holds it.
    static void closeKeyboard();
    // The page (or dialog) is the top route of the navigator.
    static bool isCurrentPage(const QWidget *page);

    // Tells subscribers when a page is covered by another or uncovered again.
    static AppRouteObserver &routeObserver();
};
