#pragma once

#include <QObject>

// The sections of the settings screen.
enum class SettingsScreens { cashierSettings, printers, localSync, kdsCategories };

// The section the settings screen shows, one value for the program's life;
// the section menu and the page area follow its changes.
class CurrentSettingsScreen : public QObject
{
    Q_OBJECT

public:
    static CurrentSettingsScreen &instance();

    SettingsScreens value() const { return m_value; }
    // Notifies on every change, also to the same value.
    void setValue(SettingsScreens value);

signals:
    void changed();

private:
    CurrentSettingsScreen() = default;

    SettingsScreens m_value = SettingsScreens::printers;
};
