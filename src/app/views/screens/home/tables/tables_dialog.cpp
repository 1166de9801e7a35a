/*
 * Shows the restaurant's tables by section and lets the user choose one, go on without one, or
 * manage the orders on it. The factory functions set the mode; reload() takes sections and tables
 * from the provider, filterTables() fills the grid with the chosen section, and redraw() brings
 * buttons and tiles in line with the current state. Submitting runs the caller's callback and
 * closes the dialog only if it accepts. Choosing a table to move from puts the dialog in a moving
 * mode, in which the next tile clicked is the target. Coroutines that touch the dialog after an
 * await check a QPointer first, since it may be gone by then.
 */
#include "views/screens/home/tables/tables_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/online_order.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/tables_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/tables/division_button.h"
#include "views/screens/home/tables/tables_grid.h"
#include "views/screens/home/tables/tables_logic.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/exit_app_confirmation/exit_app_confirmation.h"
#include "views/widgets/icon_label_button.h"
#include "views/widgets/keyboard_listener_support.h"
#include "views/widgets/toast/app_feedback_handler.h"
#include "views/widgets/toast/toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr double dialogWidth = 1000;
constexpr double dialogHeight = 730;
const QColor noTableGrey(0x75, 0x75, 0x75);

BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// A section without a name in the current language gives an empty string.
QString sectionName(const TableSection &section)
{
    const bool arabic = context().read<AppSettingsProvider>().isCurrentLocalArabic();
    return (arabic ? section.ar_name : section.en_name).value_or(QString());
}
} // namespace

// The callback is kept in two forms: wrapped to drop the section, for the Next button, and as it
// is, for onTable(). The wrapper holds its own copy, so moving the original afterwards does no
// harm.
TablesDialog *TablesDialog::forNewOrder(OnTable onTable, OnContinue onContinueWithoutTable)
{
    auto chosen = [onTable](TableSection, Table table) { return onTable(std::move(table)); };
    return new TablesDialog(chosen, std::move(onContinueWithoutTable), true, std::move(onTable));
}

// Differs from forNewOrder() in the selection flag: false lets the grid show the controls for
// adding, moving and closing.
TablesDialog *TablesDialog::forShow(OnTable onTable, OnContinue onContinueWithoutTable)
{
    auto chosen = [onTable](TableSection, Table table) { return onTable(std::move(table)); };
    return new TablesDialog(chosen, std::move(onContinueWithoutTable), false, std::move(onTable));
}

// There is no way to continue without a table here, and the plain callback is left empty so that
// onTable() builds one that supplies the section.
TablesDialog *TablesDialog::forNewOnlineOrder(OnTableChosen onTableChosen,
    std::shared_ptr<const OnlineOrder> onlineOrder, std::optional<TableSection> initialSection,
    std::optional<Table> initialTable)
{
    auto *dialog = new TablesDialog(std::move(onTableChosen), nullptr, true, nullptr);
    dialog->m_onlineOrder = std::move(onlineOrder);
    if (dialog->isForOnlineOrder()) {
        // The constructor has already loaded once and picked the first section; this replaces that
        // pick. If no initial section is given, the reload below picks the first one again.
        dialog->m_selectedSection = std::move(initialSection);
        dialog->m_selectedTable = std::move(initialTable);
    }
    dialog->reload();
    dialog->m_grid->scrollToTableLater(dialog->m_selectedTable ? dialog->m_selectedTable->id : std::nullopt);
    return dialog;
}

// The section layout is built on m_sectionRow, so the row must be declared before it in the class:
// members are initialised in the order of declaration, not of this list.
TablesDialog::TablesDialog(
    OnTableChosen onTableChosen, OnContinue onNoTable, bool isForSelection, OnTable onTable)
    : m_onTableChosen(std::move(onTableChosen))
    , m_onNoTable(std::move(onNoTable))
    , m_onTable(std::move(onTable))
    , m_isForSelection(isForSelection)
    , m_title(new QLabel)
    , m_sectionRow(new QWidget)
    , m_sectionLayout(new QHBoxLayout(m_sectionRow))
    , m_continue(new IconLabelButton(AppIcons::noTable()))
    , m_next(new QPushButton)
{
    setObjectName(QStringLiteral("tablesDialog"));
    m_title->setObjectName(QStringLiteral("tablesTitle"));
    m_continue->setObjectName(QStringLiteral("tablesContinueWithoutTable"));
    m_next->setObjectName(QStringLiteral("tablesNext"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto *close = new ClosePageButton([] { AppNavigationHandler::popPage(); });
    close->setObjectName(QStringLiteral("tablesClose"));
    m_title->setAlignment(Qt::AlignCenter);
    top->addSpacing(DesignUnits::wi(54));
    top->addWidget(m_title, 1);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);
    m_body = new QVBoxLayout;
    column->addLayout(m_body, 1);

    auto *sections = new QScrollArea;
    sections->setObjectName(QStringLiteral("tablesSections"));
    sections->setFrameShape(QFrame::NoFrame);
    sections->setWidgetResizable(true);
    sections->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sections->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_sectionLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last in the row and keeps the buttons together at the start;
    // rebuildSections() inserts in front of it.
    m_sectionLayout->addStretch();
    sections->setWidget(m_sectionRow);
    m_body->addWidget(sections);

    TablesGrid::Handlers handlers;
    // Selecting is handled at once, while the other actions wait for answers and so run as tasks
    // in the dialog's scope.
    handlers.onSelect = [this](const Table &table) { onSelectTable(table); };
    handlers.onAddOrder = [this](const Table &table) {
        TaskScope::of(this).start(onAddNewOrderOnTable(table), QStringLiteral("adding an order on a table"));
    };
    handlers.onMoveOrders = [this](const Table &table) {
        TaskScope::of(this).start(onChangeTable(table), QStringLiteral("moving a table's orders"));
    };
    handlers.onCloseTable = [this](const Table &table) {
        TaskScope::of(this).start(closeTable(table), QStringLiteral("closing a table"));
    };
    m_grid = new TablesGrid(std::move(handlers));
    m_body->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_continue);
    bottom->addWidget(m_next);
    bottom->addStretch();
    m_body->addLayout(bottom);
    m_next->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                         "border-radius: 10px; }")
                              .arg(AppColors::brand().name()));
    m_continue->setStyleSheet(QStringLiteral("QPushButton { background: #E0E0E0; border: none; "
                                             "border-radius: 10px; }"));
    // Both buttons and the Enter key share this; onSubmit() works out which action applies, so it
    // must also cope with Enter while both buttons are hidden.
    const auto submit = [this] { TaskScope::of(this).start(onSubmit(), QStringLiteral("choosing a table")); };
    connect(m_next, &QPushButton::clicked, this, submit);
    connect(m_continue, &QPushButton::clicked, this, submit);

    KeyboardListenerSupport::Callbacks keys;
    keys.onEnter = submit;
    auto *listener = new KeyboardListenerSupport(content, keys, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(listener);

    BuildContext ctx = context();
    // Only this provider delivers the sections and tables, so it needs the full reload. The others
    // change how they are shown: occupation, orders and language.
    connect(&ctx.read<RestaurantProvider>(), &RestaurantProvider::changed, this, &TablesDialog::reload);
    connect(&ctx.read<RestaurantOperationProvider>(), &RestaurantOperationProvider::changed, this,
        &TablesDialog::redraw);
    connect(&ctx.read<TablesProvider>(), &TablesProvider::changed, this, &TablesDialog::redraw);
    connect(&ctx.read<AppSettingsProvider>(), &AppSettingsProvider::changed, this, &TablesDialog::redraw);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &TablesDialog::applySizes);
    // Last, because these use the grid, the buttons and the layouts made above. The first reload
    // also picks the initial section.
    retranslate();
    applySizes();
    reload();
}

TablesDialog::~TablesDialog() = default;

// Gives one callback form whichever factory made the dialog.
TablesDialog::OnTable TablesDialog::onTable() const
{
    if (m_onTable) {
        return m_onTable;
    }
    // The online picker's callback also takes the section: the one chosen.
    QPointer<const TablesDialog> self(this);
    OnTableChosen chosen = m_onTableChosen;
    // Holds a weak pointer and a copy of the callback, so it can be called after the dialog has
    // gone; the section is then left at its defaults.
    return [self, chosen](Table table) -> QCoro::Task<bool> {
        TableSection section;
        if (self && self->m_selectedSection) {
            section = *self->m_selectedSection;
        }
        // Without a section id the table's own department is used: a table of department 7 gives a
        // section with id 7 even if none was selected.
        section.id = section.id ? section.id : table.department_id;
        co_return co_await chosen(std::move(section), std::move(table));
    };
}

// Counts a table as occupied whether this station or another one holds it.
bool TablesDialog::isTableOccupied(const Table &table)
{
    const TablesProvider &tables = context().read<TablesProvider>();
    return tables.isTableOccupied(table.id) || tables.isTableOccupiedByOtherUser(table.id);
}

void TablesDialog::reload()
{
    const RestaurantProvider &restaurant = context().read<RestaurantProvider>();
    // Compared before the member is overwritten, so that the section buttons are rebuilt only when
    // needed.
    const bool sectionsChanged = restaurant.tableSections() != m_allTableSections;
    m_allTableSections = restaurant.tableSections();
    m_allTables = restaurant.tables();
    if (!m_selectedSection && !m_allTableSections.isEmpty() && m_allTableSections.first()) {
        m_selectedSection = *m_allTableSections.first();
    }
    if (sectionsChanged || m_sectionButtons.isEmpty()) {
        rebuildSections();
    }
    // The order matters: the section must be settled before filtering, and the buttons must match
    // the sections before redraw() goes through them by index.
    filterTables();
    redraw();
}

void TablesDialog::rebuildSections()
{
    // Deleting a button also takes it out of the layout, so only the stretch is left for the new
    // ones to go in front of.
    for (DivisionButton *button : std::as_const(m_sectionButtons)) {
        delete button;
    }
    m_sectionButtons.clear();
    for (const auto &section : std::as_const(m_allTableSections)) {
        if (!section) {
            continue;
        }
        auto *button = new DivisionButton(m_sectionRow);
        button->setObjectName(QStringLiteral("tableSection_%1").arg(section->id.value_or(0)));
        // The handler shares ownership of the section, so it stays valid after the provider's list
        // has been replaced.
        const std::shared_ptr<TableSection> kept = section;
        connect(button, &QAbstractButton::clicked, this, [this, kept] { changeSelectedDivision(*kept); });
        // The count of buttons so far is the position: the third goes to index 2, still ahead of
        // the stretch. Skipped null sections don't use up an index.
        m_sectionLayout->insertWidget(int(m_sectionButtons.size()), button);
        m_sectionButtons.append(button);
    }
}

// With no section selected the grid is emptied.
void TablesDialog::filterTables()
{
    QList<std::shared_ptr<Table>> shown;
    if (m_selectedSection) {
        for (const auto &table : std::as_const(m_allTables)) {
            if (table && table->department_id == m_selectedSection->id) {
                shown.append(table);
            }
        }
    }
    m_grid->setTables(std::move(shown));
}

void TablesDialog::redraw()
{
    const TablesProvider &tables = context().read<TablesProvider>();
    int index = 0;
    for (const auto &section : std::as_const(m_allTableSections)) {
        if (!section) {
            continue;
        }
        // Counted over all tables, not the filtered ones, because each section's button shows its
        // own crowding.
        qsizetype count = 0;
        qsizetype occupied = 0;
        for (const auto &table : std::as_const(m_allTables)) {
            if (table && table->department_id == section->id) {
                ++count;
                if (tables.isTableOccupied(table->id) || tables.isTableOccupiedByOtherUser(table->id)) {
                    ++occupied;
                }
            }
        }
        const bool selected = m_selectedSection && m_selectedSection->id == section->id;
        // The index advances only for sections that aren't null, just as rebuildSections() made
        // the buttons; skipping differently in one of the two would label the wrong button or run
        // past the end.
        m_sectionButtons.at(index++)->setState(sectionName(*section), selected, count, occupied);
    }
    // The controls also disappear during a move, when a click on a tile means the target.
    const bool showControls = !m_isForSelection && !m_movingFromTable;
    m_grid->refresh(m_selectedTable ? m_selectedTable->id : std::nullopt, showControls);
    const bool moving = m_movingFromTable.has_value();
    // At most one of the two buttons is shown, and neither during a move.
    m_continue->setVisible(!moving && showNonIdentifiedTableButton());
    m_next->setVisible(!moving && !showNonIdentifiedTableButton());
}

void TablesDialog::changeSelectedDivision(const TableSection &section)
{
    // Clicking the current section again keeps the chosen table.
    if (m_selectedSection && m_selectedSection->id == section.id) {
        return;
    }
    m_selectedSection = section;
    // The chosen table belongs to the section being left. A move in progress is kept, so its
    // target may lie in another section.
    m_selectedTable.reset();
    filterTables();
    redraw();
}

void TablesDialog::onSelectTable(const Table &table)
{
    if (!m_movingFromTable) {
        // A second click on the chosen table clears the choice.
        if (m_selectedTable && m_selectedTable->id == table.id) {
            m_selectedTable.reset();
        } else {
            m_selectedTable = table;
        }
        redraw();
        return;
    }
    // During a move, clicking the source table again cancels it.
    if (m_movingFromTable->id == table.id) {
        m_movingFromTable.reset();
        toast::showInfoAlert(tx(Texts::Tables::movingCancelled));
        redraw();
        return;
    }
    if (!table.id) {
        return;
    }
    // Both tables are passed by value, because m_movingFromTable may be reset while the question
    // is open.
    TaskScope::of(this).start(
        moveOntoTable(*m_movingFromTable, table), QStringLiteral("moving a table's orders"));
}

QCoro::Task<> TablesDialog::moveOntoTable(Table source, Table target)
{
    TablesProvider &tables = context().read<TablesProvider>();
    // Only a table occupied at this station is refused here, before any question is asked.
    if (tables.isTableOccupied(target.id)) {
        toast::showMessageToast(tx(Texts::Tables::tableOccupied));
        co_return;
    }
    QPointer<TablesDialog> self(this);
    const QString message = tx(Texts::Tables::moveFromTable) + tableNumberText(source)
        + tx(Texts::Tables::moveToTable) + tableNumberText(target) + tx(Texts::Tables::moveEnd);
    const bool confirmed = co_await showConfirmAlertDialog(tx(Texts::Tables::confirm), message);
    // Declining leaves the moving mode on, so another target can be clicked.
    if (!confirmed || !self) {
        co_return;
    }
    co_await tables.moveOrdersFromTableToAnother(source, target);
    if (!self) {
        co_return;
    }
    // Ends the moving mode and selects the target, where the orders are now; the redraw brings
    // back the buttons and controls.
    self->m_movingFromTable.reset();
    self->m_selectedTable = target;
    self->redraw();
    AppFeedbackHandler::showSuccessAlert(tx(Texts::Tables::ordersMoved));
}

// Moves nothing yet: after the confirmation it only records the source. From table 4, a later
// click on table 9 leads through onSelectTable() to moveOntoTable() with 4 and 9.
QCoro::Task<> TablesDialog::onChangeTable(Table table)
{
    QPointer<TablesDialog> self(this);
    const QString message
        = tx(Texts::Tables::moveFromTable) + tableNumberText(table) + tx(Texts::Tables::moveToAnotherTable);
    const bool confirmed = co_await showConfirmAlertDialog(tx(Texts::Tables::confirm), message);
    if (!confirmed || !self) {
        co_return;
    }
    self->m_movingFromTable = table;
    self->redraw();
}

QCoro::Task<> TablesDialog::closeTable(Table table)
{
    // A table without an id, or one not occupied at this station, is passed over without a
    // question.
    if (!table.id || !context().read<TablesProvider>().isTableOccupied(table.id)) {
        co_return;
    }
    const bool confirmed
        = co_await showConfirmAlertDialog(tx(Texts::Tables::confirm), tx(Texts::Tables::closeTableQuestion));
    if (confirmed) {
        co_await closeOccupiedTable(std::move(table));
    }
}

QCoro::Task<> TablesDialog::onAddNewOrderOnTable(Table table)
{
    QPointer<TablesDialog> self(this);
    if (isTableOccupied(table)) {
        const QList<TablesProvider::Order> orders = context().read<TablesProvider>().ordersOnTable(table.id);
        // True for an empty list as well, so an occupied table with no orders listed here goes on
        // to the question instead of being refused.
        const bool settled = std::all_of(orders.begin(), orders.end(),
            [](const auto &order) { return order->isPaid() || order->isCanceled(); });
        if (!settled) {
            AppFeedbackHandler::showFailAlert(tx(Texts::Tables::tableOccupied));
            co_return;
        }
        const std::optional<bool> answer = co_await showConfirmAlertDialogWithNullable(
            tx(Texts::Tables::confirm), tx(Texts::Tables::addOrderOnOccupied), tx(Texts::Tables::keepOrder),
            tx(Texts::Tables::closeTableFirst));
        // No answer is a third outcome and ends the action, unlike false, which goes on to create
        // the order without closing the table.
        if (!answer || !self) {
            co_return;
        }
        if (*answer) {
            // Started in the provider's scope because this dialog closes soon after. It isn't
            // awaited, so creating the order below doesn't wait for it.
            TaskScope::of(&context().read<TablesProvider>())
                .start(closeOccupiedTable(table), QStringLiteral("closing a table"));
        }
    }
    co_await createOrderOnTable(table);
    if (self) {
        self->closeDialog();
    }
}

QCoro::Task<> TablesDialog::onSubmit()
{
    // The buttons are hidden during a move, but Enter still arrives here.
    if (m_movingFromTable) {
        co_return;
    }
    if (showNonIdentifiedTableButton()) {
        QPointer<TablesDialog> self(this);
        // The local copy keeps the callback and what it captured alive in this coroutine's frame
        // while it is awaited, even if the dialog and its members go away meanwhile.
        OnContinue callback = m_onNoTable;
        const bool accepted = co_await callback();
        if (accepted && self) {
            self->closeDialog();
        }
        co_return;
    }
    co_await _onNextButton();
}

QCoro::Task<> TablesDialog::_onNextButton()
{
    // Without a section, a table and a callback, Next does nothing and the dialog stays open.
    if (!m_selectedSection || !m_selectedTable || !m_onTableChosen) {
        co_return;
    }
    QPointer<TablesDialog> self(this);
    OnTableChosen callback = m_onTableChosen;
    // False means that the caller turned the table down; the dialog stays open for another choice.
    const bool accepted = co_await callback(*m_selectedSection, *m_selectedTable);
    if (accepted && self) {
        self->closeDialog();
    }
}

void TablesDialog::closeDialog()
{
    // Something else may be the current page by the time a callback finishes, and popping then
    // would close the wrong one.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

void TablesDialog::retranslate()
{
    m_title->setText(tx(Texts::Tables::chooseTable));
    m_continue->setLabel(tx(Texts::Tables::continueWithoutTable));
    m_next->setText(tx(Texts::Tables::next));
}

// Runs at construction and after each change of the design units, so sizes that depend on the
// scale belong here. The row height of 64 equals the height of a DivisionButton.
void TablesDialog::applySizes()
{
    QFont title = AppTextStyle::createTextStyle(22);
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    QFont button = AppTextStyle::createTextStyle(18);
    button.setWeight(QFont::Medium);
    m_next->setFont(button);
    m_next->setFixedSize(DesignUnits::wi(257), DesignUnits::hi(56));
    m_continue->setLook(button, noTableGrey);
    m_continue->setIconSide(DesignUnits::r(26));
    m_continue->setFixedSize(DesignUnits::wi(400), DesignUnits::hi(56));
    m_sectionLayout->setSpacing(DesignUnits::wi(12));
    m_sectionRow->setFixedHeight(DesignUnits::hi(64));
    m_body->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), DesignUnits::hi(16));
    m_body->setSpacing(DesignUnits::hi(12));
    setFixedSize(DesignUnits::wi(dialogWidth), DesignUnits::hi(dialogHeight));
}

void TablesDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The section names are picked by language during the redraw, so renewing the fixed texts
        // isn't enough.
        redraw();
    }
    QWidget::changeEvent(event);
}

void TablesDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The corners outside the rounded shape are left unpainted.
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
    painter.fillPath(path, AppColors::white());
}
