#include "app_library.h"

#include "common_functionality_framework/extra_certificate_authority.h"
#include "logic/detached_task.h"
#include "logic/error_tracking.h"
#include "logic/log_categories.h"
#include "views/root/app_main.h"
#include "views/root/my_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
// Unexpected exceptions that reach the event loop are reported, and the
// program goes on.
class GuardedApplication final : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            ErrorTracking::captureException(e, QStringLiteral("event loop"));
        } catch (...) {
            ErrorTracking::captureUnknownException(QStringLiteral("event loop"));
        }
        return false;
    }
};

#ifdef Q_OS_UNIX
int stopSignalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char one = 1;
    [[maybe_unused]] const auto n = ::write(stopSignalPipe[1], &one, 1);
}

// SIGTERM and SIGINT close the window the normal way, so the station stops
// cleanly (and with exit code 0) when the system asks it to.
void installStopSignals(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, stopSignalPipe) != 0) {
        return;
    }
    auto *notifier = new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char c;
        [[maybe_unused]] const auto n = ::read(stopSignalPipe[0], &c, 1);
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#else
// Windows stops a windowed program through its window (WM_CLOSE), which
// Qt already handles.
void installStopSignals(QApplication &)
{ }
#endif
} // namespace

std::unique_ptr<QApplication> tavrixCreateApplication(int &argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrix"));
    QCoreApplication::setApplicationName(QStringLiteral("tavrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIX_VERSION_TEXT));
    auto app = std::make_unique<GuardedApplication>(argc, argv);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    installStopSignals(*app);
    // A back-end with a certificate of its own: an unusable file is reported
    // and the system's authorities stay the only ones.
    if (const auto problem = ExtraCertificateAuthority::installFromSettings()) {
        ErrorTracking::log(ErrorLevel::Error, *problem);
        qCWarning(lcApi, "%s", qPrintable(*problem));
    }
    return app;
}

QWidget *tavrixStartView(const AppEntry &entry, QWidget *hostWindow)
{
    Q_UNUSED(entry); // the application reads none of its arguments

    // The root view: the navigator with its pages, the overlay host and
    // the design-unit scaler. Its first page comes with the start-up sequence.
    auto *view = new MyApp;
    view->setFocusPolicy(Qt::StrongFocus);

    // The host registers its facilities once the view exists; the start-up
    // sequence (window options, services, splash) runs with the event loop.
    QPointer<MyApp> root(view);
    QMetaObject::invokeMethod(
        hostWindow, [root] { startDetached(appMain(root), QStringLiteral("the start-up sequence")); },
        Qt::QueuedConnection);
    return view;
}
