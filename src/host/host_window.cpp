#include "host_window.h"

#include <QCloseEvent>

#ifdef Q_OS_WIN
#include "windows/windows_title_bar.h"

#include <windows.h>
#endif

HostWindow::HostWindow(QWidget *parent)
    : QMainWindow(parent)
{ }

HostWindow::~HostWindow() = default;

bool HostWindow::open(const QString &title, const QPoint &origin, const QSize &size)
{
    tearDown();
    setWindowTitle(title);
    // Logical pixels: Qt scales them for the monitor's DPI.
    setGeometry(QRect(origin, size));
    winId(); // the native window exists from here on, not yet visible
#ifdef Q_OS_WIN
    ApplyTitleBarTheme(reinterpret_cast<void *>(winId()));
#endif
    m_open = true;
    return onCreated();
}

void HostWindow::embedContent(QWidget *content)
{
    m_content = content;
    setCentralWidget(content); // fills the client area from now on
    focusContent();
}

void HostWindow::tearDown()
{
    if (!m_open) {
        return;
    }
    m_open = false;
    onDestroyed();
    m_content = nullptr;
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    const bool wasOpen = m_open;
    tearDown();
    if (wasOpen && m_exitOnClose) {
        Q_EMIT quitRequested();
    }
}

void HostWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        focusContent();
    }
}

void HostWindow::focusContent()
{
    if (m_content == nullptr) {
        return;
    }
    // The content keeps the focus of its own inner controls (the window's
    // focus child lasts while the window is inactive).
    const QWidget *focused = focusWidget();
    if (focused != m_content && !m_content->isAncestorOf(focused)) {
        m_content->setFocus(Qt::ActiveWindowFocusReason);
    }
}

#ifdef Q_OS_WIN
bool HostWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    const auto *msg = static_cast<const MSG *>(message);
    if (eventType == "windows_generic_MSG" && msg->message == colourChangeMessage()) {
        ApplyTitleBarTheme(reinterpret_cast<void *>(winId()));
    }
    return QMainWindow::nativeEvent(eventType, message, result);
}
#endif
