#pragma once

#include <QAbstractButton>

#include <optional>

enum class TableCrowding;

// A dining section's button on the map: its name and, when the section has
// tables, a strip along the end side with the crowding level, its text turned
// a quarter (clockwise in left-to-right, anticlockwise in right-to-left).
class DivisionButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DivisionButton(QWidget *parent = nullptr);

    void setState(const QString &name, bool isSelected, qsizetype tablesCount, qsizetype occupiedCount);

    QString name() const { return m_name; }
    bool isSelected() const { return m_selected; }
    // The crowding text shown on the strip; empty without a strip.
    QString badgeText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_name;
    bool m_selected = false;
    std::optional<TableCrowding> m_crowding;
};
