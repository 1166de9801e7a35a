#pragma once

#include <QColor>
#include <QString>

#include <chrono>

// A notice bar that the shell shows at the bottom edge of the window. The
// services describe it; the shell draws it.
struct AppNotice
{
    QString text;
    // A theme icon name ("wifi_off"), shown at the start of the bar.
    QString iconName;
    std::chrono::milliseconds duration {0};
    QColor background = Qt::black;
    QColor textColor = Qt::white;
    int elevation = 16;
    // The shell's text style of this size.
    int textSize = 14;
    int fontWeight = 600;
    // Swiping sideways dismisses it.
    bool dismissibleSideways = true;
};
