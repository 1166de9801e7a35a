/*
 * Exercises the preferences controller together with its file store, on a folder made anew for
 * each test. The controller turns owner and name into one key; the store keeps values in memory
 * and brings them to a JSON file later, so tests flush before they read the file. The current
 * store is shared by the whole process and has to be closed after each test, while its folder
 * still exists. Closing and reopening it stands in for a program restart. Other tests put damaged
 * content or a folder in the file's place and check what is reported, thrown and kept.
 */
#include "data/providers/storage/preferences_file_store.h"
#include "data/providers/storage/shared_preferences_controller.h"
#include "support/recording_error_sink.h"
#include "support/settle.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>

using namespace std::chrono_literals;

// The class name becomes part of the stored key, so renaming this class means changing the keys
// spelled out in the tests.
class FirstOwner : public QObject
{
    Q_OBJECT
};

class SecondOwner : public QObject
{
    Q_OBJECT
};

// Q_OBJECT gives it a meta object of its own; without it, metaObject()->className() would say
// FirstOwner.
class DerivedOwner : public FirstOwner
{
    Q_OBJECT
};

namespace {
// A file that cannot be opened gives JSON null. Bad JSON gives a discarded value instead of an
// exception, because the last argument turns exceptions off. is_object() is false for both.
nlohmann::json fileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    return nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The QFile closes at the end of the function, so the bytes are in the file before the store
    // opens it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A preferences document whose one value nests `depth` levels deep, the
// document's own object counted.
QByteArray nestedDocument(int depth)
{
    // A depth of 3 gives two nested lists, [[]], inside the object, which is the first level.
    return "{\"Instance of 'FirstOwner'deep\": " + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']')
        + "}";
}

// Needs an open store, so a test must first have made a controller call that opens one.
void flush()
{
    QVERIFY(PreferencesFileStore::current());
    TestWait::waitFor(PreferencesFileStore::current()->flush(), 5s);
}

// The next start: what is pending reaches the file, the store is read anew.
void restart()
{
    // After this current() is null until the next controller call opens the file again.
    TestWait::waitFor(PreferencesFileStore::close(), 5s);
    QVERIFY(!PreferencesFileStore::current());
}
} // namespace

class PreferencesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempDataFolder> m_folder;
    std::unique_ptr<ScopedRecordingSink> m_sink;
    FirstOwner m_first;
    SecondOwner m_second;

    QString storeFile() const { return m_folder->filePath(PreferencesFileStore::fileName()); }
    // The first star reaches the scope object, the second the recording sink it holds.
    RecordingErrorSink &sink() const { return **m_sink; }

private Q_SLOTS:
    // Opens no store: the first controller call does that, so a test can put its own file in place
    // beforehand.
    void init()
    {
        m_folder = std::make_unique<TempDataFolder>();
        m_sink = std::make_unique<ScopedRecordingSink>();
    }

    void cleanup()
    {
        // The order matters. Closing writes what is pending and needs the folder; processEvents()
        // then delivers the writer's queued reports while this test's sink still exists. Only then
        // may both go.
        TestWait::waitFor(PreferencesFileStore::close(), 5s);
        QCoreApplication::processEvents();
        m_sink.reset();
        m_folder.reset();
    }

    void theKeyIsTheOwnersTextFollowedByTheName()
    {
        TestWait::waitFor(SharedPreferencesController::initializeStorage());
        TestWait::waitFor(SharedPreferencesController::saveItem(
            QStringLiteral("secret"), QStringLiteral("auth"), &m_first));
        auto *store = PreferencesFileStore::current();
        // Owner text and name are joined with nothing between them. A change to this form would
        // leave values in existing files unfound.
        QCOMPARE(store->keys(), QStringList {QStringLiteral("Instance of 'FirstOwner'auth")});
        QCOMPARE(store->text(QStringLiteral("Instance of 'FirstOwner'auth")), QStringLiteral("secret"));

        flush();
        const auto onDisk = fileContent(storeFile());
        QVERIFY(onDisk.is_object());
        QCOMPARE(onDisk.size(), size_t(1));
        QCOMPARE(onDisk.at("Instance of 'FirstOwner'auth").get<std::string>(), std::string("secret"));
    }

    void theKeyNamesTheOwnersOwnClass()
    {
        DerivedOwner derived;
        QCOMPARE(
            SharedPreferencesController::ownerText(&derived), QStringLiteral("Instance of 'DerivedOwner'"));
        QCOMPARE(
            SharedPreferencesController::ownerText(&m_second), QStringLiteral("Instance of 'SecondOwner'"));
    }

    // Both values have the name "a" and differ only in the owner's part of the key, so deleting
    // one must leave the other.
    void twoOwnersKeepSeparateValues()
    {
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("x"), QStringLiteral("a"), &m_first));
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("y"), QStringLiteral("a"), &m_second));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_first)),
            QStringLiteral("x"));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_second)),
            QStringLiteral("y"));
        TestWait::waitFor(SharedPreferencesController::deleteItem(QStringLiteral("a"), &m_first));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_first)),
            std::nullopt);
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_second)),
            QStringLiteral("y"));
    }

    // Saved as c, a and asked for as a, b, c, the result is a, c: it follows the request, and b is
    // left out instead of coming back empty.
    void getDataItemsGivesOnlyTheNamesWithAValueInTheirOrder()
    {
        TestWait::waitFor(SharedPreferencesController::saveItems(
            {{QStringLiteral("c"), QStringLiteral("3")}, {QStringLiteral("a"), QStringLiteral("1")}},
            &m_first));
        const PreferenceItems found = TestWait::waitFor(SharedPreferencesController::getDataItems(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, &m_first));
        QCOMPARE(found,
            (PreferenceItems {
                {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("c"), QStringLiteral("3")}}));
        QCOMPARE(
            TestWait::waitFor(SharedPreferencesController::getDataItems({QStringLiteral("a")}, &m_second)),
            PreferenceItems {});
    }

    void deletingAMissingItemSucceeds()
    {
        // There is no file yet either, so this also shows that opening a store without one reports
        // nothing.
        TestWait::waitFor(SharedPreferencesController::deleteItem(QStringLiteral("never"), &m_first));
        QVERIFY(PreferencesFileStore::current());
        QVERIFY(sink().events().isEmpty());
    }

    void itemsSurviveARestart()
    {
        TestWait::waitFor(SharedPreferencesController::saveItem(
            QStringLiteral("1"), QStringLiteral("_currentLocale"), &m_first));
        TestWait::waitFor(SharedPreferencesController::saveIntegerItem(QStringLiteral("domainMood"), 1));
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("gone"), QStringLiteral("auth"), &m_first));
        // The removal has to reach the file as well, or "gone" would come back after the restart.
        TestWait::waitFor(SharedPreferencesController::deleteItem(QStringLiteral("auth"), &m_first));
        restart();
        QCOMPARE(TestWait::waitFor(
                     SharedPreferencesController::getDataItem(QStringLiteral("_currentLocale"), &m_first)),
            QStringLiteral("1"));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getIntegerItem(QStringLiteral("domainMood"))),
            qint64(1));
        QCOMPARE(
            TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("auth"), &m_first)),
            std::nullopt);
        // domainMood is a whole number in the file, under its plain key.
        QVERIFY(fileContent(storeFile()).at("domainMood").is_number_integer());
    }

    void theLastOfManyQuickWritesWins()
    {
        for (int i = 0; i < 200; ++i) {
            TestWait::waitFor(
                SharedPreferencesController::saveItem(QString::number(i), QStringLiteral("n"), &m_first));
            // The event loop turns after 0, 37, 74, 111, 148 and 185, so that a write can start
            // amid the series. An older state must not land on top of 199.
            if (i % 37 == 0) {
                QCoreApplication::processEvents();
            }
        }
        flush();
        QCOMPARE(
            fileContent(storeFile()).at("Instance of 'FirstOwner'n").get<std::string>(), std::string("199"));
    }

    void aDamagedFileGivesOneReportAndAnEmptyStore_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{this is not json");
        QTest::newRow("truncated") << QByteArray("{\"Instance of 'FirstOwner'auth\": \"abc");
        // Sound JSON, but the document has to be an object.
        QTest::newRow("a list") << QByteArray("[1, 2, 3]");
        // An empty file counts as damaged, whereas a missing one does not.
        QTest::newRow("empty file") << QByteArray();
        // The length is given because the first byte is zero; read as a C string this would be
        // empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01", 4);
        // The first depth that is refused; 512 is still accepted, as a test below shows.
        QTest::newRow("nested 513 deep") << nestedDocument(513);
        // A reader that calls itself for each level could run out of stack here.
        QTest::newRow("nested 100,000 deep") << nestedDocument(100'000);
    }
    void aDamagedFileGivesOneReportAndAnEmptyStore()
    {
        QFETCH(QByteArray, content);
        writeFile(storeFile(), content);
        TestWait::waitFor(SharedPreferencesController::initializeStorage());
        QCOMPARE(sink().events().size(), 1);
        QVERIFY(sink().events().first().message.contains(QStringLiteral("damaged")));
        // The damaged file has left its path, so the next start does not meet it again.
        QVERIFY(!QFile::exists(storeFile()));
        QVERIFY(PreferencesFileStore::current());
        QVERIFY(PreferencesFileStore::current()->keys().isEmpty());

        // The store goes on working and writes a sound file again.
        TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("auth"), &m_first));
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("v"), QStringLiteral("k"), &m_first));
        flush();
        QCOMPARE(
            fileContent(storeFile()).at("Instance of 'FirstOwner'k").get<std::string>(), std::string("v"));
        // Still one: later calls and the new write do not report the old damage again.
        QCOMPARE(sink().events().size(), 1);
    }

    void aValueNested512DeepIsKeptAndSaved()
    {
        // Saving another key rewrites the document, so the deep value has to survive both reading
        // and writing.
        writeFile(storeFile(), nestedDocument(512));
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("v"), QStringLiteral("k"), &m_first));
        flush();
        QVERIFY(sink().events().isEmpty());
        const auto content = fileContent(storeFile());
        QCOMPARE(content.at("Instance of 'FirstOwner'k").get<std::string>(), std::string("v"));
        const nlohmann::json *level = &content.at("Instance of 'FirstOwner'deep");
        int depth = 2; // the document's object and the value's outermost list
        // Steps into the first element until the innermost, empty list. For a document of depth 3
        // this starts at 2 and takes one step.
        while (level->is_array() && !level->empty()) {
            level = &level->front();
            ++depth;
        }
        QVERIFY(level->is_array());
        QCOMPARE(depth, 512);
    }

    void aFolderInPlaceOfTheFileGivesOneReport()
    {
        // A directory at the file's path makes opening it fail, whatever its content would be.
        QVERIFY(QDir().mkpath(storeFile()));
        for (int i = 0; i < 5; ++i) {
            TestWait::waitFor(
                SharedPreferencesController::saveItem(QString::number(i), QStringLiteral("a"), &m_first));
            TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_first));
            TestWait::waitFor(SharedPreferencesController::deleteItem(QStringLiteral("b"), &m_first));
            flush();
        }
        // Reports of the writer are delivered through the event loop.
        QCoreApplication::processEvents();
        // Five rounds of saving, reading, deleting and flushing share this one report, while the
        // last value, "4", is still served from memory.
        QCOMPARE(sink().events().size(), 1);
        QVERIFY(sink().events().first().message.contains(QStringLiteral("cannot be opened")));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_first)),
            QStringLiteral("4"));
        QVERIFY(QDir(storeFile()).removeRecursively());
    }

    void theDamageReportDoesNotRepeatTheContent()
    {
        // The text breaks off inside a stored value. A parser's error message may quote what it
        // read last, so the report must not pass that on.
        writeFile(storeFile(), QByteArray("{\"Instance of 'FirstOwner'auth\": \"c2VjcmV0::"));
        TestWait::waitFor(SharedPreferencesController::initializeStorage());
        QCOMPARE(sink().events().size(), 1);
        QVERIFY(!sink().events().first().message.contains(QStringLiteral("c2VjcmV0")));
    }

    // Where initializeStorage() moves on with an empty store, deleteItem() throws to its caller,
    // leaves the damaged file in place and opens no store.
    void deleteItemDoesNotRecover()
    {
        writeFile(storeFile(), QByteArray("{broken"));
        QVERIFY_THROWS_EXCEPTION(PreferencesStoreError,
            TestWait::waitFor(SharedPreferencesController::deleteItem(QStringLiteral("auth"), &m_first)));
        QVERIFY(QFile::exists(storeFile()));
        QVERIFY(sink().events().isEmpty());
        QVERIFY(!PreferencesFileStore::current());
    }

    // Only the type of one value is wrong, so the caller gets the exception. Treating the file as
    // damaged would cost all other values too.
    void aValueThatIsNotTextFailsInTheCaller()
    {
        writeFile(storeFile(), QByteArray("{\"Instance of 'FirstOwner'auth\": 5}"));
        QVERIFY_THROWS_EXCEPTION(PreferencesValueError,
            TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("auth"), &m_first)));
        // The file itself was sound: nothing reported, nothing lost.
        QVERIFY(sink().events().isEmpty());
        QCOMPARE(PreferencesFileStore::current()->integer(QStringLiteral("Instance of 'FirstOwner'auth")), 5);
    }

    void aFailedWriteIsReportedOnceAndLosesNothingInMemory()
    {
        // Opens the store while the path is still free. Loading therefore succeeds and just the
        // writes fail, unlike in the test where the folder is there from the start.
        TestWait::waitFor(SharedPreferencesController::initializeStorage());
        // A folder where the file should be: every write fails.
        QVERIFY(QDir().mkpath(storeFile()));
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("1"), QStringLiteral("a"), &m_first));
        flush();
        TestWait::waitFor(
            SharedPreferencesController::saveItem(QStringLiteral("2"), QStringLiteral("a"), &m_first));
        flush();
        // The report comes through the event loop, so it may arrive after flush() has returned.
        QVERIFY(TestWait::waitUntil([&] { return !sink().events().isEmpty(); }, 2s));
        // Leaves time for a second report, from the other failed write, to show up before they are
        // counted.
        TestWait::settle(5s);
        QCOMPARE(sink().events().size(), 1);
        QVERIFY(sink().events().first().message.contains(QStringLiteral("could not be written")));
        QCOMPARE(TestWait::waitFor(SharedPreferencesController::getDataItem(QStringLiteral("a"), &m_first)),
            QStringLiteral("2"));
        QVERIFY(QDir(storeFile()).removeRecursively());
    }
};

// Provides the QCoreApplication whose event loop delivers the writer's reports.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_providers_storage.moc"
