#include "data/providers/restaurant/printing/layout/print_fonts.h"
#include "views/constants/app_fonts_families.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

class PrintFontsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The interface registers its faces at start; printing loads its own on
    // a worker later (after login, or at the first receipt). Both use
    // Vazirmatn: registering it again would drop every font the interface
    // had laid out, and the next screen would load them all anew.
    void printingAfterTheInterfaceRegistersNothingNew()
    {
        AppFontsFamilies::loadBundledFonts();
        QFont interface = AppFontsFamilies::vazirmatn();
        interface.setPixelSize(18);
        const qreal widthBefore
            = QFontMetricsF(interface).horizontalAdvance(QStringLiteral("الإجمالي 120.00"));

        QSignalSpy changes(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        QVERIFY(QtConcurrent::run(&PrintFonts::load).result());
        QVERIFY(PrintFonts::isLoaded());
        QCOMPARE(PrintFonts::receiptFamily(), AppFontsFamilies::vazirmatnFamily());
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(QFontMetricsF(interface).horizontalAdvance(QStringLiteral("الإجمالي 120.00")), widthBefore);
    }
};

QTEST_MAIN(PrintFontsTest)
#include "tst_print_fonts.moc"
