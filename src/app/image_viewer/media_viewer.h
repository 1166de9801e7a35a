#pragma once

#include <QString>

class BuildContext;
class QWidget;

// Opens one network image full screen over the current page.
class MediaViewer
{
public:
    // Pushes the viewer page (not opaque) on the context's navigator with the
    // caller's top bar (taken over) and returns at once.
    static void openImage(
        const BuildContext &context, const QString &imageUrl, QWidget *topBar, const QString &heroTag);
};
