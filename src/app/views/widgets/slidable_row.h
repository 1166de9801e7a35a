#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class AppImageIcon;
class QPropertyAnimation;
class QToolButton;

// A list row whose content slides towards the end side to uncover action
// buttons on the start side. A horizontal drag opens it (when it has
// actions); a drag back, close() or tapping an action closes it, and the
// action runs after it has closed. A tap that is not a drag reaches the
// content as usual.
class SlidableRow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double slideOffset READ slideOffset WRITE setSlideOffset)

public:
    struct Action
    {
        QString objectName;
        QColor color;
        const AppImageIcon *icon = nullptr;
        std::function<void()> onPressed;
    };

    // Takes ownership of the content.
    explicit SlidableRow(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // Replaces the actions (none: the row does not slide). Each button is
    // `actionWidth` design units wide; the open row shows them plus 8 units.
    void setActions(QList<Action> actions, double actionWidth = 69);
    bool canSlide() const { return !m_actions.isEmpty(); }
    // The actions' object names, in their order.
    QStringList actionNames() const;

    bool isOpen() const { return m_open; }
    void open();
    void close();
    // Closes at once, without the animation.
    void snapClosed();

    double slideOffset() const { return m_offset; }
    void setSlideOffset(double offset);
    // The distance the content moves when open, in pixels.
    int openWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void watch(QObject *object);
    // The buttons are made when the row first opens: most rows never do.
    void ensureButtons();
    void layoutChildren();
    void animateTo(double offset);

    QWidget *m_content;
    QWidget *m_strip;
    QList<QToolButton *> m_buttons;
    QList<Action> m_actions;
    double m_actionWidth = 69;
    double m_offset = 0;
    bool m_open = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    double m_pressOffset = 0;
    QPropertyAnimation *m_animation;
};
