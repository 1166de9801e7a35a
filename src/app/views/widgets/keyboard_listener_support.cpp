/*
 * Wraps a child widget and turns key presses into callbacks while its page is the current one. It
 * registers for its whole lifetime, so the keyboard watch asks isActive before each delivery. A
 * press goes first to the raw callback, then to at most one of the enter, delete or character
 * callbacks.
 */
#include "views/widgets/keyboard_listener_support.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/arabic_to_english_number_formatter.h"
#include "views/widgets/hardware_keyboard.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

KeyboardListenerSupport::KeyboardListenerSupport(QWidget *child, Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_callbacks(std::move(callbacks))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) {
        layout->addWidget(child);
    }
    HardwareKeyboard::instance().addHandler(this);
}

KeyboardListenerSupport::~KeyboardListenerSupport()
{
    HardwareKeyboard::instance().removeHandler(this);
}

bool KeyboardListenerSupport::isActive() const
{
    if (!isVisible()) {
        return false;
    }
    // The page may be this widget or an ancestor of it, so the whole parent chain is tried.
    for (const QWidget *w = this; w; w = w->parentWidget()) {
        if (AppNavigationHandler::isCurrentPage(w)) {
            return true;
        }
    }
    return false;
}

void KeyboardListenerSupport::keyboardHandler(const QKeyEvent &event)
{
    QPointer<KeyboardListenerSupport> self(this);
    // Callbacks are copied: one of them may end this listener.
    const Callbacks callbacks = m_callbacks;
    if (callbacks.onKeyEvent) {
        callbacks.onKeyEvent(event);
        // The raw callback may have deleted this listener; the press then goes no further.
        if (!self) {
            return;
        }
    }
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (callbacks.onEnter) {
            callbacks.onEnter();
        }
        // The key ends here even without a callback, so it is never offered as a character.
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        if (callbacks.onDelete) {
            callbacks.onDelete();
        }
        return;
    }
    const QString text = event.text();
    if (text.isEmpty() || !callbacks.onCharacter) {
        return;
    }
    // One unprintable character rejects the whole text.
    for (const QChar c : text) {
        // Control characters (Tab, Escape) are not typed text.
        if (!c.isPrint()) {
            return;
        }
    }
    callbacks.onCharacter(ArabicToEnglishNumberFormatter::mapText(text));
}
