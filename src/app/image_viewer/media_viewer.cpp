/*
 * Builds the viewer page and pushes it in a detached task, so the caller does not await the push.
 */
#include "image_viewer/media_viewer.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "image_viewer/image_viewer_screen.h"
#include "logic/detached_task.h"

void MediaViewer::openImage(
    const BuildContext &, const QString &imageUrl, QWidget *topBar, const QString &heroTag)
{
    auto *screen = new ImageViewerScreen(imageUrl, heroTag, MediaViewerStyle::glassmorphism, topBar);
    // The page is a parameter, not a capture: parameters live in the coroutine frame, while the
    // lambda object ends with this statement.
    startDetached(
        [](QWidget *page) -> QCoro::Task<void> { co_await AppNavigationHandler::pushPage(page); }(screen),
        QStringLiteral("the image viewer"));
}
