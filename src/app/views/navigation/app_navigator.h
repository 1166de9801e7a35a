#pragma once

#include <QColor>
#include <QFuture>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class AppRouteObserver;

// The one in-window navigator of the root view: a stack of routes (pages,
// dialogs on their barrier, the wait page), each a child widget filling the
// navigator. Routes are not opaque: the ones below stay painted. Each route
// resolves exactly once with the value it is popped with, or with none when
// it is removed without one (replaced, popped with the rest, destroyed, or
// the navigator going away). Interface thread only.
class AppNavigator : public QWidget
{
    Q_OBJECT

public:
    enum class RouteKind { page, dialog, waitPage };
    using Result = std::optional<QVariant>;

    // Linear fades: in over 20 ms, out over 20 ms (pages) or 200 ms (the
    // wait page); dialogs appear and go without animation. Named periods
    // "pageFadeIn", "pageFadeOut", "waitPageFadeOut".
    static std::chrono::milliseconds fadeInPeriod();
    static std::chrono::milliseconds fadeOutPeriod(RouteKind kind);

    explicit AppNavigator(QWidget *parent = nullptr);
    ~AppNavigator() override;

    // The root navigator (the most recently created that still exists).
    static AppNavigator *current();

    // Takes ownership of `page`. popAllScreenFirst wins over usePushReplacement.
    QFuture<Result> pushPage(QWidget *page, bool popAllScreenFirst = false, bool usePushReplacement = false);
    QFuture<Result> pushDialog(
        QWidget *dialog, bool barrierDismissible = true, std::optional<QColor> barrierColor = std::nullopt);
    // A route of the given kind on top, for the wait page.
    QFuture<Result> pushRoute(QWidget *page, RouteKind kind);

    bool canPop() const { return m_routes.size() > 1; }
    // Removes the top route with the result; nothing with a single route.
    void pop(Result result = std::nullopt);
    void popUntilFirst();
    // Removes the route showing `page` wherever it is; false when none does.
    bool removeRoute(const QWidget *page, Result result = std::nullopt);

    bool isCurrent(const QWidget *page) const;
    QWidget *topPage() const;
    // The pages and dialogs from the first to the top.
    QList<QWidget *> pages() const;
    int routeCount() const { return int(m_routes.size()); }

    // AppNavigationHandler::routeObserver(), which this navigator feeds.
    AppRouteObserver &observer() const { return *m_observer; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Route;

    // With replaceFrom, the routes from that index up leave once the new one
    // is on top.
    QFuture<Result> add(QWidget *page, RouteKind kind, bool barrierDismissible,
        std::optional<QColor> barrierColor, std::optional<size_t> replaceFrom);
    void take(size_t index, Result result, bool animate);
    void onPageDestroyed(QObject *page);
    void fadeIn(QWidget *frame);
    void fadeOutAndDelete(QWidget *frame, RouteKind kind);

    std::vector<std::unique_ptr<Route>> m_routes;
    AppRouteObserver *m_observer;
    QPointer<AppNavigator> m_previousCurrent;
};
