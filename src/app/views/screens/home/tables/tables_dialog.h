#pragma once

#include "data/models/table.h"
#include "data/models/table_section.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class DivisionButton;
class IconLabelButton;
class OnlineOrder;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TablesGrid;

// The dining-room map: the sections as buttons with their crowding, the
// chosen section's tables five to a row with their state and occupied time.
// As a picker (a new order, an online order being accepted) the chosen table
// goes to the opener's callback with "Next"; as the map it also offers "Add
// order", "Move order" and "Close the table" on the chosen table. A callback
// answering true closes the dialog; false keeps it open.
class TablesDialog : public QWidget
{
    Q_OBJECT

public:
    using OnTable = std::function<QCoro::Task<bool>(Table)>;
    using OnContinue = std::function<QCoro::Task<bool>()>;
    using OnTableChosen = std::function<QCoro::Task<bool>(TableSection, Table)>;

    // The picker of a new dine-in order; the second callback backs "Continue
    // without specifying a table" and may be empty.
    static TablesDialog *forNewOrder(OnTable onTable, OnContinue onContinueWithoutTable);
    // The map of the menu's "Tables" button.
    static TablesDialog *forShow(OnTable onTable, OnContinue onContinueWithoutTable);
    // The picker of a dine-in online order being accepted, its section and
    // table chosen in advance when known.
    static TablesDialog *forNewOnlineOrder(OnTableChosen onTableChosen,
        std::shared_ptr<const OnlineOrder> onlineOrder, std::optional<TableSection> initialSection,
        std::optional<Table> initialTable);

    ~TablesDialog() override;

    // What the opener's callbacks receive (the chosen table; the no-table choice).
    OnTable onTable() const;
    const OnContinue &onContinueWithoutTable() const { return m_onNoTable; }

    bool isForSelection() const { return m_isForSelection; }
    bool isForOnlineOrder() const { return m_onlineOrder != nullptr; }
    bool showNonIdentifiedTableButton() const { return !m_selectedTable && bool(m_onNoTable); }
    const std::optional<TableSection> &selectedSection() const { return m_selectedSection; }
    const std::optional<Table> &selectedTable() const { return m_selectedTable; }
    const std::optional<Table> &movingFromTable() const { return m_movingFromTable; }
    TablesGrid *grid() const { return m_grid; }

    // The handlers behind the taps.
    void changeSelectedDivision(const TableSection &section);
    void onSelectTable(const Table &table);
    QCoro::Task<> onChangeTable(Table table);
    QCoro::Task<> onAddNewOrderOnTable(Table table);
    QCoro::Task<> closeTable(Table table);
    QCoro::Task<> onSubmit();

    // This station's open orders on the table, or another station holds it.
    static bool isTableOccupied(const Table &table);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    TablesDialog(OnTableChosen onTableChosen, OnContinue onNoTable, bool isForSelection, OnTable onTable);

    void reload();
    void rebuildSections();
    void redraw();
    void filterTables();
    void retranslate();
    void applySizes();
    void closeDialog();
    QCoro::Task<> moveOntoTable(Table source, Table target);
    QCoro::Task<> _onNextButton();

    OnTableChosen m_onTableChosen;
    OnContinue m_onNoTable;
    OnTable m_onTable;
    bool m_isForSelection;
    std::shared_ptr<const OnlineOrder> m_onlineOrder;

    QList<std::shared_ptr<TableSection>> m_allTableSections;
    QList<std::shared_ptr<Table>> m_allTables;
    std::optional<TableSection> m_selectedSection;
    std::optional<Table> m_selectedTable;
    std::optional<Table> m_movingFromTable;

    QLabel *m_title;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_sectionRow;
    QHBoxLayout *m_sectionLayout;
    QList<DivisionButton *> m_sectionButtons;
    TablesGrid *m_grid;
    IconLabelButton *m_continue;
    QPushButton *m_next;
};
