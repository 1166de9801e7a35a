#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace rlottie {
class Animation;
}

// One Lottie JSON animation of the program's resources, rendered frame by
// frame. A file that cannot be read or parsed gives an invalid animation
// (reported once); its frames are empty.
class LottieAnimation
{
public:
    // `path` as AppAnimations gives it ("assets/animations/x.json").
    explicit LottieAnimation(const QString &path);
    ~LottieAnimation();
    LottieAnimation(const LottieAnimation &) = delete;
    LottieAnimation &operator=(const LottieAnimation &) = delete;

    bool isValid() const { return m_animation != nullptr; }
    const QString &path() const { return m_path; }
    int frameCount() const;
    double frameRate() const;
    // The size the animation was drawn for.
    QSize defaultSize() const;

    // Frame `frame` (wrapped into range) fitted into a transparent picture
    // of `size`, keeping its aspect ratio.
    QImage renderFrame(int frame, const QSize &size) const;

private:
    QString m_path;
    std::unique_ptr<rlottie::Animation> m_animation;
};
