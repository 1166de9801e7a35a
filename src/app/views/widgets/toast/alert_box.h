#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QHBoxLayout;

// The box of one alert at the top edge: a coloured bar with an icon and a
// text centred in it. Its top corners are square; its bottom corners are
// rounded only while it is the oldest alert of its stack, so a stack reads
// as one block.
class AlertBox : public QWidget
{
    Q_OBJECT
public:
    AlertBox(const QColor &background, QWidget *icon, const QString &text, const QColor &textColor,
        QWidget *parent = nullptr);

    QString text() const;
    bool bottomCornersRounded() const { return m_bottomRounded; }
    void setBottomCornersRounded(bool rounded);
    // The width the box wants: its content and padding, at least the
    // alert's minimum width.
    int preferredWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applySizes();

    QColor m_background;
    QWidget *m_icon;
    QLabel *m_label;
    QHBoxLayout *m_row;
    bool m_bottomRounded = true;
};
