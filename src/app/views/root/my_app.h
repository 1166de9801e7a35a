#pragma once

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AppNavigator;
class AppOverlayHost;
class MyAppState;
class RootAppShell;
class ServiceRegistry;

// The root view inside the main window. From outside in: the overlay host
// for notifications above every page, the design-unit scaler (fed with this
// widget's size on every resize) and the navigator holding the pages. It
// installs the theme and follows the interface language: a change of
// AppSettingsProvider's locale sets the application's layout direction (Arabic
// right to left), so every open page mirrors live, and sends
// QEvent::LanguageChange to every widget so each shows its texts again.
// While it exists it is the shell the services reach (RootAppShell).
class MyApp : public QWidget
{
    Q_OBJECT

public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    // The root view shown now, or none.
    static MyApp *current();

    AppNavigator *navigator() const { return m_navigator; }
    AppOverlayHost *overlayHost() const { return m_overlayHost; }

    // Applies the language of AppSettingsProvider (Arabic while there is no
    // registry); done on every change of the settings, and at start.
    void followLanguage();

    // Takes the program's service registry, which then lives exactly as long
    // as this root (its pages go first), and follows its language.
    void adoptRegistry(std::unique_ptr<ServiceRegistry> registry);
    // Shows the splash as the first page and starts the root's own jobs.
    void start();
    MyAppState *state() const { return m_state.get(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppNavigator *m_navigator;
    AppOverlayHost *m_overlayHost;
    std::optional<QLocale::Language> m_language;
    std::unique_ptr<RootAppShell> m_shell;
    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<MyAppState> m_state;
    bool m_followsSettings = false;
};
