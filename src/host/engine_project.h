#pragma once

#include <QString>
#include <QStringList>

// The application's files beside the program and the arguments it hands on.
struct EngineProject
{
    QString dataFolder; // "data" beside the program
    QString assetsFolder; // "data/assets"
    QStringList arguments;

    // The project of a program that lies in `programFolder`.
    static EngineProject beside(const QString &programFolder);
    // The data and assets folders exist; otherwise the reason.
    QString missingFiles() const;
};
