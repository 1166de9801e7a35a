#pragma once

#include <QObject>

// The unit the single price field of the price editor is typed in.
enum class WightInputMood { gram, kilogram };

// The unit for the whole program: gram when first used; the price editor
// sets kilogram each time its single price field opens.
class WightInputMoodNotifier : public QObject
{
    Q_OBJECT

public:
    static WightInputMoodNotifier &instance();

    WightInputMood value() const { return m_value; }
    void setValue(WightInputMood value);

Q_SIGNALS:
    void changed();

private:
    WightInputMoodNotifier() = default;

    WightInputMood m_value = WightInputMood::gram;
};

inline WightInputMoodNotifier &wightInputMood()
{
    return WightInputMoodNotifier::instance();
}
