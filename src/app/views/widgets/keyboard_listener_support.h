#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QKeyEvent;

// Lets a page react to a hardware keyboard (or a keypad or scanner that
// types) while the page is on top, without taking the focus from its text
// fields. Wraps its content unchanged.
//
// Every key-down that is not an auto-repeat reaches the listeners of the
// topmost page (or dialog) only, once each, in the order they were made:
// the raw callback first, then Enter / numpad Enter, else Delete / Backspace,
// else the typed character with Arabic-Indic digits turned into Latin ones.
// The event itself is never consumed: the focused control still gets it.
class KeyboardListenerSupport : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void(const QKeyEvent &)> onKeyEvent;
        std::function<void()> onEnter;
        std::function<void()> onDelete;
        std::function<void(const QString &)> onCharacter;
    };

    // The listener takes ownership of the child (may be none).
    explicit KeyboardListenerSupport(QWidget *child, Callbacks callbacks, QWidget *parent = nullptr);
    ~KeyboardListenerSupport() override;

    QWidget *child() const { return m_child; }

    // Whether this listener may act now: it is shown and the page holding it
    // is the navigator's current page.
    bool isActive() const;

private:
    friend class HardwareKeyboard;
    // What the shared keyboard hands over for one key-down.
    void keyboardHandler(const QKeyEvent &event);

    QWidget *m_child;
    Callbacks m_callbacks;
};
