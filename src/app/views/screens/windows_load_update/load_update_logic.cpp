/*
 * Hands a newly built update dialog to the app's navigation, so callers need to know neither the
 * widget nor its dialog flags.
 */
#include "views/screens/windows_load_update/load_update_logic.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "views/screens/windows_load_update/update_progress_dialog.h"

void showLoadUpdateDialog(const QString &build, const QString &link, const QString &version)
{
    AppNavigationHandler::pushDialog(new UpdateProgressDialog(build, link, version), false);
}
