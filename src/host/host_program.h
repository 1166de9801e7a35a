#pragma once

#include <QStringList>

#include <string>
#include <vector>

// The program from start to end: the arguments taken before Qt sees them,
// the application, the "tavrix" window at (10, 10) sized 1280 x 720, the event
// loop. Returns 0 after the window closed, 1 when the window or the
// application's view could not be created.
int runHostProgram(int argc, char **argv);

// The arguments the application receives (UTF-8 texts as QString).
QStringList toArgumentList(const std::vector<std::string> &arguments);
