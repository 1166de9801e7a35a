#pragma once

#include <QString>

// Registers the fonts built into the program with the font system, each file
// once per process, from whichever thread asks first. Registering a face
// makes the font system drop every laid-out font of the interface thread and
// load them again; the interface and printing ask for the same faces, so the
// second asker must not register them anew.
class FontAssets
{
public:
    // The font system's id of the file's faces, or -1 when it cannot be
    // loaded (remembered too: a broken asset is not read again).
    static int add(const QString &path);
};
