/*
 * Applies a set of options to one window, then shows and focuses it. showWindowWithStartupOptions
 * runs the whole sequence, and show() has to follow applyOptions() because a flag change there can
 * leave the window hidden. The window is held through a QPointer, so the calls do nothing once it
 * has been destroyed.
 */
#include "views/window/window_management_plugin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowOptions WindowOptions::startup()
{
    WindowOptions options;
    options.size = QSize(1024, 768);
    options.centred = true;
    options.minimumSize = QSize(1024, 768);
    options.maximumSize = QSize(2560, 1440);
    options.skipTaskbar = false;
    return options;
}

WindowManagementPlugin::WindowManagementPlugin(QWidget *window)
    : m_window(window)
{ }

void WindowManagementPlugin::applyOptions(const WindowOptions &options)
{
    if (!m_window) {
        return;
    }
    m_window->setWindowState(
        m_window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    // Changing a flag hides a shown window: only when it differs.
    if (m_window->windowFlags().testFlag(Qt::Tool) != options.skipTaskbar) {
        m_window->setWindowFlag(Qt::Tool, options.skipTaskbar);
    }
    // The limits go in before the size because resize() is bounded by them. A default-constructed
    // QSize is invalid, so an option left unset changes nothing.
    if (options.minimumSize.isValid()) {
        m_window->setMinimumSize(options.minimumSize);
    }
    if (options.maximumSize.isValid()) {
        m_window->setMaximumSize(options.maximumSize);
    }
    if (options.size.isValid()) {
        m_window->resize(options.size);
    }
    if (options.centred) {
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            // The frame (title bar and borders) is centred, not only the client area.
            const QSize frameExtra = m_window->frameGeometry().size() - m_window->geometry().size();
            // With a 1024 x 768 client area and a frame adding 16 x 39, the rectangle is 1040 x
            // 807; in an available area of 1920 x 1040 at the origin its top left lands at (440,
            // 116). move() takes the frame's corner, not the client area's.
            QRect frame(QPoint(0, 0), m_window->size() + frameExtra);
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
}

void WindowManagementPlugin::show()
{
    if (m_window) {
        m_window->show();
    }
}

void WindowManagementPlugin::focus()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

void showWindowWithStartupOptions(WindowManagementPlugin *windowManagement)
{
    if (windowManagement == nullptr) {
        return;
    }
    windowManagement->applyOptions(WindowOptions::startup());
    windowManagement->show();
    windowManagement->focus();
}
