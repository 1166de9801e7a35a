#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

#include <qcoro/qcorotask.h>

class MyApp;

// The start-up sequence of the application, run once the host's window and
// facilities exist: error tracking, the single-instance guard (a second start
// hands over to the running one and ends with exit code 0), the window
// options, the platform requests, the cloud project, then the service
// registry beneath the root view, which then shows the splash. A step that
// fails is reported and the start goes on, so the station always gets its
// window.
QCoro::Task<> appMain(QPointer<MyApp> root);

// The name the running instance listens under: "tavrix_windows_app" (a named
// pipe on Windows); elsewhere a socket of that name in the data folder, so
// that each data folder has its own instance.
QString singleInstanceIdentifier();

// The design canvases every size on a screen is given in.
inline constexpr QSize appTabletDesignSize {1133, 776};
inline constexpr QSize appPhoneDesignSize {393, 852};

// The style of the system's status bar: dark content (a copy callers may change).
struct SystemUiOverlayStyle
{
    bool darkStatusBarContent = true;
};
SystemUiOverlayStyle defaultAppStatusBar();

// Orientation requests. A desktop window has no orientation to lock: each
// completes at once, accepted.
QCoro::Task<> setDeviceOrientationsToLandscape();
QCoro::Task<> setDeviceOrientationsToPortrait();
