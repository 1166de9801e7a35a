#pragma once

#include <QObject>

// Whether the login screen's brand panel offers the switch to the customer
// display: program-wide, true at first, false while a staff number has
// been accepted and its password is asked.
class ShowSwitchToClientScreen : public QObject
{
    Q_OBJECT

public:
    static ShowSwitchToClientScreen &instance();

    bool value() const { return m_value; }
    // Notifies when the value changes.
    void set(bool value);

Q_SIGNALS:
    void changed();

private:
    ShowSwitchToClientScreen() = default;
    bool m_value = true;
};
