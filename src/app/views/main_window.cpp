/*
 * Opens the titled window at its smallest allowed size, 1024 x 768.
 */
#include "views/main_window.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tavrix"));
    setMinimumSize(1024, 768);
    setMaximumSize(2560, 1440);
    resize(1024, 768);
}
