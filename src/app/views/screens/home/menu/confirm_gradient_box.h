#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

// The ground of the menu's confirm dialogs: the confirm gradient in a box
// with rounded corners.
class ConfirmGradientBox : public QWidget
{
    Q_OBJECT

public:
    explicit ConfirmGradientBox(double radius, QWidget *parent = nullptr);

    // Fills a see-through dialog of the given design size with a box of
    // radius 16 whose column starts with the close button in its top end
    // corner; the dialog sets the column's margins and adds the rest.
    static QVBoxLayout *fillDialog(QWidget *dialog, double designWidth, double designHeight,
        const QString &closeObjectName, std::function<void()> onClose);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
};
