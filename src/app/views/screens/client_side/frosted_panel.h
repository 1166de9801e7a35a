#pragma once

#include <QPixmap>
#include <QWidget>

// A panel of the customer display over the page's background picture: the
// picture behind it blurred and lightly tinted with the accent colour, with
// rounded corners. Its content is laid out on it as on any widget.
class FrostedPanel : public QWidget
{
public:
    explicit FrostedPanel(double radius = 28, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    QPixmap m_blurred;
    QRect m_blurredFor;
};
