#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class KeyboardListenerSupport;
class QKeyEvent;

// The one application-wide watch on the hardware keyboard behind every
// KeyboardListenerSupport: an event filter on the application that sees each
// key press once (a press travels the window, the focused control and its
// parents as one event), hands it to the registered listeners and lets it go
// on unchanged.
class HardwareKeyboard : public QObject
{
    Q_OBJECT

public:
    static HardwareKeyboard &instance();

    void addHandler(KeyboardListenerSupport *listener);
    void removeHandler(KeyboardListenerSupport *listener);
    int handlerCount() const { return int(m_listeners.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HardwareKeyboard();
    bool isNewEvent(const QKeyEvent *event);
    void dispatch(const QKeyEvent &event);

    QList<QPointer<KeyboardListenerSupport>> m_listeners;
    bool m_installed = false;
    // The key event seen last, to recognise the same event again on its way
    // through the widgets.
    struct Seen
    {
        const void *address = nullptr;
        int type = 0;
        int key = 0;
        quint64 timestamp = 0;
        QString text;
        quint32 scanCode = 0;
    };
    Seen m_last;
};
