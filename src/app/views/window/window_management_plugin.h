#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QPointer>
#include <QSize>

class QWidget;

// How the application wants its window when it is first shown.
struct WindowOptions
{
    QSize size;
    bool centred = true;
    QSize minimumSize;
    QSize maximumSize;
    bool skipTaskbar = false;

    // The options the application starts with: 1024 x 768 centred, at least
    // 1024 x 768 and at most 2560 x 1440, shown in the task bar.
    static WindowOptions startup();
};

// The host's window as the application manages it.
class WindowManagementPlugin : public NativePlugin
{
public:
    explicit WindowManagementPlugin(QWidget *window);

    QWidget *window() const { return m_window; }
    // Takes the window out of full-screen, maximised or minimised state, then
    // applies size, limits, centring on its screen and task-bar presence.
    void applyOptions(const WindowOptions &options);
    void show();
    // Brings the window to the front with the keyboard focus.
    void focus();

private:
    QPointer<QWidget> m_window;
};

// Applies the start-up options to the host's window, then shows and focuses
// it, as the application does once its view runs. Nothing without the
// facility.
void showWindowWithStartupOptions(WindowManagementPlugin *windowManagement);
