/*
 * Maps a viewer style to an opaque backdrop colour and shade strength.
 */
#include "image_viewer/media_viewer_style.h"

MediaViewerLook lookOf(MediaViewerStyle style)
{
    switch (style) {
    case MediaViewerStyle::glassmorphism: break;
    }
    return {QColor::fromRgba(0xFF1A1A2E), 0.5};
}
