#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

class QObject;
class PreferencesFileStore;

// Item name and text value, in the order given.
using PreferenceItems = QList<std::pair<QString, QString>>;

// The service objects' way into the preferences store. Items are text values
// under keys scoped by the class of the service object that owns them: the
// owner's default text form (Instance of '<Class>') followed directly by the
// item name. The owner's class name comes from its meta-object, so every
// owner class must declare Q_OBJECT. A damaged store file is reported once,
// deleted, and the store opens empty.
class SharedPreferencesController
{
public:
    // Opens the store with recovery. Run once before anything reads a preference.
    static QCoro::Task<void> initializeStorage();

    // Hands the value to the store (the file is written behind it).
    static QCoro::Task<void> saveItem(QString value, QString name, const QObject *owner);
    // None when the item has no value; throws PreferencesValueError when the
    // stored value is not text.
    static QCoro::Task<std::optional<QString>> getDataItem(QString name, const QObject *owner);
    // Opens the store without recovery (an unreadable store throws
    // PreferencesStoreError). Removing a missing item succeeds.
    static QCoro::Task<void> deleteItem(QString name, const QObject *owner);
    static QCoro::Task<void> saveItems(PreferenceItems items, const QObject *owner);
    // Only the names that have a value, in the order of `names`.
    static QCoro::Task<PreferenceItems> getDataItems(QStringList names, const QObject *owner);

    // Whole numbers under plain keys, not scoped by an owner.
    static QCoro::Task<void> saveIntegerItem(QString key, qint64 value);
    static QCoro::Task<std::optional<qint64>> getIntegerItem(QString key);

    // The owner's default text form: Instance of '<Class>'.
    static QString ownerText(const QObject *owner);

private:
    static QString _getFieldName(const QObject *owner, const QString &name);
    static PreferencesFileStore &_getInstance(bool withRecovery);
};
