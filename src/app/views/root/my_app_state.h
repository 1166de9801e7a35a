#pragma once

#include "views/root/connectivity_source.h"

#include "logic/task_scope.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

class MyApp;

// The program-wide jobs of the root view that no screen owns: the three
// deferred start jobs (code-push check, the connectivity subscription, the
// USB printer scan), the reaction to connectivity changes, the reaction to
// the window returning to the foreground, and the release of shared
// resources when the root goes. Started by the start-up sequence.
class MyAppState : public QObject
{
    Q_OBJECT

public:
    using ConnectivitySourceFactory = std::function<std::unique_ptr<ConnectivitySource>()>;

    // Without a factory the system's network information is followed.
    explicit MyAppState(MyApp &root, ConnectivitySourceFactory connectivitySource = {});
    ~MyAppState() override;

    // The delay of each deferred start job and of the foreground job
    // (named period "waitTimeBeforeInitialize").
    static std::chrono::milliseconds waitTimeBeforeInitialize();

    // Re-establishes the push channel and, with a shift open and online
    // ordering active, fetches the received online orders.
    QCoro::Task<> notificationsAndOnlineOrderAfterChanges();

    // One connectivity change, with the list of current connection kinds.
    void onConnectivityChanged(const QList<ConnectivityResult> &kinds);
    // One change of the application's state (foreground, background...).
    void onApplicationStateChanged(Qt::ApplicationState state);

    bool isSubscribedToConnectivity() const { return m_connectivitySubscription != nullptr; }
    // Completes once no job started here runs (tests settle on it).
    QCoro::Task<> join() { return m_work.join(); }

private:
    void subscribeToConnectivity();
    QCoro::Task<> restartAfterConnection();
    QCoro::Task<> restartAfterForeground();

    QPointer<MyApp> m_root;
    ConnectivitySourceFactory m_connectivityFactory;
    std::unique_ptr<ConnectivitySource> m_connectivitySubscription;
    QMetaObject::Connection m_lifecycleConnection;
    TaskScope m_work;
};
