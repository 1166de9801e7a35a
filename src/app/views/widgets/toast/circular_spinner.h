#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// An endless circular progress spinner: an arc turning round its square.
class CircularSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit CircularSpinner(const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QVariantAnimation *m_turn;
    double m_angle = 0;
};
