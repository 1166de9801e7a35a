#pragma once

#include <QMainWindow>

// The program's one top-level window: opened at a logical origin and size,
// its title bar following the system's dark or light choice on Windows, the
// keyboard focus handed to its content on activation, and the event loop
// ended once when it closes (with exit-on-close).
class HostWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit HostWindow(QWidget *parent = nullptr);
    ~HostWindow() override;

    // Creates the (still hidden) window and runs the creation hook; false
    // when the hook fails. A second open starts from a closed window.
    bool open(const QString &title, const QPoint &origin, const QSize &size);
    void setExitOnClose(bool exitOnClose) { m_exitOnClose = exitOnClose; }
    bool exitOnClose() const { return m_exitOnClose; }
    // The embedded content, or null.
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    // The window closed with exit-on-close: the event loop is to end (the
    // program connects this to the loop's quit).
    void quitRequested();

protected:
    virtual bool onCreated() { return true; }
    virtual void onDestroyed() { }
    void embedContent(QWidget *content);
    // Runs the destruction hook once per open window.
    void tearDown();

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
#endif

private:
    void focusContent();

    QWidget *m_content = nullptr;
    bool m_exitOnClose = false;
    bool m_open = false;
};
