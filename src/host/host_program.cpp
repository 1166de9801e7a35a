/*
 * Runs the program from argument collection to the end of the event loop. The application object
 * must exist before the program's folder is asked for and before the window is built, and it must
 * outlive the window, since widgets need a live QApplication.
 */
#include "host_program.h"

#include "engine_window.h"
#include "entry_arguments.h"

#include "app_library.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "windows/windows_com.h"
#include "windows/windows_console.h"
#include "windows/windows_entry_arguments.h"
#endif

#include <memory>

QStringList toArgumentList(const std::vector<std::string> &arguments)
{
    QStringList list;
    for (const std::string &argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    return list;
}

int runHostProgram(int argc, char **argv)
{
#ifdef Q_OS_WIN
    prepareConsoleOutput();
    initialiseComApartment();
    // Read from the system's own UTF-16 command line, so argc and argv serve only Qt here.
    const std::vector<std::string> arguments = CollectEntryArguments();
#else
    // Before the application object takes out the options Qt knows.
    const std::vector<std::string> arguments = entryArgumentsOf(argc, argv);
#endif

    const std::unique_ptr<QApplication> app = tavrixCreateApplication(argc, argv);
    // The window's exit-on-close ends the loop, not Qt's own rule.
    app->setQuitOnLastWindowClosed(false);

    EngineProject project = EngineProject::beside(QCoreApplication::applicationDirPath());
    project.arguments = toArgumentList(arguments);
    auto window = std::make_unique<EngineWindow>(std::move(project));
    if (!window->open(QStringLiteral("tavrix"), QPoint(10, 10), QSize(1280, 720))) {
        window.reset();
        return 1;
    }
    window->setExitOnClose(true);
    // closeEvent() emits this signal after the view has been torn down; exit(0) then makes exec()
    // below return.
    QObject::connect(window.get(), &HostWindow::quitRequested, app.get(), [] { QCoreApplication::exit(0); });
    app->exec();
#ifdef Q_OS_WIN
    uninitialiseComApartment();
#endif
    window.reset();
    return 0;
}
