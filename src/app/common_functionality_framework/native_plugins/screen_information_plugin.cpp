/*
 * Builds a new list from QGuiApplication on each call, so a list fetched earlier does not follow
 * later changes of the displays. With no screens it is empty.
 */
#include "common_functionality_framework/native_plugins/screen_information_plugin.h"

#include <QGuiApplication>
#include <QScreen>

QList<ScreenInformationPlugin::Display> ScreenInformationPlugin::displays() const
{
    QList<Display> out;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        out.append(Display {screen->name(), screen->geometry(), screen->availableGeometry(),
            screen->devicePixelRatio(), screen == primary});
    }
    return out;
}
