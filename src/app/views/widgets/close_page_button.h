#pragma once

#include <QAbstractButton>

#include <functional>

// The red close button that sits in the top end corner of a dialog: a square
// of 54 with a white close icon of 25. Its corners follow the reading
// direction: square at the top start and the bottom end, rounded 10 at the
// top end and 12 at the bottom start.
class ClosePageButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Corners
    {
        double topLeft = 0;
        double topRight = 0;
        double bottomLeft = 0;
        double bottomRight = 0;
    };

    explicit ClosePageButton(std::function<void()> onPressed, QWidget *parent = nullptr);

    // The corner radii (design units) in a reading direction, by screen corner.
    static Corners cornersFor(Qt::LayoutDirection direction);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onPressed;
};
