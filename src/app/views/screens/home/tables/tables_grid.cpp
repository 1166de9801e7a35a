/*
 * Lays out a section's tables as a scrolling grid of tiles and keeps their pictures, clocks and
 * positions current. setTables binds tables to pooled tiles and places them but leaves the drawn
 * state to refresh, so refresh has to follow it. Tile i stands for table i; drawing, ticking and
 * placing stop at m_tables.size() because the pool can be longer. Placement reruns on resize, unit
 * and direction changes, and ends by trying a scroll that was waiting for layout.
 */
#include "views/screens/home/tables/tables_grid.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/time/time_provider.h"
#include "logic/clock_timer.h"
#include "logic/named_periods.h"
#include "views/constants/design_units.h"
#include "views/screens/home/tables/new_table_shape.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace {
using namespace std::chrono_literals;
constexpr double rowGap = 12;
} // namespace

TablesGrid::TablesGrid(Handlers handlers, QWidget *parent)
    : QScrollArea(parent)
    , m_handlers(std::move(handlers))
    , m_content(new QWidget)
    , m_ticker(new ClockTimer(this))
{
    setObjectName(QStringLiteral("tablesGrid"));
    setFrameShape(QFrame::NoFrame);
    // placeTiles sets the content's size itself, so the scroll area must not stretch it to the
    // viewport.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_content->setObjectName(QStringLiteral("tablesGridContent"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    connect(m_ticker, &ClockTimer::timeout, this, &TablesGrid::tick);
    m_ticker->start(NamedPeriods::get(QStringLiteral("tablesDialog.timerTick"), 1000ms));
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &TablesGrid::placeTiles);
}

TablesGrid::~TablesGrid() = default;

void TablesGrid::setTables(QList<std::shared_ptr<Table>> tables)
{
    m_tables = std::move(tables);
    // The pool grows to the longest list seen and does not shrink: going from 12 tables to 7 hides
    // five tiles for later reuse.
    while (m_tiles.size() < m_tables.size()) {
        auto *tile = new NewTableShape(m_content);
        m_tiles.append(tile);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        NewTableShape *tile = m_tiles.at(i);
        if (i >= m_tables.size()) {
            tile->hide();
            tile->setTableKey(QStringLiteral("unused_%1").arg(i));
            continue;
        }
        const std::shared_ptr<Table> table = m_tables.at(i);
        tile->setTableKey(QString::number(table->id.value_or(0)));
        NewTableShape::Callbacks callbacks;
        // Each closure holds its own shared_ptr to the table and a copy of the handler, so a tap
        // still finds a live table after m_tables is replaced. An empty handler makes the tap do
        // nothing.
        const auto forward = [table](const std::function<void(const Table &)> &handler) {
            return [handler, table] {
                if (handler) {
                    handler(*table);
                }
            };
        };
        callbacks.onSelect = forward(m_handlers.onSelect);
        callbacks.onAddOrder = forward(m_handlers.onAddOrder);
        callbacks.onMoveOrders = forward(m_handlers.onMoveOrders);
        callbacks.onCloseTable = forward(m_handlers.onCloseTable);
        tile->setCallbacks(std::move(callbacks));
        tile->show();
    }
    placeTiles();
}

void TablesGrid::refresh(std::optional<qint64> selectedTableId, bool showControls)
{
    const TablesProvider &service = AppNavigationHandler::getBuildContext().read<TablesProvider>();
    for (int i = 0; i < m_tables.size(); ++i) {
        const Table &table = *m_tables.at(i);
        const TableTileState state = tableTileState(table, service);
        NewTableShape::Shape shape;
        shape.status = state.status;
        shape.occupiedAt = state.occupiedAt;
        shape.label = tableNumberText(table);
        // The first test matters for tables without an id: two empty optionals compare equal, so
        // with nothing selected such a table would be drawn as chosen.
        shape.isSelected = selectedTableId && table.id == selectedTableId;
        // occupiedAndPaid also covers a table whose orders are all cancelled. A table held by
        // another station gets none of the three buttons, since moving needs this station's own
        // orders.
        shape.showAddOrder = showControls && shape.isSelected && state.status == TableStatus::occupiedAndPaid;
        shape.showCloseTable = shape.showAddOrder;
        shape.showMoveOrder = showControls && shape.isSelected && state.hasOrders;
        m_tiles.at(i)->setShape(shape);
    }
}

int TablesGrid::rowCount() const
{
    // Rounds up: 11 tables give (11 + 4) / 5 = 3 rows, and no tables give 0.
    return int((m_tables.size() + columns - 1) / columns);
}

int TablesGrid::rowHeight() const
{
    // Rounded here once, so placement and scrolling multiply the same whole step and cannot drift
    // apart.
    return int(std::lround(NewTableShape::selectedSize() + DesignUnits::h(rowGap)));
}

NewTableShape *TablesGrid::tileAt(int index) const
{
    return index >= 0 && index < m_tables.size() ? m_tiles.at(index) : nullptr;
}

void TablesGrid::tick()
{
    tickAt(TimeProvider::currentUTCMoment());
}

void TablesGrid::tickAt(const QDateTime &now)
{
    for (int i = 0; i < m_tables.size(); ++i) {
        m_tiles.at(i)->tick(now);
    }
}

void TablesGrid::placeTiles()
{
    const int width = viewport()->width();
    const int cellHeight = int(std::lround(NewTableShape::selectedSize()));
    const int step = rowHeight();
    m_content->setFixedSize(width, std::max(0, rowCount() * step));
    const double cellWidth = width / double(columns);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_tables.size(); ++i) {
        const int row = i / columns;
        const int column = rightToLeft ? columns - 1 - i % columns : i % columns;
        // Both edges are rounded from the column number, so neighbours share an edge without gaps.
        // A width of 502 gives edges 0, 100, 201, 301, 402 and 502.
        const int left = int(std::lround(column * cellWidth));
        const int right = int(std::lround((column + 1) * cellWidth));
        m_tiles.at(i)->setGeometry(left, row * step, right - left, cellHeight);
    }
    applyPendingScroll();
}

void TablesGrid::scrollToTableLater(std::optional<qint64> tableId)
{
    m_pendingScrollRow.reset();
    if (!tableId) {
        return;
    }
    // The row is looked up in the current tables, so setTables must come first. Index 12 is row 2
    // and is stored; index 9 is row 1 and is left alone. Before the first show the stored row
    // waits for showEvent.
    for (int i = 0; i < m_tables.size(); ++i) {
        if (m_tables.at(i)->id == tableId) {
            if (i / columns > 1) {
                m_pendingScrollRow = i / columns;
            }
            break;
        }
    }
    if (m_pendingScrollRow && m_shownOnce) {
        QTimer::singleShot(0, this, &TablesGrid::applyPendingScroll);
    }
}

void TablesGrid::applyPendingScroll()
{
    if (!m_pendingScrollRow || !m_shownOnce) {
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int wanted = *m_pendingScrollRow * rowHeight();
    if (bar->maximum() <= 0 && wanted > 0) {
        // Not laid out yet: the next layout pass comes back here.
        return;
    }
    // Clamped because the last rows may be unable to reach the top. Clearing the row afterwards
    // keeps later resizes from undoing the user's own scrolling.
    bar->setValue(std::min(wanted, bar->maximum()));
    m_pendingScrollRow.reset();
}

void TablesGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeTiles();
}

void TablesGrid::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Just after the grid has come up, as a user would see it scroll.
        QTimer::singleShot(0, this, &TablesGrid::applyPendingScroll);
    }
}

void TablesGrid::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeTiles();
    }
}
