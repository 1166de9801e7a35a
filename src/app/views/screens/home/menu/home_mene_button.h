#pragma once

#include <QAbstractButton>
#include <QPointer>

class QPainterPath;

// The "Menu" button of the bottom bar: a tap opens, above it, the list of the
// station's less frequent functions. Each entry closes the list and runs its
// action once the list has gone; the button keeps no state of its own.
class HomeMeneButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HomeMeneButton(QWidget *parent = nullptr);
    ~HomeMeneButton() override;

    // The list while it is open.
    QWidget *dropDown() const { return m_dropDown; }
    void openDropDown();
    void closeDropDown();

    // How far the list of n entries stands above the button (design units).
    static double listOffset(int entries);
    // The outline of the list: rounded corners and a pointer in the middle of
    // its lower edge, the pointer's tip at the bottom of `box`.
    static QPainterPath dropDownBoxShape(const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<QWidget> m_dropDown;
};
