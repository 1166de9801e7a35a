#pragma once

#include <QWidget>

class QAbstractButton;

// The two-segment switch between the grid layouts: the first segment stands
// for the menu style, the second for the category list. The current one is
// filled; a tap sets the layout and stores it.
class HomeMenuToggle : public QWidget
{
    Q_OBJECT

public:
    explicit HomeMenuToggle(QWidget *parent = nullptr);

    QAbstractButton *segment(int index) const;
    QSize sizeHint() const override;

private:
    void applySizes();

    QAbstractButton *m_segments[2];
};
