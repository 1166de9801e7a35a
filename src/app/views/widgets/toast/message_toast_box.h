#pragma once

#include <QWidget>

struct AppToast;
class QLabel;

// The rounded box of a message toast: 350 x 50 design units with fully
// rounded ends, its background, its shadow and one line of text centred.
class MessageToastBox : public QWidget
{
    Q_OBJECT
public:
    explicit MessageToastBox(const AppToast &look, QWidget *parent = nullptr);

    QString text() const;
    QColor background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QLabel *m_label;
};
