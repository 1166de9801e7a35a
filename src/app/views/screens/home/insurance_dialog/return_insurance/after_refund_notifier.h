#pragma once

#include <QObject>

// Counts the refunds recorded since the program started; the refund dialog's
// parts listen to it to reload and search again after a refund.
class AfterRefundNotifier : public QObject
{
    Q_OBJECT

public:
    static AfterRefundNotifier &instance();

    int value() const { return m_value; }
    void increase();

Q_SIGNALS:
    void changed();

private:
    AfterRefundNotifier() = default;

    int m_value = 0;
};

inline AfterRefundNotifier &afterRefundNotifier()
{
    return AfterRefundNotifier::instance();
}
