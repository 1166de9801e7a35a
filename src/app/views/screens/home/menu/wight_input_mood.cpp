/*
 * Keeps one program-wide unit, created on first use, and signals only when the value really
 * changes.
 */
#include "views/screens/home/menu/wight_input_mood.h"

WightInputMoodNotifier &WightInputMoodNotifier::instance()
{
    static WightInputMoodNotifier notifier;
    return notifier;
}

void WightInputMoodNotifier::setValue(WightInputMood value)
{
    if (m_value == value) {
        return;
    }
    m_value = value;
    emit changed();
}
