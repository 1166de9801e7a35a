#pragma once

#include "views/constants/box_shadow.h"

// The shadows of raised boxes.
class AppShadows
{
public:
    // Black at 15 %, offset (0, 4), blur 4.
    static BoxShadow normalShadow() { return {QColor(0, 0, 0, qRound(0.15 * 255)), QPointF(0, 4), 4, 0}; }
    // Black at `opacity`, offset, blur and spread as given.
    static BoxShadow normalShadow01(
        double opacity = 0.1, QPointF offset = QPointF(0, 1), double blurRadius = 18, double spreadRadius = 2)
    {
        return {QColor(0, 0, 0, qRound(opacity * 255)), offset, blurRadius, spreadRadius};
    }
};
