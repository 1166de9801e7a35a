#pragma once

#include <QWidget>

#include <chrono>

class QVariantAnimation;

// The turning logo of a customer display waiting for its pairing: the white
// logo tinted purple in a 70 square, turning endlessly from one full turn
// back to rest with an elastic ease-out over the named period
// "assetAnimatedIconTurn" (3 s), then again.
class AssetAnimatedIcon : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds standardTurn {3000};
    static std::chrono::milliseconds turnPeriod();

    explicit AssetAnimatedIcon(QWidget *parent = nullptr);

    // The current rotation in degrees (-360 .. about 0).
    double angle() const { return m_angle; }
    bool isTurning() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *m_animation;
    double m_angle = -360;
};
