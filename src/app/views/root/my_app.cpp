/*
 * Builds the root widget, ties it to the program's services and takes both down in order. The
 * constructor puts the overlay host above the navigator, installs the shell and applies a first
 * language; adoptRegistry() takes the services over and applies the language again; start() then
 * creates the background jobs and pushes the splash.
 */
#include "views/root/my_app.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "views/constants/app_theme.h"
#include "views/constants/design_units.h"
#include "views/navigation/app_navigator.h"
#include "views/root/app_overlay_host.h"
#include "views/root/my_app_state.h"
#include "views/root/root_app_shell.h"
#include "views/screens/splash/splash_screen.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>

namespace {
QPointer<MyApp> currentRoot;
}

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new AppNavigator(this))
    , m_overlayHost(new AppOverlayHost(this))
{
    setObjectName(QStringLiteral("rootView"));
    // The application's title; the caption of the window is the host's.
    setWindowTitle(QStringLiteral("Tavrix"));
    AppTheme::install();
    m_overlayHost->raise();
    currentRoot = this;
    m_shell = std::make_unique<RootAppShell>(*this);
    AppShell::install(m_shell.get());

    // If settings are reachable already they are followed from here on. The flag keeps
    // adoptRegistry() from connecting a second time, which would run followLanguage() twice for
    // one change.
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        if (context.registry().isRegistered<AppSettingsProvider>()) {
            connect(&context.read<AppSettingsProvider>(), &AppSettingsProvider::changed, this,
                &MyApp::followLanguage);
            m_followsSettings = true;
        }
    }
    followLanguage();
}

MyApp::~MyApp()
{
    // The root's jobs end first, then the pages, then the services they used.
    m_state.reset();
    if (m_registry) {
        // Deleted by hand because QWidget deletes its children only after the members are gone, so
        // the pages would outlive the registry they read. The pointer is then cleared, as
        // resizeEvent() tests it.
        delete m_navigator;
        m_navigator = nullptr;
        m_registry.reset();
    }
    // The services fall back to the logging shell from here on.
    if (AppShell::installed() == m_shell.get()) {
        // Only this root's own shell is taken out; one that another root has installed since
        // stays.
        AppShell::install(nullptr);
    }
}

void MyApp::adoptRegistry(std::unique_ptr<ServiceRegistry> registry)
{
    m_registry = std::move(registry);
    if (!m_followsSettings && m_registry && m_registry->isRegistered<AppSettingsProvider>()) {
        connect(&m_registry->read<AppSettingsProvider>(), &AppSettingsProvider::changed, this,
            &MyApp::followLanguage);
        m_followsSettings = true;
    }
    followLanguage();
}

void MyApp::start()
{
    m_state = std::make_unique<MyAppState>(*this);
    // The first page stays until the first navigation replaces it; nobody
    // awaits its result.
    [[maybe_unused]] auto shown = m_navigator->pushPage(new SplashScreen, false, false);
}

MyApp *MyApp::current()
{
    return currentRoot.data();
}

void MyApp::followLanguage()
{
    QLocale::Language language = QLocale::Arabic;
    if (AppNavigationHandler::hasBuildContext()) {
        const BuildContext context = AppNavigationHandler::getBuildContext();
        if (context.registry().isRegistered<AppSettingsProvider>()) {
            language = context.read<AppSettingsProvider>().currentLocale().language();
        }
    }
    // An optional without a value equals no language, so the first call gets past this test
    // whatever the language is.
    if (m_language == language) {
        return;
    }
    const bool first = !m_language.has_value();
    m_language = language;
    QGuiApplication::setLayoutDirection(language == QLocale::Arabic ? Qt::RightToLeft : Qt::LeftToRight);
    setLocale(QLocale(language));
    // The first call sets direction and locale but sends no event, as there is no earlier language
    // to replace.
    if (first) {
        return;
    }
    // Every widget shows its texts again in the new language (QWidget hands
    // the event on to its children).
    QEvent change(QEvent::LanguageChange);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QCoreApplication::sendEvent(window, &change);
    }
}

void MyApp::resizeEvent(QResizeEvent *event)
{
    const QRect area(QPoint(0, 0), event->size());
    // The design units get the new size before the children do, so a child that lays itself out on
    // its own resize already measures with the new scale.
    DesignUnits::instance().setWindowSize(QSizeF(event->size()));
    if (m_navigator) {
        m_navigator->setGeometry(area);
    }
    m_overlayHost->setGeometry(area);
}
