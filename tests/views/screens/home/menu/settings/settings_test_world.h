#pragma once

#include "data/providers/restaurant/printing/fakes/fake_usb_printer_facility.h"
#include "support/screen_fixture.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QObject;
class QWidget;
class TestClock;
enum class SettingsScreenType;

// The settings screen over the program's services: a logged-in branch "M-7",
// the fake USB printer facility, Arabic at 1133 x 776. With a test clock, the
// program's periods (an alert's stay among them) pass only as the test moves
// that clock.
class SettingsTestWorld
{
public:
    explicit SettingsTestWorld(TestClock *clock = nullptr);
    ~SettingsTestWorld();

    ScreenFixture &screen() { return *m_screen; }
    template<class T> T &service() const;

    // Sets the mode as the openers do and pushes the screen.
    void openSettings(SettingsScreenType mode);
    // The shown widget of that name (a page being replaced lingers hidden
    // until its deferred deletion), or none.
    template<class T = QWidget> T *find(const QString &objectName, QWidget *within = nullptr) const
    {
        return qobject_cast<T *>(findShown(objectName, within));
    }
    void click(const QString &objectName, QWidget *within = nullptr);
    void clickWidget(QWidget *widget);
    // Replaces the text of the form field with that name, as typed.
    void typeInto(const QString &fieldName, const QString &text);
    // The texts of the alerts shown now, oldest first.
    QStringList alerts() const;
    // Until an alert with that text is shown. With a test clock, the clock
    // moves on in steps much shorter than an alert's stay while the program
    // waits on it, so an alert is never passed over unseen.
    bool waitForAlert(const QString &text);
    // The stored preference item of that owner once it reads `expected`;
    // otherwise whatever it reads last.
    std::optional<QString> storedBecomes(const QString &name, const QObject *owner, const QString &expected);
    std::optional<QString> stored(const QString &name, const QObject *owner);

    std::shared_ptr<FakeUsbPrinterFacility> usbFacility = std::make_shared<FakeUsbPrinterFacility>();

private:
    QWidget *findShown(const QString &objectName, QWidget *within) const;

    TestClock *m_clock = nullptr;
    std::unique_ptr<ScreenFixture> m_screen;
};

#include "common_functionality_framework/service_registry.h"

template<class T> T &SettingsTestWorld::service() const
{
    return m_screen->registry().read<T>();
}
