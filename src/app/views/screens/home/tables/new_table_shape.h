#pragma once

#include "views/screens/home/tables/tables_logic.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVariantAnimation;

// One table of the map: a cell that reserves the chosen size and draws the
// table's picture in it, larger while chosen (the change animated), with its
// number, the time it has been occupied at the bottom edge, "Booked" at the
// top for a table another station holds, and the map's buttons for the
// chosen table. The elapsed time follows tick(), which the map calls for
// all its tiles from one timer.
class NewTableShape : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void()> onSelect;
        std::function<void()> onCloseTable;
        std::function<void()> onAddOrder;
        std::function<void()> onMoveOrders;
    };

    struct Shape
    {
        TableStatus status = TableStatus::free;
        QString label;
        bool isSelected = false;
        bool showAddOrder = false;
        bool showMoveOrder = false;
        bool showCloseTable = false;
        std::optional<QDateTime> occupiedAt;
    };

    explicit NewTableShape(QWidget *parent = nullptr);

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    // Names the tile "table_<key>" and its buttons "tableAddOrder_<key>",
    // "tableMoveOrder_<key>" and "tableClose_<key>".
    void setTableKey(const QString &key);
    // Redraws only what changed; a change of the choice animates the size.
    void setShape(const Shape &shape);
    const Shape &shape() const { return m_shape; }

    // Sets the elapsed time to `now` minus the occupation time.
    void tick(const QDateTime &now);
    // The elapsed-time text shown; empty when none is.
    QString elapsedText() const;
    bool isBookedShown() const { return m_shape.status == TableStatus::occupiedByDifferentUser; }
    // The drawn side of the table, in pixels.
    double tileSide() const { return m_side; }

    static double selectedSize();
    static double normalSize();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF tileRect() const;
    void updateButtons();
    void placeButtons();
    QPushButton *controlButton(std::function<void()> Callbacks::*action);
    void nameButtons();
    double targetSide() const;

    Callbacks m_callbacks;
    QString m_key;
    Shape m_shape;
    std::optional<QString> m_elapsed;
    double m_side = 0;
    QVariantAnimation *m_animation = nullptr;
    QPushButton *m_addOrder = nullptr;
    QPushButton *m_moveOrder = nullptr;
    QPushButton *m_closeTable = nullptr;
};
