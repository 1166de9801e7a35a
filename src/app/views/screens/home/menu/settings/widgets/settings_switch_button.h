#pragma once

#include <QAbstractButton>

#include <functional>

// An on/off switch of the settings pages, 60 x 32. It keeps its own value,
// taken from the one given when it is made: a tap while enabled flips it,
// redraws, then tells the callback. A tap while disabled does nothing, and a
// disabled switch looks the same as an enabled one.
class SettingsSwitchButton : public QAbstractButton
{
    Q_OBJECT

public:
    SettingsSwitchButton(
        bool enabled, bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    bool isSwitchEnabled() const { return m_enabled; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onTap();

    bool m_enabled;
    bool m_value;
    std::function<void(bool)> m_onChanged;
};
