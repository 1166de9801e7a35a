#pragma once

#include <QFont>

// A font handed over at the current design scale (from AppTextStyle), kept so
// that it follows later scale changes: current() gives it with its pixel size
// scaled by how the width factor moved since it was handed over.
class DesignFont
{
public:
    DesignFont();
    explicit DesignFont(const QFont &scaledFont);

    QFont current() const;

private:
    QFont m_font;
    double m_widthFactor;
};
