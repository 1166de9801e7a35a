#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;
class QPushButton;

// A dialog that builds its whole content again on a language switch or a
// new design scale: build() starts from freshContent(), which swaps the old
// content for an empty widget filling the dialog. Also the small parts such
// dialogs are made of.
class RebuiltDialog : public QWidget
{
    Q_OBJECT

public:
    // A text in the design size and weight, in the colour given.
    static QLabel *label(const QString &text, double size, QWidget *parent,
        QFont::Weight weight = QFont::Normal, const QColor &colour = Qt::black);
    // A flat button in a colour with white 16 text, at least 44 high, its
    // text kept clear of the sides by the design padding.
    static QPushButton *colouredButton(const QString &objectName, const QString &text, const QColor &colour,
        double padding, QWidget *parent);

protected:
    RebuiltDialog(const QString &objectName, QWidget *parent);

    virtual void build() = 0;
    void changeEvent(QEvent *event) override;

    // Fixes the dialog at its design size and gives it new, empty content.
    QWidget *freshContent(double designWidth, double designHeight);
    QWidget *content() const { return m_content; }
    // Pops the dialog when it is the page on top.
    void popIfOnTop();

private:
    QWidget *m_content = nullptr;
};
