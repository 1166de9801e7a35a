#pragma once

#include <QColor>
#include <QWidget>

// The coloured dot in front of a status line of the menu header: an 18 x 18
// circle of the colour at 20 % opacity around a solid 7.2 x 7.2 circle.
class StatusCircle : public QWidget
{
    Q_OBJECT

public:
    explicit StatusCircle(QColor color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(QColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
