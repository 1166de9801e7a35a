/*
 * Holds a text and its cursor as a pair that changes only through setValue, which clamps,
 * compares, stores and then emits.
 */
#include "common_functionality_framework/form_fields/text_editing_controller.h"

#include <algorithm>

TextEditingController::TextEditingController(const QString &text, QObject *parent)
    : QObject(parent)
    , m_text(text)
    , m_cursor(int(text.size()))
{ }

void TextEditingController::setText(const QString &text)
{
    setValue(text, int(text.size()));
}

void TextEditingController::setValue(const QString &text, int cursorPosition)
{
    const int cursor = std::clamp(cursorPosition, 0, int(text.size()));
    // Equal values emit nothing, so an editor and a controller that copy each other come to rest.
    if (text == m_text && cursor == m_cursor) {
        return;
    }
    m_text = text;
    m_cursor = cursor;
    emit changed();
}

void TextEditingController::setCursorPosition(int cursorPosition)
{
    setValue(m_text, cursorPosition);
}
