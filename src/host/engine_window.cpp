/*
 * Builds the application's view and its facilities when the host window opens, and takes them down
 * when it closes. Creation checks the folders first, so a failed check builds no view. The view is
 * always deleted before the registry.
 */
#include "engine_window.h"

#include "native_plugin_registration.h"

#include "app_library.h"
#include "common_functionality_framework/native_plugins/native_plugin_registry.h"

#include <QWidget>

#include <cstdio>

EngineWindow::EngineWindow(EngineProject project, ViewFactory viewFactory)
    : m_project(std::move(project))
    , m_viewFactory(viewFactory ? std::move(viewFactory) : ViewFactory(&tavrixStartView))
{ }

EngineWindow::~EngineWindow()
{
    // This has to run here: once the base destructor runs, the virtual call would no longer reach
    // this class's onDestroyed().
    tearDown();
}

bool EngineWindow::onCreated()
{
    if (!HostWindow::onCreated()) {
        return false;
    }
    if (const QString missing = m_project.missingFiles(); !missing.isEmpty()) {
        std::fprintf(stderr, "tavrix: cannot start: %s\n", qPrintable(missing));
        return false;
    }
    onDestroyed(); // a view of an earlier open goes first
    m_view = m_viewFactory(AppEntry {m_project.dataFolder, m_project.arguments}, this);
    if (!m_view) {
        std::fprintf(stderr, "tavrix: cannot start: the application's view could not be built\n");
        return false;
    }
    // Made only after the view exists, so a failed start leaves plugins() null.
    m_plugins = std::make_unique<NativePluginRegistry>();
    registerNativePlugins(*m_plugins, *this);
    embedContent(m_view);
    show();
    m_view->update();
    return true;
}

void EngineWindow::onDestroyed()
{
    if (m_view) {
        // The view goes before the facilities it uses.
        QWidget *view = m_view;
        m_view = nullptr;
        if (centralWidget() == view) {
            // Detaches the view from the main window, which otherwise owns its central widget,
            // before the delete below.
            takeCentralWidget();
        }
        delete view;
    }
    m_plugins.reset();
}
