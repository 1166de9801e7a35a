/*
 * Implements the table and database definitions that tests assemble, and a recorder for log lines.
 * The recorder's constructor installs a listener in NorvaneLog, its readers work under a mutex,
 * and its destructor installs an empty listener.
 */
#include "orm_test_model.h"

#include "orm/norvane_log.h"

#include <QMutex>

TestTable::TestTable(const QString &name, bool softDelete)
{
    tableName = name;
    primaryKeyName = QStringLiteral("id");
    softDeletion = softDelete;
}

TestTable &TestTable::field(const QString &name, DbType type, std::optional<QVariant> defaultValue)
{
    addField(name, type, std::move(defaultValue));
    return *this;
}

TestTable &TestTable::relationship(const QString &name, std::shared_ptr<NorvaneTableBase> parent)
{
    addRelationship(name, std::move(parent));
    return *this;
}

TestModel::TestModel(
    QString name, QList<std::shared_ptr<NorvaneTableBase>> tables, std::optional<QString> password)
    : m_name(std::move(name))
    , m_tables(std::move(tables))
    , m_password(std::move(password))
{ }

struct NorvaneLogCapture::State
{
    mutable QMutex mutex;
    QStringList lines;
};

NorvaneLogCapture::NorvaneLogCapture()
    : m_state(std::make_shared<State>())
{
    // The listener keeps its own reference to the state, so a line that arrives while the capture
    // is being destroyed still finds a live mutex and list.
    auto state = m_state;
    NorvaneLog::setListener([state](const QString &line) {
        QMutexLocker lock(&state->mutex);
        state->lines.append(line);
    });
}

NorvaneLogCapture::~NorvaneLogCapture()
{
    NorvaneLog::setListener({});
}

QStringList NorvaneLogCapture::lines() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lines;
}

int NorvaneLogCapture::count(const QString &line) const
{
    // Counts whole lines equal to the text; countContaining also accepts a part.
    return static_cast<int>(lines().count(line));
}

int NorvaneLogCapture::countContaining(const QString &part) const
{
    int n = 0;
    // lines() returns a copy, so the mutex is not held during the loop.
    for (const QString &line : lines()) {
        n += line.contains(part) ? 1 : 0;
    }
    return n;
}

void NorvaneLogCapture::clear()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->lines.clear();
}
