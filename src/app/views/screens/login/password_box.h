#pragma once

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// One digit box of a six-digit entry: its digit (or none), whether the digit
// is shown as "*", and whether the box shows its error look (light red).
class PasswordBox
{
public:
    std::optional<int> digit;
    bool hide = false;
    bool showError = false;

    // What the box shows: the digit, "*" or nothing.
    QString shownText() const;
    void paint(QPainter &painter, const QRectF &box) const;
};
