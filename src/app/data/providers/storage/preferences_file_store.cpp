#include "data/providers/storage/preferences_file_store.h"

#include "logic/app_paths.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/log_categories.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFuture>
#include <QMutex>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

// The file keeps its keys in sorted order, as it always has.
using StoreJson = nlohmann::json;

namespace {
// Reports from any thread; the report itself is made on the interface thread.
void reportStoreError(const QString &message)
{
    auto report = [message] {
        ErrorEvent event;
        event.type = QStringLiteral("PreferencesStoreError");
        event.message = message;
        ErrorTracking::captureEvent(std::move(event));
    };
    if (auto *app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, report, Qt::QueuedConnection);
    } else {
        // The end of the run: the error-tracking service may be gone already.
        qCWarning(lcData).noquote() << message;
    }
}

// The file writer: takes the latest snapshot and writes it; snapshots made
// while a write runs replace each other, so the last one always wins.
struct Writer
{
    QMutex mutex;
    QString path;
    QByteArray pending;
    bool hasPending = false;
    bool running = false;
    bool lastFailed = false;
    QFuture<void> job;
};

void writeLoop(const std::shared_ptr<Writer> &writer)
{
    for (;;) {
        QByteArray bytes;
        QString path;
        {
            QMutexLocker lock(&writer->mutex);
            if (!writer->hasPending) {
                writer->running = false;
                return;
            }
            bytes = std::move(writer->pending);
            writer->pending.clear();
            writer->hasPending = false;
            path = writer->path;
        }
        QString error;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else if (file.write(bytes) != bytes.size()) {
            error = file.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            error = file.errorString();
        }
        bool report = false;
        {
            QMutexLocker lock(&writer->mutex);
            // One report per run of failures, not one per change.
            report = !error.isEmpty() && !writer->lastFailed;
            writer->lastFailed = !error.isEmpty();
        }
        if (report) {
            reportStoreError(
                QStringLiteral("The preferences could not be written to %1: %2").arg(path, error));
        }
    }
}

void schedule(const std::shared_ptr<Writer> &writer, QByteArray bytes)
{
    QMutexLocker lock(&writer->mutex);
    writer->pending = std::move(bytes);
    writer->hasPending = true;
    if (!writer->running) {
        writer->running = true;
        writer->job = QtConcurrent::run([writer] { writeLoop(writer); });
    }
}

// At the end of the run: hands the bytes to a running writer, or writes them
// here when none runs (the thread pool may already be gone).
void writeBeforeExit(const std::shared_ptr<Writer> &writer, QByteArray bytes)
{
    {
        QMutexLocker lock(&writer->mutex);
        writer->pending = std::move(bytes);
        writer->hasPending = true;
        if (writer->running) {
            return;
        }
        writer->running = true;
    }
    writeLoop(writer);
}

StoreJson readStoreFile(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        return StoreJson::object();
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw PreferencesStoreError(QStringLiteral("The preferences file %1 cannot be opened: %2")
                                        .arg(path, file.errorString())
                                        .toStdString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw PreferencesStoreError(QStringLiteral("The preferences file %1 cannot be read: %2")
                                        .arg(path, file.errorString())
                                        .toStdString());
    }
    // Read by the program's one JSON reader, which refuses too deep a nesting.
    const Json read = JsonText::parse(QByteArrayView(bytes));
    if (read.is_discarded() || !read.is_object()) {
        // The content is not repeated here: it may hold the staff session.
        throw PreferencesStoreError(
            QStringLiteral("The preferences file %1 is damaged: its %2 bytes are not a "
                           "preferences document")
                .arg(path)
                .arg(bytes.size())
                .toStdString());
    }
    return StoreJson(read);
}

std::unique_ptr<PreferencesFileStore> &runStore()
{
    static std::unique_ptr<PreferencesFileStore> store;
    return store;
}
} // namespace

struct PreferencesFileStore::Impl
{
    QString path;
    StoreJson values = StoreJson::object();
    std::shared_ptr<Writer> writer = std::make_shared<Writer>();
    // Coalesces the changes of one event-loop turn into one snapshot.
    std::unique_ptr<QObject> timerContext = std::make_unique<QObject>();
    bool snapshotScheduled = false;

    void changed()
    {
        if (snapshotScheduled) {
            return;
        }
        snapshotScheduled = true;
        QTimer::singleShot(0, timerContext.get(), [this] { snapshot(); });
    }

    QByteArray takeSnapshot()
    {
        snapshotScheduled = false;
        const std::string text = values.dump(1, ' ', false, StoreJson::error_handler_t::replace);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }

    void snapshot()
    {
        if (snapshotScheduled) {
            schedule(writer, takeSnapshot());
        }
    }

    const StoreJson *find(const QString &key) const
    {
        const auto it = values.find(key.toStdString());
        return it == values.end() ? nullptr : &*it;
    }
};

PreferencesFileStore::PreferencesFileStore(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{ }

PreferencesFileStore::~PreferencesFileStore()
{
    // A change not yet handed to the writer still goes to the file.
    if (m_impl->snapshotScheduled) {
        writeBeforeExit(m_impl->writer, m_impl->takeSnapshot());
    }
}

QString PreferencesFileStore::fileName()
{
    return QStringLiteral("shared_preferences.json");
}

QString PreferencesFileStore::filePath()
{
    return AppPaths::dataFile(fileName());
}

PreferencesFileStore *PreferencesFileStore::current()
{
    return runStore().get();
}

PreferencesFileStore &PreferencesFileStore::open()
{
    auto &store = runStore();
    if (!store) {
        auto impl = std::make_unique<Impl>();
        impl->path = filePath();
        impl->values = readStoreFile(impl->path);
        impl->writer->path = impl->path;
        store.reset(new PreferencesFileStore(std::move(impl)));
    }
    return *store;
}

PreferencesFileStore &PreferencesFileStore::openEmpty()
{
    auto &store = runStore();
    if (!store) {
        auto impl = std::make_unique<Impl>();
        impl->path = filePath();
        impl->writer->path = impl->path;
        // The file's fault has been reported already; a write that fails for
        // the same reason is not reported again.
        impl->writer->lastFailed = true;
        store.reset(new PreferencesFileStore(std::move(impl)));
    }
    return *store;
}

QCoro::Task<void> PreferencesFileStore::close()
{
    auto &store = runStore();
    if (!store) {
        co_return;
    }
    co_await store->flush();
    runStore().reset();
}

bool PreferencesFileStore::contains(const QString &key) const
{
    return m_impl->find(key) != nullptr;
}

QStringList PreferencesFileStore::keys() const
{
    QStringList out;
    for (auto it = m_impl->values.begin(); it != m_impl->values.end(); ++it) {
        out.append(QString::fromStdString(it.key()));
    }
    return out;
}

std::optional<QString> PreferencesFileStore::text(const QString &key) const
{
    const StoreJson *value = m_impl->find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw PreferencesValueError(QStringLiteral("The preference %1 is not text").arg(key).toStdString());
    }
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> PreferencesFileStore::integer(const QString &key) const
{
    const StoreJson *value = m_impl->find(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number_integer()) {
        throw PreferencesValueError(
            QStringLiteral("The preference %1 is not a whole number").arg(key).toStdString());
    }
    return value->get<qint64>();
}

void PreferencesFileStore::setText(const QString &key, const QString &value)
{
    m_impl->values[key.toStdString()] = value.toStdString();
    m_impl->changed();
}

void PreferencesFileStore::setInteger(const QString &key, qint64 value)
{
    m_impl->values[key.toStdString()] = value;
    m_impl->changed();
}

void PreferencesFileStore::remove(const QString &key)
{
    if (m_impl->values.erase(key.toStdString()) > 0) {
        m_impl->changed();
    }
}

QCoro::Task<void> PreferencesFileStore::flush()
{
    // The writer may outlive this store (close() forgets the store after this).
    const std::shared_ptr<Writer> writer = m_impl->writer;
    m_impl->snapshot();
    for (;;) {
        QFuture<void> job;
        {
            QMutexLocker lock(&writer->mutex);
            if (!writer->running) {
                break;
            }
            job = writer->job;
        }
        co_await job;
    }
}
