#include "orm/norvane_connection_registry.h"

#include "logic/error_tracking.h"
#include "orm/db_connection.h"
#include "orm/db_session.h"
#include "orm/db_worker.h"
#include "orm/norvane_connection_ffi.h"
#include "orm/norvane_model_provider.h"
#include "orm/norvane_provider.h"
#include "orm/norvane_table_base.h"

#include <QCoreApplication>
#include <QObject>

#include <openssl/crypto.h>

#include <coroutine>
#include <vector>

struct NorvaneConnectionRegistry::Gate
{
    enum class State { closed, opening, ready };
    State state = State::closed;
    std::shared_ptr<DbConnection> connection;
    std::shared_ptr<const NorvaneModelProvider> model;
    std::vector<std::coroutine_handle<>> waiters;
    std::exception_ptr openError;
    // A database that the key does not open is reported once in a run, not
    // at every one of its failed saves.
    bool wrongKeyReported = false;
};

namespace {
// libcrypto frees each thread's own state (its error queue among it) when
// the thread ends, through a thread-exit hook that its exit handler removes.
// Qt's network threads can still be ending when the process exits
// (QThread::wait returns before a thread's last destructors run), so with
// that handler such a thread would leave its state behind or touch what the
// handler freed. The process's end frees the memory anyway: the handler is
// never installed. This runs when the library loads, before anything else
// can initialise libcrypto (and install the handler).
[[maybe_unused]] const int libcryptoWithoutExitHandler = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

class GateAwaiter
{
public:
    GateAwaiter(bool ready, std::vector<std::coroutine_handle<>> &waiters)
        : m_ready(ready)
        , m_waiters(waiters)
    { }
    bool await_ready() const noexcept { return m_ready; }
    void await_suspend(std::coroutine_handle<> waiting) { m_waiters.push_back(waiting); }
    void await_resume() const noexcept { }

private:
    bool m_ready;
    std::vector<std::coroutine_handle<>> &m_waiters;
};
} // namespace

NorvaneConnectionRegistry &NorvaneConnectionRegistry::instance()
{
    static NorvaneConnectionRegistry registry;
    return registry;
}

NorvaneConnectionRegistry::NorvaneConnectionRegistry()
    : m_wakeContext(std::make_unique<QObject>())
{ }

namespace {
void closeConnectionsAtApplicationEnd()
{
    NorvaneConnectionRegistry::instance().closeAll();
    // Connections still held by work that will not resume end here too.
    DbWorker::stopAll();
}
} // namespace

void NorvaneConnectionRegistry::wake(Gate &gate)
{
    if (gate.waiters.empty()) {
        return;
    }
    // Resumed from the event loop, after the request that opened the
    // database has gone on: its own statement stays first in line.
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(gate.waiters);
    QMetaObject::invokeMethod(
        m_wakeContext.get(),
        [waiting] {
            for (auto handle : waiting) {
                handle.resume();
            }
        },
        Qt::QueuedConnection);
}

QCoro::Task<std::shared_ptr<DbConnection>> NorvaneConnectionRegistry::connectionFor(
    std::shared_ptr<const NorvaneModelProvider> model)
{
    const QString name = model->databaseName();
    std::shared_ptr<Gate> gate = m_gates[name];
    if (!gate) {
        // The files are closed with the application object, before any
        // exit-time teardown of the libraries they depend on.
        static bool closeAtEnd = false;
        if (!closeAtEnd && QCoreApplication::instance()) {
            closeAtEnd = true;
            qAddPostRoutine(closeConnectionsAtApplicationEnd);
        }
        gate = std::make_shared<Gate>();
        m_gates[name] = gate;
    }
    // QCoro 0.8 moves from a non-const lvalue given to co_return: copy first.
    if (gate->state == Gate::State::ready) {
        std::shared_ptr<DbConnection> open = gate->connection;
        co_return open;
    }
    if (gate->state == Gate::State::opening) {
        co_await GateAwaiter(false, gate->waiters);
        if (gate->state == Gate::State::ready) {
            std::shared_ptr<DbConnection> open = gate->connection;
            co_return open;
        }
        if (gate->openError) {
            std::rethrow_exception(gate->openError);
        }
        throw DbError(QStringLiteral("the database %1 could not be opened").arg(name));
    }

    gate->state = Gate::State::opening;
    gate->openError = nullptr;
    std::shared_ptr<DbConnection> connection;
    try {
        NorvaneConnection description {name, model->password(), model->effectiveVersion()};
        NorvaneConnectionFfi opener(std::move(description), model->databaseFolder());
        connection = co_await opener.openDb();
    } catch (const DbError &error) {
        if (!gate->wrongKeyReported && error.message().startsWith(DbSession::wrongKeyText())) {
            gate->wrongKeyReported = true;
            ErrorEvent event;
            event.type = QStringLiteral("DatabaseOpenError");
            event.message = error.message();
            event.attributes["database"] = name.toStdString();
            ErrorTracking::captureEvent(std::move(event));
        }
        gate->state = Gate::State::closed;
        gate->openError = std::current_exception();
        wake(*gate);
        throw;
    } catch (...) {
        // Nothing is stored: the next request tries again.
        gate->state = Gate::State::closed;
        gate->openError = std::current_exception();
        wake(*gate);
        throw;
    }
    gate->connection = connection;
    gate->model = model;

    std::exception_ptr initError;
    try {
        co_await model->initializeDB(connection);
    } catch (const std::exception &e) {
        initError = std::current_exception();
        ErrorTracking::captureException(e, QStringLiteral("database initialisation of ") + name);
    } catch (...) {
        initError = std::current_exception();
        ErrorTracking::captureUnknownException(QStringLiteral("database initialisation of ") + name);
    }
    // The connection stays stored: later requests do not initialise again.
    gate->state = Gate::State::ready;
    wake(*gate);
    if (initError) {
        std::rethrow_exception(initError);
    }
    co_return connection;
}

std::shared_ptr<DbConnection> NorvaneConnectionRegistry::openConnection(const QString &databaseName) const
{
    const auto it = m_gates.find(databaseName);
    if (it == m_gates.end() || it->second->state != Gate::State::ready) {
        return nullptr;
    }
    return it->second->connection;
}

void NorvaneConnectionRegistry::closeAll()
{
    for (auto &[name, gate] : m_gates) {
        if (gate->model) {
            for (const auto &table : gate->model->tables()) {
                table->initialized = false;
            }
        }
        gate->connection.reset();
    }
    m_gates.clear();
    NorvaneProvider::openedBatch().clear();
}
