#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QApplication;
class QWidget;

// Entry of the application library, as the host program uses it.

// What the host hands the application: the data folder beside the program
// and the arguments the program was started with (its path left out).
struct AppEntry
{
    QString dataFolder;
    QStringList arguments;
};

// The application object, whose event loop reports unexpected exceptions and
// goes on. The host makes it before any window; argc and argv must outlive it.
std::unique_ptr<QApplication> tavrixCreateApplication(int &argc, char **argv);

// Starts the application in the host's window: returns its root view for the
// host to embed (the host owns it from then on), or null when it cannot be
// built. Once the event loop runs, the application shows the window with its
// own options through the window-management facility.
QWidget *tavrixStartView(const AppEntry &entry, QWidget *hostWindow);
