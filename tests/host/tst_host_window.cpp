/*
 * Opens the application's main window against a temporary program folder and checks its geometry,
 * focus, closing and plugin registrations. A recording factory replaces the real application view
 * in every window test but the first, so a test can see what open() handed over and can make the
 * view fail. The window owns the plugin registry: it appears with a successful open(), is
 * reachable through NativePluginRegistry::current(), and is gone after closing. Activation,
 * options and start-up finish on the event loop, so those checks wait with a time limit. The last
 * tests use the registry and single plugins without a window.
 */
#include "engine_window.h"
#include "native_plugin_registration.h"
#include "window_geometry.h"

#include "app_library.h"
#include "common_functionality_framework/native_plugins/audio_playback_plugin.h"
#include "common_functionality_framework/native_plugins/bluetooth_low_energy_plugin.h"
#include "common_functionality_framework/native_plugins/charset_conversion_plugin.h"
#include "common_functionality_framework/native_plugins/cloud_project_core_plugin.h"
#include "common_functionality_framework/native_plugins/connectivity_plugin.h"
#include "common_functionality_framework/native_plugins/geolocation_plugin.h"
#include "common_functionality_framework/native_plugins/native_plugin.h"
#include "common_functionality_framework/native_plugins/native_plugin_registry.h"
#include "common_functionality_framework/native_plugins/permissions_plugin.h"
#include "common_functionality_framework/native_plugins/printing_plugin.h"
#include "common_functionality_framework/native_plugins/screen_information_plugin.h"
#include "common_functionality_framework/native_plugins/share_sheet_plugin.h"
#include "common_functionality_framework/native_plugins/single_instance_plugin.h"
#include "common_functionality_framework/native_plugins/thermal_printer_plugin.h"
#include "common_functionality_framework/native_plugins/url_launcher_plugin.h"
#include "logic/named_periods.h"
#include "support/recording_error_sink.h"
#include "support/temp_data_folder.h"
#include "support/wait_for.h"
#include "views/window/window_management_plugin.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {
// A program folder, with or without the application's folders.
struct ProgramFolder
{
    // QTemporaryDir deletes the folder with this struct. Tests declare it before the window, so
    // that the files outlive the window that uses them.
    QTemporaryDir root;
    // mkpath() also creates the parents, so the default entry gives both data and data/assets. An
    // empty list leaves the root bare.
    explicit ProgramFolder(const QStringList &folders = {QStringLiteral("data/assets")})
    {
        for (const QString &folder : folders) {
            QDir(root.path()).mkpath(folder);
        }
    }
    EngineProject project(const QStringList &arguments = {}) const
    {
        EngineProject p = EngineProject::beside(root.path());
        p.arguments = arguments;
        return p;
    }
};

// Stands for the application library: a view, remembering what it was given.
struct RecordingApplication
{
    // Stays empty until the factory is called, so has_value() tells whether the application was
    // started at all.
    std::optional<AppEntry> entry;
    QWidget *host = nullptr;
    // When false, the factory still records its arguments but returns null, which stands for an
    // application whose view cannot be built.
    bool buildsView = true;

    // The returned function captures this. The recorder must therefore outlive the window that
    // holds the factory, and is declared before it.
    EngineWindow::ViewFactory factory()
    {
        return [this](const AppEntry &given, QWidget *hostWindow) -> QWidget * {
            // Recorded before the refusal below, so that a failed build can be told from a factory
            // that was never called.
            entry = given;
            host = hostWindow;
            if (!buildsView) {
                return nullptr;
            }
            // Created without a parent and handed over to the window. The closing test checks that
            // the window destroys it.
            auto *view = new QWidget;
            view->setObjectName(QStringLiteral("rootView"));
            // A plain QWidget accepts no focus, and without this policy the activation test could
            // never see the view as the focus widget.
            view->setFocusPolicy(Qt::StrongFocus);
            return view;
        };
    }
};

const QPoint origin(10, 10);
const QSize size(1280, 720);
} // namespace

class HostWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows are states a window may have been left in. Whichever is set, start-up must end in a
    // normal window of 1024 by 768.
    void opensTitledAtItsGeometryThenTakesTheApplicationsOptions_data()
    {
        QTest::addColumn<int>("leftAs");
        QTest::newRow("normal") << int(Qt::WindowNoState);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("minimised") << int(Qt::WindowMinimized);
    }

    // Checks two stages in order: what open() sets at once, then what the application's options
    // change when events are processed. The window state is altered between the two, so the
    // options have something to undo.
    void opensTitledAtItsGeometryThenTakesTheApplicationsOptions()
    {
        QFETCH(int, leftAs);
        TempDataFolder data;
        // A splash of 100 ms lets the login page come well within the waits below.
        NamedPeriods::setOverride(QStringLiteral("splashMinimumTime"), std::chrono::milliseconds(100));
        // A failed QVERIFY returns from the function early. The guard restores the periods on that
        // path too, so the override does not leak into later tests.
        const auto restorePeriods = qScopeGuard([] { NamedPeriods::reset(); });
        ProgramFolder folder;
        // The application library itself builds the view and applies its options.
        EngineWindow window(folder.project());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));

        QCOMPARE(window.windowTitle(), QStringLiteral("tavrix"));
        QVERIFY(window.isVisible());
        // No events have been waited for since open(), so this is still the geometry passed in and
        // not the 1024 by 768 of the options.
        QCOMPARE(window.geometry(), QRect(10, 10, 1280, 720));
        QVERIFY(window.view() != nullptr);
        QCOMPARE(window.view()->objectName(), QStringLiteral("rootView"));
        QCOMPARE(window.centralWidget(), window.view());
        // As the window was last left, before the application's start-up runs.
        window.setWindowState(Qt::WindowStates(leftAs));

        // Once the event loop runs, the application's window options apply.
        QVERIFY(TestWait::waitUntil([&] { return window.size() == QSize(1024, 768); }, 5s));
        QCOMPARE(window.minimumSize(), QSize(1024, 768));
        QCOMPARE(window.maximumSize(), QSize(2560, 1440));
        // Centred to within the rounding of an odd frame.
        const QPoint offset = window.frameGeometry().center() - window.screen()->availableGeometry().center();
        // QRect::center() works in whole pixels, so two centres that agree may still differ
        // slightly. Two pixels are allowed on each axis, and the message prints the offset found.
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
            qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
        QVERIFY(window.isVisible());
        // Only these three flags are tested, because an active window may also carry
        // Qt::WindowActive and would not equal Qt::WindowNoState.
        QVERIFY(!(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)));

        // The first page is the splash; without a stored session the login page follows it.
        QVERIFY(TestWait::waitUntil(
            [&] { return window.view()->findChild<QWidget *>(QStringLiteral("splashScreen")) != nullptr; },
            5s));
        // Both conditions are needed: the login page may exist while the splash is still there,
        // and the change is complete only when the splash is gone.
        QVERIFY(TestWait::waitUntil(
            [&] {
                return window.view()->findChild<QWidget *>(QStringLiteral("loginScreen")) != nullptr
                    && window.view()->findChild<QWidget *>(QStringLiteral("splashScreen")) == nullptr;
            },
            10s));

        // Neither smaller nor larger than the limits.
        window.resize(800, 600);
        // resize() clamps to the minimum and maximum size: 800 by 600 grows to 1024 by 768, and
        // 4000 by 3000 below shrinks to 2560 by 1440.
        QCOMPARE(window.size(), QSize(1024, 768));
        window.resize(4000, 3000);
        QCOMPARE(window.size(), QSize(2560, 1440));
    }

    // Compares two ways to physical pixels: the opened window's logical geometry times its pixel
    // ratio, and scaleWindowRect() on the same input. They must agree at whatever ratio the screen
    // has.
    void openedAtScaledGeometry()
    {
        ProgramFolder folder;
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));
        QCOMPARE(window.geometry(), QRect(origin, size)); // logical pixels

        const double ratio = window.devicePixelRatioF();
        const QRect physical(window.geometry().topLeft() * ratio, window.geometry().size() * ratio);
        // The last argument grows with the ratio: 96 at 1.0 and 144 at 1.5.
        const PhysicalWindowRect expected = scaleWindowRect(
            origin.x(), origin.y(), size.width(), size.height(), unsigned(qRound(96 * ratio)));
        QCOMPARE(physical, QRect(expected.x, expected.y, expected.width, expected.height));
        // The fixed numbers hold at one scale only, so they are checked just when the environment
        // announces it. At 1.5, 10 becomes 15, 1280 becomes 1920 and 720 becomes 1080.
        if (qEnvironmentVariable("TAVRIX_EXPECT_SCALE") == QStringLiteral("1.5")) {
            QCOMPARE(ratio, 1.5);
            QCOMPARE(physical, QRect(15, 15, 1920, 1080));
        }
    }

    void handsTheDataFolderAndArgumentsToTheApplication()
    {
        ProgramFolder folder;
        RecordingApplication application;
        // The empty third argument shows that blank entries are passed on. The lists are compared
        // by length as well as by content.
        const QStringList arguments = {QStringLiteral("a"), QStringLiteral("b"), QString()};
        EngineWindow window(folder.project(arguments), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));

        // Must come before the lines that dereference the optional, since QVERIFY leaves the
        // function when the entry is empty.
        QVERIFY(application.entry.has_value());
        QCOMPARE(application.entry->arguments, arguments);
        QCOMPARE(application.entry->dataFolder, QDir(folder.root.path()).filePath(QStringLiteral("data")));
        QCOMPARE(application.host, &window);
    }

    void failsWithoutTheApplicationsFiles_data()
    {
        QTest::addColumn<QStringList>("folders");
        // The first row has neither folder. The second has data without assets inside it, so
        // finding the outer folder alone must not be enough.
        QTest::newRow("no data folder") << QStringList();
        QTest::newRow("no assets folder") << QStringList {QStringLiteral("data")};
    }

    void failsWithoutTheApplicationsFiles()
    {
        QFETCH(QStringList, folders);
        ProgramFolder folder(folders);
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(!window.open(QStringLiteral("tavrix"), origin, size));
        QVERIFY(!application.entry.has_value()); // the application never started
        QVERIFY(!window.isVisible());
        // A refused open() leaves no registry behind, so callers have to expect null from
        // plugins() after a failure.
        QCOMPARE(window.plugins(), nullptr);
    }

    void failsWhenTheViewCannotBeBuilt()
    {
        ProgramFolder folder;
        RecordingApplication application;
        application.buildsView = false;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(!window.open(QStringLiteral("tavrix"), origin, size));
        // Unlike the case of missing files, the factory was reached here. The failure comes from
        // its null view, and the window must still stay hidden and without plugins.
        QVERIFY(application.entry.has_value());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.plugins(), nullptr);
    }

    void closingEndsTheLoopOnceAndTearsTheViewDown()
    {
        ProgramFolder folder;
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));
        window.setExitOnClose(true);
        // QPointer turns null when the widget is destroyed, which makes the check after closing
        // possible. A plain pointer would dangle.
        QPointer<QWidget> view = window.view();
        QSignalSpy quit(&window, &HostWindow::quitRequested);

        QVERIFY(window.close());
        // Closing a closed window again must not emit quitRequested a second time, so the count
        // below stays at one.
        window.close();
        QCOMPARE(quit.count(), 1);
        // No wait comes before this check, so the view has to be gone when close() returns. A
        // deletion left to the event loop would fail here.
        QVERIFY(view.isNull());
        QCOMPARE(window.plugins(), nullptr);
        // The registry reached through current() belonged to the window. The pointer has to be
        // cleared with it, or later callers would use a destroyed object.
        QCOMPARE(NativePluginRegistry::current(), nullptr);
    }

    // setExitOnClose() is not called, so this also fixes the default: the window closes but asks
    // for no quit.
    void closingWithoutExitOnCloseLeavesTheLoopRunning()
    {
        ProgramFolder folder;
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));
        QSignalSpy quit(&window, &HostWindow::quitRequested);
        QVERIFY(window.close());
        QCOMPARE(quit.count(), 0);
    }

    void activationGivesTheFocusToTheView()
    {
        ProgramFolder folder;
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));

        // A second top-level window takes the focus away first. Otherwise the view might hold it
        // already and activation would prove nothing.
        QLineEdit elsewhere;
        elsewhere.setObjectName(QStringLiteral("otherWindowField"));
        elsewhere.show();
        elsewhere.activateWindow();
        elsewhere.setFocus();
        // Activation goes through the window system and is not immediate, so the focus is waited
        // for before the next step.
        QVERIFY(TestWait::waitUntil([&] { return QApplication::focusWidget() == &elsewhere; }, 5s));

        window.activateWindow();
        QVERIFY(TestWait::waitUntil([&] { return QApplication::focusWidget() == window.view(); }, 5s));
    }

    void activationKeepsTheFocusInsideTheView()
    {
        ProgramFolder folder;
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));
        // The view is already on screen, and a child added to a visible parent stays hidden until
        // show(). A hidden field could not take the focus.
        auto *field = new QLineEdit(window.view());
        field->setObjectName(QStringLiteral("viewField"));
        field->show();

        QLineEdit elsewhere;
        elsewhere.show();
        window.activateWindow();
        // The window must be active before the field is focused, so that the field really is the
        // focus widget when the other window takes over.
        QVERIFY(TestWait::waitUntil([&] { return QApplication::activeWindow() == &window; }, 5s));
        field->setFocus();
        elsewhere.activateWindow();
        QVERIFY(TestWait::waitUntil([&] { return QApplication::activeWindow() == &elsewhere; }, 5s));
        window.activateWindow();
        QVERIFY(TestWait::waitUntil([&] { return QApplication::activeWindow() == &window; }, 5s));
        // Coming back must not move the focus to the view itself: the view gets it only when
        // nothing inside it had it.
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void registersFourteenFacilitiesInOrderAndOnlyARegistrarForErrorTracking()
    {
        ProgramFolder folder;
        RecordingApplication application;
        EngineWindow window(folder.project(), application.factory());
        QVERIFY(window.open(QStringLiteral("tavrix"), origin, size));
        NativePluginRegistry *plugins = window.plugins();
        QVERIFY(plugins != nullptr);
        QCOMPARE(NativePluginRegistry::current(), plugins);

        // Fifteen names in registration order, which the checks further down use by index. Adding
        // or moving one shifts those indexes.
        const QStringList expected = {QStringLiteral("audio_playback"), QStringLiteral("charset_conversion"),
            QStringLiteral("connectivity"), QStringLiteral("cloud_project_core"),
            QStringLiteral("thermal_printers"), QStringLiteral("geolocation"), QStringLiteral("permissions"),
            QStringLiteral("printing"), QStringLiteral("screen_information"),
            QStringLiteral("error_tracking"), QStringLiteral("share_sheet"),
            QStringLiteral("bluetooth_low_energy"), QStringLiteral("url_launcher"),
            QStringLiteral("window_management"), QStringLiteral("single_instance")};
        QStringList names;
        int registered = 0;
        for (const NativePluginRegistry::Row &row : plugins->rows()) {
            names.append(row.name);
            // Error tracking has a row but registers no plugin, so fifteen rows add up to fourteen
            // registrations.
            QCOMPARE(row.registrations, row.name == QStringLiteral("error_tracking") ? 0 : 1);
            registered += row.registrations;
        }
        QCOMPARE(names, expected);
        QCOMPARE(registered, 14);
        QCOMPARE(plugins->plugin(QStringLiteral("error_tracking")), nullptr);

        // Each facility is of its kind; window management runs this window.
        QVERIFY(dynamic_cast<AudioPlaybackPlugin *>(plugins->plugin(expected[0]).get()));
        QVERIFY(dynamic_cast<CharsetConversionPlugin *>(plugins->plugin(expected[1]).get()));
        QVERIFY(dynamic_cast<ConnectivityPlugin *>(plugins->plugin(expected[2]).get()));
        QVERIFY(dynamic_cast<CloudProjectCorePlugin *>(plugins->plugin(expected[3]).get()));
        QVERIFY(dynamic_cast<ThermalPrinterPlugin *>(plugins->plugin(expected[4]).get()));
        QVERIFY(dynamic_cast<GeolocationPlugin *>(plugins->plugin(expected[5]).get()));
        QVERIFY(dynamic_cast<PermissionsPlugin *>(plugins->plugin(expected[6]).get()));
        QVERIFY(dynamic_cast<PrintingPlugin *>(plugins->plugin(expected[7]).get()));
        QVERIFY(dynamic_cast<ScreenInformationPlugin *>(plugins->plugin(expected[8]).get()));
        // Index 9 is left out because error_tracking has no plugin to cast. For the others,
        // dynamic_cast gives null for a missing plugin as well as for one of another type.
        QVERIFY(dynamic_cast<ShareSheetPlugin *>(plugins->plugin(expected[10]).get()));
        QVERIFY(dynamic_cast<BluetoothLowEnergyPlugin *>(plugins->plugin(expected[11]).get()));
        QVERIFY(dynamic_cast<UrlLauncherPlugin *>(plugins->plugin(expected[12]).get()));
        QCOMPARE(plugins->find<WindowManagementPlugin>()->window(), &window);
        QVERIFY(dynamic_cast<SingleInstancePlugin *>(plugins->plugin(expected[14]).get()));
    }

    void aFailingRegistrationIsReportedAndTheOthersStillCome()
    {
        ScopedRecordingSink sink;
        NativePluginRegistry registry;
        // Registers one plugin and reports success. It is used before and after the failures to
        // show that they do not stop later registrations.
        const auto registerOne = [](NativePluginRegistry::Registrar &registrar) {
            registrar.registerPlugin(std::make_shared<ScreenInformationPlugin>());
            return true;
        };
        QVERIFY(registry.registerWith(QStringLiteral("first"), registerOne));
        // registerWith() has to catch the exception and return false; if it escaped, the test
        // would end here.
        QVERIFY(!registry.registerWith(QStringLiteral("throws"),
            [](NativePluginRegistry::Registrar &) -> bool { throw std::runtime_error("no device"); }));
        QVERIFY(!registry.registerWith(
            QStringLiteral("refuses"), [](NativePluginRegistry::Registrar &) { return false; }));
        QVERIFY(registry.registerWith(QStringLiteral("last"), registerOne));

        QStringList names;
        QList<int> registrations;
        for (const NativePluginRegistry::Row &row : registry.rows()) {
            names.append(row.name);
            registrations.append(row.registrations);
        }
        QCOMPARE(names, (QStringList {"first", "throws", "refuses", "last"}));
        // Failed attempts keep their rows, in order, with a count of zero.
        QCOMPARE(registrations, (QList<int> {1, 0, 0, 1}));

        const auto errors = sink->logs(ErrorLevel::Error);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0).attributes.value("plugin", ""), "throws");
        // The reason is the text of the exception. The refusal after it throws nothing, so only
        // its plugin name is checked.
        QCOMPARE(errors.at(0).attributes.value("reason", ""), "no device");
        QCOMPARE(errors.at(1).attributes.value("plugin", ""), "refuses");
    }

    void screenInformationListsTheDisplays()
    {
        const QList<ScreenInformationPlugin::Display> displays = ScreenInformationPlugin().displays();
        QCOMPARE(displays.size(), QGuiApplication::screens().size());
        // Exactly one display is primary. The first-entry check below needs at least one screen,
        // as first() may not be called on an empty list.
        QCOMPARE(std::count_if(displays.begin(), displays.end(), [](const auto &d) { return d.primary; }), 1);
        QCOMPARE(displays.first().geometry, QGuiApplication::screens().first()->geometry());
    }

    void charsetConversion_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The two rows differ in width: the Arabic letter takes two bytes in UTF-8, while the
        // accented one takes a single byte in Latin-1. Each is decoded and encoded back.
        QTest::newRow("utf-8") << QStringLiteral("UTF-8") << QByteArray("\xD8\xAC") << QStringLiteral("ج");
        QTest::newRow("latin-1") << QStringLiteral("ISO-8859-1") << QByteArray("\xE9") << QStringLiteral("é");
    }

    void charsetConversion()
    {
        QFETCH(QString, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const CharsetConversionPlugin conversion;
        QCOMPARE(conversion.decode(bytes, charset), std::optional<QString>(text));
        QCOMPARE(conversion.encode(text, charset), std::optional<QByteArray>(bytes));
    }

    void charsetConversionRefusesWhatItCannotDo()
    {
        const CharsetConversionPlugin conversion;
        QCOMPARE(conversion.decode("abc", QStringLiteral("no-such-charset")), std::nullopt);
        // 0xFF never occurs in valid UTF-8. Bad bytes must give an empty result and not a text
        // with replacement characters.
        QCOMPARE(conversion.decode("\xFF\xFE\xFD", QStringLiteral("UTF-8")), std::nullopt);
        QCOMPARE(conversion.encode(QStringLiteral("abc"), QStringLiteral("no-such-charset")), std::nullopt);
    }

    void secondInstanceHandsItsArgumentsToTheFirst()
    {
        // The process id keeps test runs on the same machine from meeting each other's instance.
        const QString identifier = QStringLiteral("tavrix_test_%1").arg(QCoreApplication::applicationPid());
        SingleInstancePlugin first;
        QVERIFY(TestWait::waitFor(first.ensureSingleInstance(identifier, {}), 5s));
        QVERIFY(first.isListening());
        // The spy is set up before the second instance starts, so its message cannot be missed.
        QSignalSpy received(&first, &SingleInstancePlugin::messageReceived);

        SingleInstancePlugin second;
        // False tells the caller that another instance already holds the identifier. The second
        // one does not listen itself.
        QVERIFY(!TestWait::waitFor(second.ensureSingleInstance(identifier, {}), 5s));
        QVERIFY(!second.isListening());
        QVERIFY(TestWait::waitUntil([&] { return received.count() == 1; }, 5s));
        // The empty argument list still arrives as a message, written as an empty array.
        QCOMPARE(received.first().first().toByteArray(), QByteArray("[]"));
    }

    void urlLauncherTakesOnlyAbsoluteAddresses()
    {
        const UrlLauncherPlugin launcher;
        // Only canLaunch() is asked here, so that running the tests opens no browser.
        QVERIFY(
            launcher.canLaunch(QUrl(QStringLiteral("https://www.google.com/maps/search/?api=1&query=1,2"))));
        QVERIFY(!launcher.canLaunch(QUrl(QStringLiteral("maps/search"))));
        // An empty address has to be refused by launch() itself, with false as the answer.
        QVERIFY(!launcher.launch(QUrl()));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HostWindowTest)
#include "tst_host_window.moc"
