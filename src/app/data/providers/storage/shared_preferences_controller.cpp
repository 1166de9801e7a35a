/*
 * Turns an owner and an item name into one key and reads or writes it in the run's preferences
 * store. Each access goes through _getInstance, which returns the open store or opens it first.
 * The methods are coroutines but await nothing, so a change is already in memory when the call
 * returns, while the file follows later.
 */
#include "data/providers/storage/shared_preferences_controller.h"

#include "data/providers/storage/preferences_file_store.h"
#include "logic/error_tracking.h"

#include <QFile>
#include <QMetaObject>
#include <QObject>

namespace {
void report(const QString &message)
{
    ErrorEvent event;
    event.type = QStringLiteral("PreferencesStoreError");
    event.message = message;
    ErrorTracking::captureEvent(std::move(event));
}
} // namespace

QString SharedPreferencesController::ownerText(const QObject *owner)
{
    // Items without an owner share the prefix null, so the name x gets the key nullx.
    if (!owner) {
        return QStringLiteral("null");
    }
    return QStringLiteral("Instance of '%1'").arg(QLatin1String(owner->metaObject()->className()));
}

QString SharedPreferencesController::_getFieldName(const QObject *owner, const QString &name)
{
    // No separator is added: class Foo and name bar give Instance of 'Foo'bar. Another form would
    // no longer find the values already stored.
    return ownerText(owner) + name;
}

PreferencesFileStore &SharedPreferencesController::_getInstance(bool withRecovery)
{
    if (auto *store = PreferencesFileStore::current()) {
        return *store;
    }
    try {
        return PreferencesFileStore::open();
    } catch (const PreferencesStoreError &error) {
        // Rethrown before the file is touched, so a call without recovery leaves it in place.
        if (!withRecovery) {
            throw;
        }
        // Losing every item is better than a station that cannot start. The
        // fault is reported once: the store of the run then exists, so later
        // calls never come here again.
        QString message = QString::fromStdString(error.what());
        QFile damaged(PreferencesFileStore::filePath());
        // A file that cannot be deleted would only fail again, so the store opens without reading
        // it.
        if (damaged.exists() && !damaged.remove()) {
            message += QStringLiteral("; it cannot be deleted: %1").arg(damaged.errorString());
            report(message);
            return PreferencesFileStore::openEmpty();
        }
        report(message);
        // With the file gone, open() normally gives an empty store; if it still throws, the second
        // handler supplies one without reading.
        try {
            return PreferencesFileStore::open();
        } catch (const PreferencesStoreError &) {
            return PreferencesFileStore::openEmpty();
        }
    }
}

QCoro::Task<void> SharedPreferencesController::initializeStorage()
{
    _getInstance(true);
    co_return;
}

QCoro::Task<void> SharedPreferencesController::saveItem(QString value, QString name, const QObject *owner)
{
    const QString key = _getFieldName(owner, name);
    _getInstance(true).setText(key, value);
    co_return;
}

QCoro::Task<std::optional<QString>> SharedPreferencesController::getDataItem(
    QString name, const QObject *owner)
{
    const QString key = _getFieldName(owner, name);
    co_return _getInstance(true).text(key);
}

QCoro::Task<void> SharedPreferencesController::deleteItem(QString name, const QObject *owner)
{
    const QString key = _getFieldName(owner, name);
    _getInstance(false).remove(key);
    co_return;
}

QCoro::Task<void> SharedPreferencesController::saveItems(PreferenceItems items, const QObject *owner)
{
    const QString prefix = ownerText(owner);
    PreferencesFileStore &store = _getInstance(true);
    // When a name occurs twice, its last value stays.
    for (const auto &[name, value] : items) {
        store.setText(prefix + name, value);
    }
    co_return;
}

QCoro::Task<PreferenceItems> SharedPreferencesController::getDataItems(
    QStringList names, const QObject *owner)
{
    const QString prefix = ownerText(owner);
    PreferencesFileStore &store = _getInstance(true);
    PreferenceItems out;
    for (const QString &name : names) {
        // A missing name is skipped, but one value that is not text throws and the whole call
        // gives no items.
        if (auto value = store.text(prefix + name)) {
            out.append({name, *value});
        }
    }
    co_return out;
}

QCoro::Task<void> SharedPreferencesController::saveIntegerItem(QString key, qint64 value)
{
    _getInstance(true).setInteger(key, value);
    co_return;
}

QCoro::Task<std::optional<qint64>> SharedPreferencesController::getIntegerItem(QString key)
{
    co_return _getInstance(true).integer(key);
}
