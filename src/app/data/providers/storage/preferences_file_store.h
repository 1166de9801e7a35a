#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

// The store could not be opened: its file cannot be read or is not a
// preferences document.
class PreferencesStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A stored value is not of the type asked for.
class PreferencesValueError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The station's key-value preferences: one JSON object in one file of the data
// folder, held in memory for the whole run. The file is read once, when the
// store opens (it is small); reads come from memory and see every earlier
// change at once. Changes are written back on a worker (atomically, the
// latest state wins), so the interface thread never waits for the disk.
// Values are text or whole numbers. Interface thread only.
class PreferencesFileStore
{
public:
    ~PreferencesFileStore();
    PreferencesFileStore(const PreferencesFileStore &) = delete;
    PreferencesFileStore &operator=(const PreferencesFileStore &) = delete;

    static QString fileName();
    static QString filePath();

    // The store of this run once it is open, else none.
    static PreferencesFileStore *current();
    // Opens the store of the run (the same instance every time once open).
    // Throws PreferencesStoreError when the file exists but cannot be read or
    // parsed; a missing file gives an empty store.
    static PreferencesFileStore &open();
    // Opens the store of the run empty, without reading the file (its fault
    // is known and reported); changes are still written to the file's place.
    static PreferencesFileStore &openEmpty();
    // Writes what is pending, then forgets the store of the run: the next open
    // reads the file again, as at the next start.
    static QCoro::Task<void> close();

    bool contains(const QString &key) const;
    QStringList keys() const;
    // None when absent; throws PreferencesValueError when the value is not text.
    std::optional<QString> text(const QString &key) const;
    // None when absent; throws PreferencesValueError when it is not a whole number.
    std::optional<qint64> integer(const QString &key) const;

    void setText(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void remove(const QString &key);

    // Completes when every change made so far has reached the file (or its
    // write has failed and been reported).
    QCoro::Task<void> flush();

private:
    struct Impl;
    explicit PreferencesFileStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
