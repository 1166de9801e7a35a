#pragma once

#include <QWidget>

// The ground of the menu's confirm dialogs: the confirm gradient in a box
// with rounded corners.
class ConfirmGradientBox : public QWidget
{
    Q_OBJECT

public:
    explicit ConfirmGradientBox(double radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
};
