/*
 * Turns a Lottie file from the resources into single still pictures. The constructor ends with
 * either a player that has at least one frame or a null pointer. The other methods test that
 * pointer, so a failed load gives zeros and blank images.
 */
#include "views/animation/lottie_animation.h"

#include "views/constants/asset_load_report.h"

#include <QFile>

#include <rlottie.h>

LottieAnimation::LottieAnimation(const QString &path)
    : m_path(path)
{
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly)) {
        AssetLoadReport::failed(path, QStringLiteral("not among the program's resources"));
        return;
    }
    const QByteArray json = file.readAll();
    // The key names the animation in the player's own cache.
    m_animation = rlottie::Animation::loadFromData(json.toStdString(), path.toStdString());
    // An animation with no frames counts as a failed load, since renderFrame divides by the frame
    // count.
    if (!m_animation || m_animation->totalFrame() == 0) {
        m_animation.reset();
        AssetLoadReport::failed(path, QStringLiteral("not a playable Lottie animation"));
    }
}

LottieAnimation::~LottieAnimation() = default;

int LottieAnimation::frameCount() const
{
    return m_animation ? int(m_animation->totalFrame()) : 0;
}

double LottieAnimation::frameRate() const
{
    return m_animation ? m_animation->frameRate() : 0.0;
}

QSize LottieAnimation::defaultSize() const
{
    if (!m_animation) {
        return {};
    }
    size_t width = 0;
    size_t height = 0;
    m_animation->size(width, height);
    return QSize(int(width), int(height));
}

QImage LottieAnimation::renderFrame(int frame, const QSize &size) const
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_animation) {
        return image;
    }
    const int count = frameCount();
    // The remainder keeps the sign of `frame`, so adding `count` lifts negatives: with 60 frames,
    // -1 gives 59 and 61 gives 1.
    const int wrapped = ((frame % count) + count) % count;
    // The surface only borrows the image's pixels, so rlottie draws straight into `image`.
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(image.bits()), size_t(image.width()),
        size_t(image.height()), size_t(image.bytesPerLine()));
    m_animation->renderSync(size_t(wrapped), surface, true);
    return image;
}
