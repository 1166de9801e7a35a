#pragma once

#include <QWidget>

#include <chrono>

class ClockTimer;

// The first page: the brand gradient with the logo while the first data load
// runs; it leaves for the login page or the account's page once the load has
// ended and at least the minimum time has passed.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SplashScreen(QWidget *parent = nullptr);

    // How long the splash shows at least (named period "splashMinimumTime").
    static std::chrono::milliseconds minimumTime();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void routeWhenReady();

    ClockTimer *m_minimum;
    bool m_minimumPassed = false;
    bool m_loaded = false;
    bool m_routed = false;
};
