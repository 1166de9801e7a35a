#pragma once

#include <QWidget>

// The done mark: a green circle with a thin white border and a white check
// of half its size in the centre. The size is in logical pixels.
class CheckDoneIcon : public QWidget
{
    Q_OBJECT

public:
    explicit CheckDoneIcon(double size, QWidget *parent = nullptr);

    void setIconSize(double size);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_size;
};
