#pragma once

#include <QString>

// Reports an asset of the program that could not be loaded (a font, an icon,
// an animation): once per asset path for the life of the program, so a
// screen that draws the same broken icon a hundred times sends one report.
// The caller draws its fallback.
class AssetLoadReport
{
public:
    // True the first time for this path (the report was sent), false after.
    static bool failed(const QString &assetPath, const QString &reason);
    // Forgets the paths reported so far (tests).
    static void reset();
};
