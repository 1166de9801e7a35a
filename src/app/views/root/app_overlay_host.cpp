/*
 * Holds a click-through layer on which overlays are stacked as children. The latest host built is
 * reachable through a guarded pointer, which turns null by itself when that host is destroyed, so
 * current() may return null.
 */
#include "views/root/app_overlay_host.h"

#include <QPointer>
#include <QResizeEvent>

namespace {
QPointer<AppOverlayHost> currentHost;
}

AppOverlayHost::AppOverlayHost(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appOverlayHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    currentHost = this;
}

AppOverlayHost::~AppOverlayHost() = default;

AppOverlayHost *AppOverlayHost::current()
{
    return currentHost.data();
}

void AppOverlayHost::addOverlay(QWidget *overlay)
{
    overlay->setParent(this);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->show();
    overlay->raise();
}

void AppOverlayHost::resizeEvent(QResizeEvent *event)
{
    emit resized(event->size());
}
