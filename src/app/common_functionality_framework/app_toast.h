#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

#include <optional>

// A message toast: a box with rounded ends of 350 x 50 design units holding
// one line of text, for two seconds. The services describe it; the shell
// draws it.
struct AppToast
{
    struct Shadow
    {
        QColor color;
        QPointF offset;
        double blurRadius = 0;
    };

    QString text;
    QColor background = QColor::fromRgba(0xFFE84242);
    QColor textColor = Qt::white;
    int textSize = 14;
    int fontWeight = 500;
    std::optional<Shadow> shadow;

    // The red toast of an error text.
    static AppToast message(const QString &text);
    // The pale green toast with green text of a success.
    static AppToast success(const QString &text);
    bool isSuccess() const;
};
