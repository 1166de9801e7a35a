/*
 * Opens the settings page and runs the data refresh for the kitchen display, each by passing fixed
 * choices to the home screen's code.
 */
#include "views/screens/kds/settings/kds_settings_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "views/screens/home/home_screen_logic.h"
#include "views/screens/home/menu/settings/settings_screen.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"

void openSettingsScreen()
{
    // Set before the page is constructed, so the type is already in place whenever the page reads
    // it.
    currentScreenType = SettingsScreenType::forKDS;
    AppNavigationHandler::pushPage(new SettingsScreen);
}

QCoro::Task<> syncDataForKDS()
{
    co_await syncData(true, false, false);
}
