#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

// A selectable chip holding a category's name: selected, the theme colour at
// 10 % as background and border with text and check mark in the theme
// colour; unselected, light grey with grey border and text. It takes taps only
// while enabled. A fixed size (design units) may be given.
class SubCategoryInputChip : public QAbstractButton
{
    Q_OBJECT

public:
    SubCategoryInputChip(std::function<void()> onPressed, const QString &name, bool selected, bool enabled,
        QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setFixedDesignSize(double width, double height);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> m_onPressed;
    bool m_selected;
    std::optional<QSizeF> m_designSize;
};
