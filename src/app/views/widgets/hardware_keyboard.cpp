/*
 * Filters the application's events for key presses and passes each new one to the listeners that
 * are active at that moment. Listeners register themselves and are held by weak pointers, so one
 * destroyed in the middle of a round is noticed. The filter doesn't consume events.
 */
#include "views/widgets/hardware_keyboard.h"

#include "views/widgets/keyboard_listener_support.h"

#include <QCoreApplication>
#include <QKeyEvent>

HardwareKeyboard &HardwareKeyboard::instance()
{
    // Never deleted, so a listener destroyed late in shutdown can still unregister.
    static HardwareKeyboard *keyboard = new HardwareKeyboard;
    return *keyboard;
}

HardwareKeyboard::HardwareKeyboard()
    : QObject(nullptr)
{ }

void HardwareKeyboard::addHandler(KeyboardListenerSupport *listener)
{
    // The filter needs an application object, so it is installed with the first listener added
    // once there is one, and only once.
    if (!m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_installed = true;
    }
    m_listeners.append(QPointer<KeyboardListenerSupport>(listener));
}

void HardwareKeyboard::removeHandler(KeyboardListenerSupport *listener)
{
    m_listeners.removeIf(
        [listener](const QPointer<KeyboardListenerSupport> &p) { return !p || p == listener; });
}

bool HardwareKeyboard::isNewEvent(const QKeyEvent *event)
{
    Seen now;
    now.address = event;
    now.type = int(event->type());
    now.key = event->key();
    now.timestamp = event->timestamp();
    now.text = event->text();
    now.scanCode = event->nativeScanCode();
    // The address alone isn't enough, since a later event can reuse the same memory; the other
    // fields tell the two apart.
    const bool same = now.address == m_last.address && now.type == m_last.type && now.key == m_last.key
        && now.timestamp == m_last.timestamp && now.text == m_last.text && now.scanCode == m_last.scanCode;
    m_last = now;
    return !same;
}

bool HardwareKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    auto *key = static_cast<QKeyEvent *>(event);
    // Releases and shortcut overrides are checked too, though not dispatched: they replace the
    // remembered event, so the next press counts as new.
    if (!isNewEvent(key)) {
        return false;
    }
    // Holding a key down counts as one press.
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
        dispatch(*key);
    }
    // Never handled here: the event goes on to the focused control.
    return false;
}

void HardwareKeyboard::dispatch(const QKeyEvent &event)
{
    // A copy: a callback may open or close pages (and so add or remove
    // listeners); one that is gone by its turn is skipped.
    const QList<QPointer<KeyboardListenerSupport>> listeners = m_listeners;
    for (const QPointer<KeyboardListenerSupport> &listener : listeners) {
        if (listener && listener->isActive()) {
            listener->keyboardHandler(event);
        }
    }
    m_listeners.removeIf([](const QPointer<KeyboardListenerSupport> &p) { return !p; });
}
