/*
 * Assembles and tears down the surroundings of a service test: settings storage, fake back-end,
 * service registry and shell. The constructor opens storage and points the host at the fake before
 * makeRegistry() builds services, and the destructor settles running work first, while those
 * services still exist. restartServices() swaps only the registry and the open stores, so folder,
 * back-end, shell and reports carry over.
 */
#include "support/service_test_fixture.h"

#include "support/settle.h"
#include "support/wait_for.h"

#include "data/providers/api_report/api_report_provider.h"
#include "data/providers/api_report/memory_api_report_store.h"
#include "data/providers/app_services.h"
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "orm/norvane_connection_registry.h"

ServiceTestFixture::ServiceTestFixture()
    : ServiceTestFixture(Options {})
{ }

ServiceTestFixture::ServiceTestFixture(Options options)
    : m_folder(std::make_unique<TempDataFolder>())
    , m_sink(std::make_unique<ScopedRecordingSink>())
    , m_reports(std::make_shared<MemoryApiReportStore>())
{
    if (options.clockAt) {
        m_clock = std::make_unique<TestClock>(*options.clockAt);
    }
    TestWait::waitFor(SharedPreferencesController::initializeStorage());
    m_backend = std::make_unique<FakeBackend>();
    m_host = std::make_unique<ScopedBackendHost>(*m_backend);
    makeRegistry();
    m_shell = std::make_unique<RecordingAppShell>();
    // The handler only counts, so a forced logout shows up in logouts() and leaves the services as
    // they are.
    m_shell->setLogout([this]() -> QCoro::Task<void> {
        ++m_logouts;
        co_return;
    });
}

ServiceTestFixture::~ServiceTestFixture()
{
    TestWait::settle();
    m_shell.reset();
    m_registry.reset();
    m_host.reset();
    m_backend.reset();
    TestWait::waitFor(PreferencesFileStore::close());
    NorvaneConnectionRegistry::instance().closeAll();
    m_clock.reset();
    m_sink.reset();
    m_folder.reset();
}

void ServiceTestFixture::pointAt(const QString &hostAndPort)
{
    // Assignment alone would build the new host before destroying the old one, whose teardown
    // would then run last.
    m_host.reset();
    m_host = std::make_unique<ScopedBackendHost>(hostAndPort);
}

void ServiceTestFixture::restartServices()
{
    TestWait::settle();
    m_registry.reset();
    NorvaneConnectionRegistry::instance().closeAll();
    TestWait::waitFor(PreferencesFileStore::close());
    makeRegistry();
    TestWait::waitFor(SharedPreferencesController::initializeStorage());
}

void ServiceTestFixture::makeRegistry()
{
    m_registry = std::make_unique<ServiceRegistry>();
    registerAppServices(*m_registry);
    // The factory holds its own share of the store, so a registry made by restartServices()
    // reports into the same one.
    const auto store = m_reports;
    m_registry->add<ApiReportProvider>([store] { return std::make_unique<ApiReportProvider>(store); });
}
