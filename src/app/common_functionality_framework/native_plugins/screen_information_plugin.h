#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QList>
#include <QRect>
#include <QString>

// The displays of the station and their geometry (QScreen).
class ScreenInformationPlugin : public NativePlugin
{
public:
    struct Display
    {
        QString name;
        QRect geometry; // logical pixels
        QRect availableGeometry; // without the task bar
        double devicePixelRatio = 1.0;
        bool primary = false;
    };

    // Every display the system reports, the primary one marked.
    QList<Display> displays() const;
};
