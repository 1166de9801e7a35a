#pragma once

#include <QWidget>

class QLabel;

// Who is logged in at which branch: a 162 x 43 card with the round logo and
// two lines, the name (the first name, or with showFullName the full name)
// and the branch in the interface language. Both lines are empty without a
// session. Redraws when the session or the interface language changes.
class MenuUserHeader : public QWidget
{
    Q_OBJECT

public:
    explicit MenuUserHeader(bool showFullName = false, QWidget *parent = nullptr);

    QString nameText() const;
    QString branchText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void applySizes();

    bool m_showFullName;
    QLabel *m_name;
    QLabel *m_branch;
};
