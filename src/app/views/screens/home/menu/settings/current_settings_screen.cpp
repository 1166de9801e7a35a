/*
 * Holds the chosen settings section in one shared object and signals each assignment to it.
 */
#include "views/screens/home/menu/settings/current_settings_screen.h"

CurrentSettingsScreen &CurrentSettingsScreen::instance()
{
    // Created on first use and not deleted, so static destruction at exit cannot take it from its
    // listeners.
    static auto *value = new CurrentSettingsScreen;
    return *value;
}

void CurrentSettingsScreen::setValue(SettingsScreens value)
{
    m_value = value;
    emit changed();
}
