#pragma once

#include "engine_project.h"
#include "host_window.h"

#include <QPointer>

#include <functional>
#include <memory>

class NativePluginRegistry;
struct AppEntry;

// The host window that runs the application: on creation it starts the
// application's view from the project, registers the platform facilities,
// embeds the view and shows the window.
class EngineWindow : public HostWindow
{
    Q_OBJECT
public:
    // Builds the application's view in a host window (the window takes it),
    // or null when it cannot.
    using ViewFactory = std::function<QWidget *(const AppEntry &, QWidget *hostWindow)>;

    // The view comes from the application library unless a factory is given.
    explicit EngineWindow(EngineProject project, ViewFactory viewFactory = {});
    ~EngineWindow() override;

    const EngineProject &project() const { return m_project; }
    // The facilities registered for the running view, or null.
    NativePluginRegistry *plugins() const { return m_plugins.get(); }
    QWidget *view() const { return m_view; }

protected:
    bool onCreated() override;
    void onDestroyed() override;

private:
    EngineProject m_project;
    ViewFactory m_viewFactory;
    QPointer<QWidget> m_view;
    std::unique_ptr<NativePluginRegistry> m_plugins;
};
