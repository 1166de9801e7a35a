#pragma once

#include <QColor>

// How the full-screen viewer is presented: its backdrop colour and the
// strength of the shade behind its controls.
enum class MediaViewerStyle { glassmorphism };

struct MediaViewerLook
{
    QColor backdrop;
    // Opacity of the black shade at the top and bottom edges.
    double shade = 0.5;
};

MediaViewerLook lookOf(MediaViewerStyle style);
