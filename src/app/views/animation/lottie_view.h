#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class LottieAnimation;

// Plays a Lottie animation of the resources in its rectangle, looping, at the
// file's own frame rate. A file that fails to load shows the missing-picture
// stand-in (a red "x") instead.
class LottieView : public QWidget
{
    Q_OBJECT

public:
    explicit LottieView(const QString &path, QWidget *parent = nullptr);
    ~LottieView() override;

    const LottieAnimation &animation() const { return *m_animation; }
    int currentFrame() const { return m_frame; }
    bool isPlaying() const { return m_timer.isActive(); }

    void play();
    void stop();
    // Shows one frame (and stays there while stopped).
    void showFrame(int frame);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<LottieAnimation> m_animation;
    QTimer m_timer;
    int m_frame = 0;
};
