/*
 * Turns the shadow's values into a Qt effect.
 */
#include "views/constants/box_shadow.h"

#include <QGraphicsDropShadowEffect>

QGraphicsDropShadowEffect *BoxShadow::createEffect(QObject *parent) const
{
    auto *effect = new QGraphicsDropShadowEffect(parent);
    effect->setColor(color);
    effect->setOffset(offset);
    // Blur 18 with spread 2 gives 18 + 2 * 2 = 22.
    effect->setBlurRadius(blurRadius + 2 * spreadRadius);
    return effect;
}
