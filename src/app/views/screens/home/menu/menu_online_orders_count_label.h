#pragma once

#include <QWidget>

class QVariantAnimation;

// The red badge over the "Online orders" button: the number of new online
// orders, jumping when orders arrive and at every alert. It is also the
// listener that opens the alert dialog. Its subscriptions end with it.
class MenuOnlineOrdersCountLabel : public QWidget
{
    Q_OBJECT

public:
    explicit MenuOnlineOrdersCountLabel(QWidget *parent = nullptr);
    ~MenuOnlineOrdersCountLabel() override;

    int count() const { return m_count; }
    // How far the badge stands above its place now, in logical pixels.
    double lift() const { return m_lift; }
    bool isJumping() const;
    // The jump: 12 runs of the 600 ms controller, forwards and back in turn.
    void startAnimation();
    void showOnlineOrdersAlertDialog();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QVariantAnimation *m_controller = nullptr;
    int m_runsLeft = 0;
    int m_count = 0;
    double m_lift = 0;
};
