#pragma once

#include <QDateTime>
#include <QList>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class NewTableShape;
class Table;

// The tables of the chosen section, five to a row, each cell reserving the
// chosen tile's size. Tiles are reused when the section changes; one timer
// moves every tile's elapsed time once a second.
class TablesGrid : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int columns = 5;

    struct Handlers
    {
        std::function<void(const Table &)> onSelect;
        std::function<void(const Table &)> onAddOrder;
        std::function<void(const Table &)> onMoveOrders;
        std::function<void(const Table &)> onCloseTable;
    };

    explicit TablesGrid(Handlers handlers, QWidget *parent = nullptr);
    ~TablesGrid() override;

    void setTables(QList<std::shared_ptr<Table>> tables);
    const QList<std::shared_ptr<Table>> &tables() const { return m_tables; }
    // Redraws every tile from the tables service, with the chosen table and
    // whether the map's buttons may show.
    void refresh(std::optional<qint64> selectedTableId, bool showControls);
    // Scrolls, once the grid is laid out, to the row of the table when that
    // row is past the second.
    void scrollToTableLater(std::optional<qint64> tableId);

    int rowCount() const;
    int rowHeight() const;
    NewTableShape *tileAt(int index) const;

    // One tick of the elapsed times (what the timer does every second).
    void tick();
    void tickAt(const QDateTime &now);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeTiles();
    void applyPendingScroll();

    Handlers m_handlers;
    QWidget *m_content;
    QList<std::shared_ptr<Table>> m_tables;
    QList<NewTableShape *> m_tiles;
    ClockTimer *m_ticker;
    std::optional<int> m_pendingScrollRow;
    bool m_shownOnce = false;
};
