/*
 * Checks that FontAssets::add gives a font file one id for the whole process and changes the font
 * database at most once for it, whether the file loads or not.
 */
#include "logic/font_assets.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

class FontAssetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A second registration of a face would make the font system drop and
    // reload every font the interface has laid out.
    void aFileIsRegisteredOnceFromAnyThread()
    {
        const QString path = QStringLiteral(":/assets/fonts/Inter/Inter_700Bold.ttf");
        QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        const int id = FontAssets::add(path);
        QVERIFY(id >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList {QStringLiteral("Inter")});
        QCOMPARE(changes.count(), 1);

        // result() blocks the main thread, so add must finish on the worker without waiting for
        // the main event loop.
        QCOMPARE(QtConcurrent::run([&] { return FontAssets::add(path); }).result(), id);
        QCOMPARE(FontAssets::add(path), id);
        QCOMPARE(changes.count(), 1);
    }

    void aMissingFileIsRememberedAsMissing()
    {
        QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        const QString path = QStringLiteral(":/assets/fonts/none.ttf");
        QCOMPARE(FontAssets::add(path), -1);
        QCOMPARE(FontAssets::add(path), -1);
        QCOMPARE(changes.count(), 0);
    }
};

// The font calls and qGuiApp need a QGuiApplication, which a guiless main would not create.
QTEST_MAIN(FontAssetsTest)
#include "tst_font_assets.moc"
