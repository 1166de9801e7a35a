#include "views/navigation/app_navigator.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "logic/awaitable_result.h"
#include "logic/named_periods.h"
#include "views/constants/app_colors.h"
#include "views/navigation/app_route_observer.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <functional>

using namespace std::chrono_literals;

namespace {
QPointer<AppNavigator> currentNavigator;

bool holds(const QWidget *frame, const QWidget *widget)
{
    return widget && (widget == frame || frame->isAncestorOf(widget));
}

// A dialog that paints every pixel of its rectangle hides what lies under
// it completely.
bool coversItsRect(const QWidget *dialog)
{
    if (!dialog || dialog->isHidden() || dialog->graphicsEffect() || !dialog->mask().isEmpty()) {
        return false;
    }
    return dialog->testAttribute(Qt::WA_OpaquePaintEvent)
        || (dialog->autoFillBackground() && dialog->palette().brush(dialog->backgroundRole()).isOpaque());
}

// The dialog a route frame shows on its barrier, or none.
QWidget *dialogOf(QWidget *frame);

// The routes below an opaque dialog are left unpainted under it: the dim
// barrier is translucent, so without this every repaint inside the dialog
// (a keystroke, a focus animation) would repaint the screens beneath too.
// The navigator's frames are its child widgets, bottom first.
void maskUnderOpaqueDialogs(QWidget *navigator)
{
    if (!navigator) {
        return;
    }
    QList<QWidget *> frames;
    for (QObject *child : navigator->children()) {
        auto *frame = qobject_cast<QWidget *>(child);
        if (frame && !frame->isHidden()) {
            frames.append(frame);
        }
    }
    for (qsizetype below = 0; below < frames.size(); ++below) {
        QWidget *frame = frames[below];
        QRegion shown(frame->rect());
        for (qsizetype above = below + 1; above < frames.size(); ++above) {
            // A route fading in or out is see-through as a whole.
            QWidget *dialog = frames[above]->graphicsEffect() ? nullptr : dialogOf(frames[above]);
            if (coversItsRect(dialog)) {
                const QPoint at = dialog->mapTo(navigator, QPoint(0, 0)) - frame->pos();
                shown -= QRect(at, dialog->size());
            }
        }
        if (shown == QRegion(frame->rect()) || shown.isEmpty()) {
            if (!frame->mask().isEmpty()) {
                frame->clearMask();
            }
        } else if (frame->mask() != shown) {
            frame->setMask(shown);
        }
    }
}

// The dimmed area behind a dialog. The dialog sits centred on it at its own
// size; a press on the barrier outside the dialog asks to dismiss it.
class DialogBarrier final : public QWidget
{
public:
    DialogBarrier(QWidget *dialog, QColor color, bool dismissible, std::function<void()> onOutsidePress,
        QWidget *parent)
        : QWidget(parent)
        , m_dialog(dialog)
        , m_color(color)
        , m_dismissible(dismissible)
        , m_onOutsidePress(std::move(onOutsidePress))
    {
        setObjectName(QStringLiteral("dialogBarrier"));
        dialog->setParent(this);
        dialog->installEventFilter(this);
        placeDialog();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
    }

public:
    QWidget *dialog() const { return m_dialog; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (m_dismissible && m_dialog && !m_dialog->geometry().contains(event->position().toPoint())) {
            m_onOutsidePress();
        }
    }

    void resizeEvent(QResizeEvent *) override { placeDialog(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
            placeDialog();
        }
        if (watched == m_dialog
            && (event->type() == QEvent::Show || event->type() == QEvent::Hide
                || event->type() == QEvent::Move)) {
            // A hidden dialog covers nothing: the screens below show there
            // again. Not while the navigator itself is being torn down.
            if (auto *navigator = qobject_cast<AppNavigator *>(parentWidget())) {
                maskUnderOpaqueDialogs(navigator);
            }
        }
        return false;
    }

private:
    void placeDialog()
    {
        if (!m_dialog) {
            return;
        }
        // A dialog that sized itself keeps its size; otherwise it takes the
        // size its layout asks for. Either way it fits the window.
        QSize size = m_dialog->testAttribute(Qt::WA_Resized) ? m_dialog->size() : m_dialog->sizeHint();
        size = size.boundedTo(this->size()).expandedTo(QSize(1, 1));
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        if (m_dialog->geometry() != target) {
            const bool sized = m_dialog->testAttribute(Qt::WA_Resized);
            m_dialog->setGeometry(target);
            // setGeometry marks the dialog as explicitly sized; keep following
            // its size hint when it never sized itself.
            m_dialog->setAttribute(Qt::WA_Resized, sized);
            maskUnderOpaqueDialogs(parentWidget());
        }
    }

    QPointer<QWidget> m_dialog;
    QColor m_color;
    bool m_dismissible;
    std::function<void()> m_onOutsidePress;
};

QWidget *dialogOf(QWidget *frame)
{
    auto *barrier = dynamic_cast<DialogBarrier *>(frame);
    return barrier ? barrier->dialog() : nullptr;
}
} // namespace

struct AppNavigator::Route
{
    QPointer<QWidget> page;
    QPointer<QWidget> frame;
    RouteKind kind = RouteKind::page;
    AwaitableResult<Result> result {std::nullopt};
    QMetaObject::Connection destroyedConnection;
};

std::chrono::milliseconds AppNavigator::fadeInPeriod()
{
    return NamedPeriods::get(QStringLiteral("pageFadeIn"), 20ms);
}

std::chrono::milliseconds AppNavigator::fadeOutPeriod(RouteKind kind)
{
    switch (kind) {
    case RouteKind::page: return NamedPeriods::get(QStringLiteral("pageFadeOut"), 20ms);
    case RouteKind::waitPage: return NamedPeriods::get(QStringLiteral("waitPageFadeOut"), 200ms);
    case RouteKind::dialog: break;
    }
    return 0ms;
}

AppNavigator::AppNavigator(QWidget *parent)
    : QWidget(parent)
    , m_observer(&AppNavigationHandler::routeObserver())
    , m_previousCurrent(currentNavigator)
{
    setObjectName(QStringLiteral("appNavigator"));
    currentNavigator = this;
}

AppNavigator::~AppNavigator()
{
    // The pages die with this widget after this body: their destroyed signals
    // must not reach a navigator that is half gone. Every open route resolves
    // with none.
    for (const auto &route : m_routes) {
        disconnect(route->destroyedConnection);
    }
    m_routes.clear();
    if (currentNavigator == this || !currentNavigator) {
        currentNavigator = m_previousCurrent;
    }
}

AppNavigator *AppNavigator::current()
{
    return currentNavigator.data();
}

QFuture<AppNavigator::Result> AppNavigator::pushPage(
    QWidget *page, bool popAllScreenFirst, bool usePushReplacement)
{
    if (popAllScreenFirst && !m_routes.empty()) {
        return add(page, RouteKind::page, false, std::nullopt, 0);
    }
    if (usePushReplacement && !m_routes.empty()) {
        return add(page, RouteKind::page, false, std::nullopt, m_routes.size() - 1);
    }
    return add(page, RouteKind::page, false, std::nullopt, std::nullopt);
}

QFuture<AppNavigator::Result> AppNavigator::pushDialog(
    QWidget *dialog, bool barrierDismissible, std::optional<QColor> barrierColor)
{
    return add(dialog, RouteKind::dialog, barrierDismissible, barrierColor, std::nullopt);
}

QFuture<AppNavigator::Result> AppNavigator::pushRoute(QWidget *page, RouteKind kind)
{
    return add(page, kind, false, std::nullopt, std::nullopt);
}

QFuture<AppNavigator::Result> AppNavigator::add(QWidget *page, RouteKind kind, bool barrierDismissible,
    std::optional<QColor> barrierColor, std::optional<size_t> replaceFrom)
{
    QWidget *previousTop = topPage();
    auto route = std::make_unique<Route>();
    route->page = page;
    route->kind = kind;
    if (kind == RouteKind::dialog) {
        QPointer<QWidget> guarded(page);
        route->frame = new DialogBarrier(
            page, barrierColor.value_or(AppColors::barrier()), barrierDismissible,
            [this, guarded] {
                if (!guarded) {
                    return;
                }
                // A dialog with a back handler of its own decides (it may ask first).
                if (guarded->metaObject()->indexOfMethod("onBackRequest()") >= 0) {
                    QMetaObject::invokeMethod(guarded, "onBackRequest");
                    return;
                }
                removeRoute(guarded, std::nullopt);
            },
            this);
    } else {
        page->setParent(this);
        route->frame = page;
    }
    route->destroyedConnection
        = connect(page, &QObject::destroyed, this, &AppNavigator::onPageDestroyed, Qt::DirectConnection);
    QFuture<Result> future = route->result.future();
    QWidget *frame = route->frame;
    m_routes.push_back(std::move(route));

    frame->setGeometry(rect());
    frame->show();
    frame->raise();
    if (kind != RouteKind::dialog) {
        fadeIn(frame);
    }
    maskUnderOpaqueDialogs(this);

    // The keyboard belongs to the new top: nothing below keeps the focus.
    if (QWidget *focused = QApplication::focusWidget(); holds(this, focused) && !holds(frame, focused)) {
        focused->clearFocus();
    }
    page->setFocus(Qt::OtherFocusReason);

    if (replaceFrom) {
        // Replaced routes leave below the new one, resolving with none.
        while (m_routes.size() - 1 > *replaceFrom) {
            take(*replaceFrom, std::nullopt, true);
        }
    } else if (previousTop) {
        emit m_observer->covered(previousTop);
    }
    emit m_observer->routesChanged();
    return future;
}

void AppNavigator::pop(Result result)
{
    if (!canPop()) {
        return;
    }
    take(m_routes.size() - 1, std::move(result), true);
    if (QWidget *top = topPage()) {
        emit m_observer->uncovered(top);
    }
    emit m_observer->routesChanged();
}

void AppNavigator::popUntilFirst()
{
    if (!canPop()) {
        return;
    }
    while (m_routes.size() > 1) {
        take(m_routes.size() - 1, std::nullopt, true);
    }
    emit m_observer->uncovered(topPage());
    emit m_observer->routesChanged();
}

bool AppNavigator::removeRoute(const QWidget *page, Result result)
{
    for (size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i]->page == page) {
            const bool wasTop = i + 1 == m_routes.size();
            take(i, std::move(result), true);
            if (wasTop && topPage()) {
                emit m_observer->uncovered(topPage());
            }
            emit m_observer->routesChanged();
            return true;
        }
    }
    return false;
}

void AppNavigator::take(size_t index, Result result, bool animate)
{
    std::unique_ptr<Route> route = std::move(m_routes[index]);
    m_routes.erase(m_routes.begin() + qsizetype(index));
    disconnect(route->destroyedConnection);
    // The awaiter resumes once the route's widgets are gone, so code that
    // awaited from a page removed with this one finds its guard cleared and
    // does nothing more (a removed page pushes no follow-up page).
    if (route->frame) {
        connect(route->frame, &QObject::destroyed, this,
            [done = route->result, result]() mutable { done.complete(std::move(result)); });
    } else {
        route->result.complete(std::move(result));
    }
    if (QWidget *frame = route->frame) {
        if (holds(frame, QApplication::focusWidget())) {
            QApplication::focusWidget()->clearFocus();
        }
        if (animate) {
            fadeOutAndDelete(frame, route->kind);
        } else {
            frame->hide();
            frame->deleteLater();
        }
    }
    maskUnderOpaqueDialogs(this);
    if (QWidget *top = topPage(); top && QApplication::focusWidget() == nullptr) {
        top->setFocus(Qt::OtherFocusReason);
    }
}

void AppNavigator::onPageDestroyed(QObject *page)
{
    // A page deleted by someone else: its route goes, resolving with none.
    for (size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i]->page == nullptr || m_routes[i]->page == page) {
            const bool wasTop = i + 1 == m_routes.size();
            std::unique_ptr<Route> route = std::move(m_routes[i]);
            m_routes.erase(m_routes.begin() + qsizetype(i));
            route->result.complete(std::nullopt);
            if (route->frame && route->frame != page) {
                route->frame->hide();
                route->frame->deleteLater();
            }
            maskUnderOpaqueDialogs(this);
            if (wasTop && topPage()) {
                emit m_observer->uncovered(topPage());
            }
            emit m_observer->routesChanged();
            return;
        }
    }
}

void AppNavigator::fadeIn(QWidget *frame)
{
    const auto period = fadeInPeriod();
    if (period <= 0ms) {
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(frame);
    effect->setOpacity(0.0);
    frame->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(int(period.count()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    QPointer<QWidget> guarded(frame);
    connect(animation, &QPropertyAnimation::finished, frame, [guarded, effect] {
        // Painting through an effect costs a pixmap per frame: drop it once
        // the page is fully shown (unless a fade-out replaced it meanwhile).
        if (guarded && guarded->graphicsEffect() == effect) {
            guarded->setGraphicsEffect(nullptr);
        }
    });
    animation->start();
}

void AppNavigator::fadeOutAndDelete(QWidget *frame, RouteKind kind)
{
    // A route on its way out takes no more input.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto period = fadeOutPeriod(kind);
    if (period <= 0ms) {
        frame->hide();
        frame->deleteLater();
        return;
    }
    auto *current = qobject_cast<QGraphicsOpacityEffect *>(frame->graphicsEffect());
    const double from = current ? current->opacity() : 1.0;
    auto *effect = new QGraphicsOpacityEffect(frame);
    effect->setOpacity(from);
    frame->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(int(period.count()));
    animation->setStartValue(from);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    connect(animation, &QPropertyAnimation::finished, frame, [frame] {
        frame->hide();
        frame->deleteLater();
    });
    animation->start();
}

bool AppNavigator::isCurrent(const QWidget *page) const
{
    return page && !m_routes.empty() && m_routes.back()->page == page;
}

QWidget *AppNavigator::topPage() const
{
    return m_routes.empty() ? nullptr : m_routes.back()->page.data();
}

QList<QWidget *> AppNavigator::pages() const
{
    QList<QWidget *> out;
    for (const auto &route : m_routes) {
        out.append(route->page.data());
    }
    return out;
}

void AppNavigator::resizeEvent(QResizeEvent *)
{
    for (const auto &route : m_routes) {
        if (route->frame) {
            route->frame->setGeometry(rect());
        }
    }
    // The routes' rectangles changed even where a dialog kept its place.
    maskUnderOpaqueDialogs(this);
}
