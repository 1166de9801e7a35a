/*
 * Refuses malformed and relative addresses before asking the desktop: "readme.txt" has no scheme,
 * so launch() returns false without calling openUrl().
 */
#include "common_functionality_framework/native_plugins/url_launcher_plugin.h"

#include <QDesktopServices>

bool UrlLauncherPlugin::canLaunch(const QUrl &url) const
{
    return url.isValid() && !url.isRelative();
}

bool UrlLauncherPlugin::launch(const QUrl &url) const
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}
