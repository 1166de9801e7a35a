#pragma once

#include "support/backend_host.h"
#include "support/fake_backend.h"
#include "support/recording_app_shell.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/test_clock.h"

#include "common_functionality_framework/service_registry.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class MemoryApiReportStore;

// The world of a service test, one per test function: a private data folder
// with the preferences store open, the error-tracking sink recording, a test
// clock, the fake back-end with the program's back-end host pointed at it,
// the program's services (registerAppServices) with the failed-call reports
// kept in memory, and a recording shell that counts forced logouts. Made in
// that order; at the end the work the services started ends first, then
// everything goes in the reverse order. Test doubles that a test registers
// (registry().use<Interface>(double)) are made before the fixture, so that
// they outlive its registry.
class ServiceTestFixture
{
public:
    struct Options
    {
        // Where the test clock starts; none: the system's clock.
        std::optional<QDateTime> clockAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    };

    ServiceTestFixture();
    explicit ServiceTestFixture(Options options);
    ~ServiceTestFixture();
    ServiceTestFixture(const ServiceTestFixture &) = delete;
    ServiceTestFixture &operator=(const ServiceTestFixture &) = delete;

    TempDataFolder &folder() { return *m_folder; }
    RecordingErrorSink &sink() { return **m_sink; }
    TestClock &clock() { return *m_clock; }
    FakeBackend &backend() { return *m_backend; }
    ScopedBackendHost &host() { return *m_host; }
    // Points the program at another host ("127.0.0.1:<port>"), such as a
    // closed port.
    void pointAt(const QString &hostAndPort);
    ServiceRegistry &registry() { return *m_registry; }
    template<class T> T &read() { return m_registry->read<T>(); }
    MemoryApiReportStore &reports() { return *m_reports; }
    std::shared_ptr<MemoryApiReportStore> reportStore() const { return m_reports; }
    RecordingAppShell &shell() { return *m_shell; }
    int logouts() const { return m_logouts; }

    // The program's next start over the same folder: the running work ends,
    // the database and the preferences store are closed (both are read again
    // on their next use), and a fresh set of services is made.
    void restartServices();

private:
    void makeRegistry();

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScopedRecordingSink> m_sink;
    std::unique_ptr<TestClock> m_clock;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<ScopedBackendHost> m_host;
    std::shared_ptr<MemoryApiReportStore> m_reports;
    std::unique_ptr<ServiceRegistry> m_registry;
    int m_logouts = 0;
    std::unique_ptr<RecordingAppShell> m_shell;
};
