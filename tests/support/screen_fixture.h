#pragma once

#include "support/temp_data_folder.h"
#include "views/root/my_app.h"

#include <QMainWindow>

#include <QList>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class AppNavigator;
class BuildContext;
class RestaurantOrderController;
class FakeBackend;
class QWidget;
class ScopedBackendHost;
class ServiceRegistry;

// A screen test's world: a temporary data folder, the program's service
// registry, optionally the fake back-end (the configured host points at it),
// and a main window holding the root view as the host program does, shown offscreen at 1133 x 776 in
// Arabic, with the page fades at zero length. Create one per test function (a member initialised in init(),
// or a local), so every test starts from the same state.
//
//   ScreenFixture screen({.fakeBackend = true});
//   screen.backend().setReply("POST", "/api/v1/x", FakeReply::json({...}));
//   AppNavigationHandler::pushPage(new LoginScreen);
//   QTest::mouseClick(screen.find<QPushButton>("loginNext"), Qt::LeftButton);
//   screen.screenshotBothLanguages("login", "empty");   // screens/login-empty-ar.png, -en.png
class ScreenFixture
{
public:
    enum class Language { arabic, english };

    struct Options
    {
        bool fakeBackend = false;
        QSize windowSize {1133, 776};
    };

    ScreenFixture();
    explicit ScreenFixture(Options options);
    ~ScreenFixture();
    ScreenFixture(const ScreenFixture &) = delete;
    ScreenFixture &operator=(const ScreenFixture &) = delete;

    ServiceRegistry &registry() const;
    BuildContext context() const;
    const TempDataFolder &dataFolder() const { return m_folder; }
    // The fake back-end; only with Options::fakeBackend (aborts otherwise).
    FakeBackend &backend() const;

    QMainWindow &window() const { return *m_window; }
    MyApp &root() const;
    AppNavigator &navigator() const;
    // The page or dialog on top of the navigator, or none.
    QWidget *topPage() const;

    // A widget of the window by objectName (nullptr when there is none).
    template<class T = QWidget> T *find(const QString &objectName) const;
    // The shown widget of that name (a page being replaced lingers hidden
    // until its deferred deletion), else the first of that name, else none.
    template<class T = QWidget> T *findShown(const QString &objectName) const;
    // Whether the widget find() gives is shown.
    bool isShown(const QString &objectName) const;
    bool waitUntilShown(
        const QString &objectName, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // The objectName of the page or dialog on top ("" when there is none).
    QString topName() const;
    bool waitForTop(
        const QString &objectName, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    struct Click
    {
        // A hidden widget fails the check.
        bool mustBeShown = true;
        // The events the click caused run before it returns.
        bool settles = true;
    };
    // Clicks the (shown) widget of that name as a user does; a failed check
    // when there is none.
    void click(const QString &objectName, Click how) const;
    void click(const QString &objectName) const { click(objectName, Click {}); }
    // Waits until a widget of that name is shown, then clicks it.
    void clickWhenShown(
        const QString &objectName, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // An open shift of the cashier (user 5) saved in the database and made
    // the shift service's active one, with `drawer` riyals in the drawer at
    // its start; keepsId: the active shift carries the row id it was saved
    // under. Returns that id.
    std::optional<qint64> openShift(double drawer = 0, bool keepsId = true);
    // An open shift of the cashier (user 5, id 1) made the shift service's
    // active one without a row in the database, for screens that only ask
    // whether a shift is open.
    void useUnsavedShift();
    // A takeaway order (in the catalogue's sales channel of that id, if
    // given) made the active tab, with a line of `quantity` of each product
    // given; none when the order is refused. A refused line is warned about.
    std::shared_ptr<RestaurantOrderController> newTakeawayOrder(QList<qint64> products = {},
        qint64 quantity = 1, std::optional<qint64> salesChannelId = std::nullopt) const;

    // Pushes a plain page of that name, as the page the screen under test
    // opens over in the program, and lets it settle.
    QWidget *pushBasePage(const QString &objectName);

    // Resizes the window's content to exactly `size` (no size limits apply)
    // and lets the layouts settle.
    void resize(const QSize &size);

    // Switches the interface language through the settings service, as the
    // language toggle does, and lets the pages follow.
    void setLanguage(Language language);
    Language language() const;

    // Writes a picture of the window to
    // <build folder>/screens/<screen>-<state>-<ar|en>.png for the current
    // language; returns the file's path.
    QString screenshot(const QString &screen, const QString &state) const;
    // The same in Arabic and in English; the language in effect before is
    // set again afterwards.
    void screenshotBothLanguages(const QString &screen, const QString &state);

    // The folder screenshots go to.
    static QString screensFolder();

    // Runs pending events (posted deletions, layout requests, queued slots).
    static void settle();

    // Ends a test's fixture: goes, awaits the work it left (within `limit`),
    // closes the database so that the next test's data folder gets one of
    // its own, and puts the named periods back.
    static void end(std::unique_ptr<ScreenFixture> &screen, std::chrono::milliseconds limit);

private:
    QWidget *findWidget(const QString &objectName) const;

    TempDataFolder m_folder;
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<ScopedBackendHost> m_host;
    std::unique_ptr<ServiceRegistry> m_registry;
    std::unique_ptr<QMainWindow> m_window;
    MyApp *m_root = nullptr;
};

template<class T> T *ScreenFixture::find(const QString &objectName) const
{
    return qobject_cast<T *>(findWidget(objectName));
}

template<class T> T *ScreenFixture::findShown(const QString &objectName) const
{
    T *first = nullptr;
    for (T *candidate : m_window->findChildren<T *>(objectName)) {
        if (!first) {
            first = candidate;
        }
        if (auto *widget = qobject_cast<QWidget *>(candidate); widget && widget->isVisible()) {
            return candidate;
        }
    }
    return first;
}
