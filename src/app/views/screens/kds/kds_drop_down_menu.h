#pragma once

#include "l10n/text_pair.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppImageIcon;

// The station menus' drop-down list (kitchen display and payment terminal):
// a 201-unit wide column of entries below its trigger, on a layer over the
// window that closes it on a press outside. A tapped entry closes the list,
// then runs its action once the tap has been handled.
class KdsDropDownMenu : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString objectName;
        const AppImageIcon *icon = nullptr;
        TextPair text;
        // Filled entries: background and border in this colour, white text.
        std::optional<QColor> color;
        std::function<void()> action;
    };

    // Opens the list under the trigger, its end edge on the trigger's.
    static KdsDropDownMenu *open(QWidget *trigger, QList<Entry> entries);
    // The list shown now, if any.
    static KdsDropDownMenu *current();

    void close();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KdsDropDownMenu(QWidget *trigger, QList<Entry> entries);
    void place();

    QPointer<QWidget> m_trigger;
    QWidget *m_panel = nullptr;
};
