#pragma once

#include <QString>

// Where the station keeps its files. Never the working directory.
class AppPaths
{
public:
    // The application data folder (setting "dataFolder", else the platform's
    // application data location). Created on first use.
    static QString dataFolder();
    static QString dataFile(const QString &name);
};
