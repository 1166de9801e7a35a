/*
 * Holds one program-wide flag, created on first use, and emits changed() only when the value
 * differs.
 */
#include "views/screens/login/show_switch_to_client_screen.h"

ShowSwitchToClientScreen &ShowSwitchToClientScreen::instance()
{
    static ShowSwitchToClientScreen flag;
    return flag;
}

void ShowSwitchToClientScreen::set(bool value)
{
    if (m_value == value) {
        return;
    }
    m_value = value;
    Q_EMIT changed();
}
