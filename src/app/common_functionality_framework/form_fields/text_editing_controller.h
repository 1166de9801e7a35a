#pragma once

#include <QObject>
#include <QString>

// The text and cursor of one text field, shared between a screen and the
// field that shows it: the screen may read and set the text (a keypad writes
// digits into it); the field follows every change. changed() is emitted on a
// change of the text or of the cursor, also when the screen sets them.
class TextEditingController : public QObject
{
    Q_OBJECT

public:
    explicit TextEditingController(const QString &text = QString(), QObject *parent = nullptr);

    QString text() const { return m_text; }
    // The cursor position (a collapsed selection) in code units.
    int cursorPosition() const { return m_cursor; }

    // Sets the text with the cursor at its end.
    void setText(const QString &text);
    // Sets the text and the cursor (clamped to the text).
    void setValue(const QString &text, int cursorPosition);
    void setCursorPosition(int cursorPosition);
    void clear() { setText(QString()); }

signals:
    void changed();

private:
    QString m_text;
    int m_cursor = 0;
};
