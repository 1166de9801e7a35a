/*
 * Shows either the shift's local orders or the online orders in one searchable, filterable table
 * and opens the order that is clicked. When a provider changes, readInputs() takes over the
 * drivers and the delivery setting, then redraw() filters the whole list again by search text,
 * chip and, for local orders, driver, and passes the rows to the model. m_shownLocalOrders keeps
 * the local orders that passed, and the driver's report is printed from it. The driver field is
 * never updated in place but deleted and rebuilt, so its own callbacks must delay any change that
 * leads to a rebuild.
 */
#include "views/screens/home/orders_dialog/orders_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/business_type.h"
#include "data/models/delivery_worker.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/online_orders_alert_provider.h"
#include "data/providers/restaurant/operations/restaurant_online_orders_operation_provider.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/orders_dialog_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/orders_dialog/orders_dialog_logic.h"
#include "views/screens/home/orders_dialog/orders_table_delegate.h"
#include "views/screens/home/orders_dialog/orders_table_model.h"
#include "views/screens/home/receipt/receipt_logic.h"
#include "views/widgets/app_asset_image_box.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/icon_label_button.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr double dialogWidth = 1060;
constexpr double dialogHeight = 740;
const QColor reportGreen(0x19, 0xA0, 0x3F);
// The order here is the order of the chips on screen. m_chips is filled from this list, and
// redraw() and retranslate() pair the two by index, so both must keep the same length and order.
const QList<OrdersDialogFilter> filters {OrdersDialogFilter::all, OrdersDialogFilter::paid,
    OrdersDialogFilter::notPaid, OrdersDialogFilter::cancelled};

BuildContext context()
{
    return AppNavigationHandler::getBuildContext();
}

// Gives each chip an object name that stays the same in every language, unlike filterName(). The
// last filter leaves the switch and is answered below it, so every path returns a value.
QString filterKey(OrdersDialogFilter filter)
{
    switch (filter) {
    case OrdersDialogFilter::all: return QStringLiteral("all");
    case OrdersDialogFilter::paid: return QStringLiteral("paid");
    case OrdersDialogFilter::notPaid: return QStringLiteral("notPaid");
    case OrdersDialogFilter::cancelled: break;
    }
    return QStringLiteral("cancelled");
}
} // namespace

OrdersDialog::OrdersDialog(OrdersDialogType type, OrdersDialogFilter initialFilter, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_initialFilter(initialFilter)
    , m_selectedFilter(initialFilter)
    , m_search(new QLineEdit)
    , m_topRow(new QHBoxLayout)
    , m_title(new QLabel)
    , m_model(new OrdersTableModel(this))
    , m_view(new QTableView)
    , m_report(new IconLabelButton(AppIcons::printer()))
{
    setObjectName(QStringLiteral("ordersDialog"));
    m_search->setObjectName(QStringLiteral("ordersSearch"));
    m_title->setObjectName(QStringLiteral("ordersTitle"));
    m_view->setObjectName(QStringLiteral("ordersTable"));
    m_report->setObjectName(QStringLiteral("ordersDeliveryReport"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *logo = new AppAssetImageBox(AppImages::appLogoNameBlack());
    logo->setBoxSize(DesignUnits::w(140), DesignUnits::h(40));
    auto *close = new ClosePageButton([this] { _pop(); });
    close->setObjectName(QStringLiteral("ordersClose"));
    top->addSpacing(DesignUnits::wi(54));
    top->addStretch(1);
    top->addWidget(logo, 0, Qt::AlignCenter);
    top->addStretch(1);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(DesignUnits::wi(20), 0, DesignUnits::wi(20), DesignUnits::hi(16));
    body->setSpacing(DesignUnits::hi(12));
    m_search->addAction(AppIcons::searchIcon().pixmap(QSize(24, 24)), QLineEdit::TrailingPosition);
    m_search->setClearButtonEnabled(false);
    m_topRow->addWidget(m_search, 1);
    body->addLayout(m_topRow);

    auto *chips = new QHBoxLayout;
    chips->addWidget(m_title);
    // The filter is captured by value, so each chip keeps its own one after the loop has moved on.
    for (OrdersDialogFilter filter : filters) {
        auto *chip = new QPushButton;
        chip->setObjectName(QStringLiteral("ordersFilter_") + filterKey(filter));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, filter] { changeFilter(filter); });
        chips->addWidget(chip, 1);
        m_chips.append(chip);
    }
    body->addLayout(chips);

    m_view->setModel(m_model);
    // The view does not take ownership of a delegate set on it, so the view is also given as its
    // parent and deletes it that way.
    m_view->setItemDelegate(new OrdersTableDelegate(m_view));
    // Rows cannot be selected, but the view still emits clicked(), which is all that opening an
    // order relies on.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No sideways scrolling is needed, because the status column stretches to whatever width the
    // fixed columns leave.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_view, &QTableView::clicked, this, &OrdersDialog::onOrderClick);
    body->addWidget(m_view, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_report);
    bottom->addStretch(1);
    body->addLayout(bottom);
    m_report->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px; }")
            .arg(reportGreen.name()));
    connect(m_report, &QPushButton::clicked, this, &OrdersDialog::printDeliveryReport);
    column->addLayout(body, 1);

    // Each keystroke filters the complete list again from the providers' orders, so deleting a
    // character brings back rows that the longer text had hidden.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchText = text;
        redraw();
    });
    BuildContext ctx = context();
    // Used for the providers whose data readInputs() copies or redraw() lists. A change in the app
    // settings needs only redraw(), since readInputs() takes nothing from them.
    const auto refresh = [this] {
        readInputs();
        redraw();
    };
    connect(&ctx.read<RestaurantOperationProvider>(), &RestaurantOperationProvider::changed, this, refresh);
    connect(&ctx.read<RestaurantOnlineOrdersOperationProvider>(),
        &RestaurantOnlineOrdersOperationProvider::changed, this, refresh);
    connect(&ctx.read<RestaurantProvider>(), &RestaurantProvider::changed, this, refresh);
    connect(&ctx.read<AppSettingsProvider>(), &AppSettingsProvider::changed, this, &OrdersDialog::redraw);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &OrdersDialog::applySizes);
    // Pairs with whenAlertDialogClosed() in the destructor; both depend on the same online test,
    // so an opening is matched by a closing.
    if (isUsedForOnlineOrders()) {
        ctx.read<OnlineOrdersAlertProvider>().whenAlertDialogOpened();
    }
    // Runs first because it takes over the drivers and creates the driver field. The rows come
    // last, once texts and sizes are set; redraw() returns to applySizes() by itself if the number
    // of columns changes.
    readInputs();
    retranslate();
    applySizes();
    redraw();
}

OrdersDialog::~OrdersDialog()
{
    // The dialog can be destroyed while the program is shutting down. The context is therefore
    // tested first, and the service is looked up as a pointer that may be null instead of being
    // read directly.
    if (isUsedForOnlineOrders() && AppNavigationHandler::hasBuildContext()) {
        if (auto *alert = MainApiController::findService<OnlineOrdersAlertProvider>()) {
            alert->whenAlertDialogClosed();
        }
    }
}

QString OrdersDialog::filterName(OrdersDialogFilter filter)
{
    switch (filter) {
    case OrdersDialogFilter::all: return tx(Texts::OrdersDialog::all);
    case OrdersDialogFilter::paid: return tx(Texts::OrdersDialog::paid);
    case OrdersDialogFilter::notPaid: return tx(Texts::OrdersDialog::notPaid);
    case OrdersDialogFilter::cancelled: break;
    }
    return tx(Texts::OrdersDialog::cancelledChip);
}

// Copies what the driver field depends on and rebuilds the field only when that differs. New
// orders arriving therefore do not destroy a field the user may have open.
void OrdersDialog::readInputs()
{
    const RestaurantProvider &restaurant = context().read<RestaurantProvider>();
    // Both comparisons must come before the members are overwritten below, or no change would ever
    // be seen.
    const bool workersChanged = restaurant.deliveryWorkers() != m_deliveryWorkers;
    // Until the restaurant's settings are loaded, delivery counts as active.
    const bool delivery
        = !restaurant.restaurantSettings() || restaurant.restaurantSettings()->activate_takeout_delivery;
    const bool deliveryChanged = delivery != m_activateTakeoutDelivery;
    m_deliveryWorkers = restaurant.deliveryWorkers();
    m_activateTakeoutDelivery = delivery;
    // The last condition covers the first call, where nothing may differ from the initial values
    // yet no field exists. It also holds on later calls while there is nothing to choose from; the
    // rebuild then returns early.
    if (workersChanged || deliveryChanged || (!m_driver && !isUsedForOnlineOrders())) {
        rebuildDriverFilter();
    }
}

// Builds the rows from the providers' current data each time instead of patching the old ones, so
// it can be called after any change of filter, search, language or orders.
void OrdersDialog::redraw()
{
    BuildContext ctx = context();
    const auto &shiftOrders = ctx.read<RestaurantOperationProvider>().shiftOrders();
    const OrdersDialogCatalogue catalogue = ordersDialogCatalogue();
    QList<OrdersDialogRow> rows;
    if (isUsedForOnlineOrders()) {
        rows = filterOnlineOrders(ctx.read<RestaurantOnlineOrdersOperationProvider>().onlineOrders(),
            shiftOrders, m_searchText, m_selectedFilter);
        // The online list has no local orders, and clearing this keeps the report from having any
        // to print.
        m_shownLocalOrders.clear();
    } else {
        m_shownLocalOrders = filterLocalOrders(localOrdersNewestFirst(shiftOrders), catalogue,
            m_selectedWorkerId, m_searchText, m_selectedFilter);
        rows.reserve(m_shownLocalOrders.size());
        for (const auto &order : std::as_const(m_shownLocalOrders)) {
            // A row carries a local order or an online one; the other side stays null, and
            // onOrderClick() decides by that what to open.
            rows.append({order, nullptr});
        }
    }
    const auto settings = ctx.read<RestaurantProvider>().restaurantSettings();
    // Missing settings count as food and beverage; only a known retail business turns this off.
    const bool foodAndBeverage = !settings || settings->businessType() != BusinessType::retail;
    const bool arabic = ctx.read<AppSettingsProvider>().isCurrentLocalArabic();
    // Remembered before the model is refilled, because the new rows can come with a different set
    // of columns. Widths are set per section, so a changed count means they must be assigned
    // again.
    const int columnsBefore = m_model->columnCount();
    m_model->setRows(std::move(rows), catalogue, isUsedForOnlineOrders(), foodAndBeverage, arabic,
        TimeProvider::currentUTCMoment());
    if (m_model->columnCount() != columnsBefore) {
        applySizes();
    }
    for (int i = 0; i < m_chips.size(); ++i) {
        // Relies on chip i belonging to filter i, so exactly the chip of the selected filter gets
        // the brand colour.
        const bool selected = filters.at(i) == m_selectedFilter;
        m_chips.at(i)->setStyleSheet(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: 1px solid #E0E0E0; border-radius: 8px; }")
                                         .arg(selected ? AppColors::brand().name() : QStringLiteral("white"),
                                             selected ? QStringLiteral("white") : AppColors::grey().name()));
        m_chips.at(i)->setProperty("selected", selected);
    }
    // The report is about one driver, so the button needs a chosen driver and at least one order
    // left after filtering.
    m_report->setVisible(!isUsedForOnlineOrders() && m_selectedWorkerId && !m_shownLocalOrders.isEmpty());
}

// Replaces the driver field with a new one that reflects the current drivers, selection and
// language. Callers must have updated those first, and must not be running inside a callback of
// the old field.
void OrdersDialog::rebuildDriverFilter()
{
    delete m_driver;
    // Must be cleared before the early return below: readInputs() tests this pointer, and the next
    // rebuild would delete the same field twice.
    m_driver = nullptr;
    if (isUsedForOnlineOrders() || !m_activateTakeoutDelivery || m_deliveryWorkers.isEmpty()) {
        return;
    }
    AppDropDownField::Options options;
    options.name = QStringLiteral("ordersDriver");
    std::optional<QVariant> initial;
    // The field's items are positions in the driver list, not the drivers themselves. With drivers
    // 7, 9 and 12 the items are 0, 1 and 2, and a selected id of 9 presets item 1.
    for (int i = 0; i < m_deliveryWorkers.size(); ++i) {
        options.items.append(i);
        if (m_selectedWorkerId && m_deliveryWorkers.at(i)->id == m_selectedWorkerId) {
            initial = i;
        }
    }
    options.initialValue = initial;
    // The callbacks keep this copy of the list, so a position still means the same driver if
    // m_deliveryWorkers is replaced while the field exists.
    const auto workers = m_deliveryWorkers;
    options.itemToString = [workers](const QVariant &item) {
        const int index = item.toInt();
        // A position outside the list or a driver without a name is shown as a single space.
        if (index < 0 || index >= workers.size() || !workers.at(index)->name) {
            return QStringLiteral(" ");
        }
        return *workers.at(index)->name;
    };
    options.hintText = tx(Texts::OrdersDialog::chooseDelivery);
    options.height = 48;
    options.width = 290;
    options.decoration.color = QColor(0xFFF2F2F2);
    options.decoration.borderRadius = 8;
    QPointer<OrdersDialog> self(this);
    options.onChanged = [self, workers](const QVariant &item) {
        // The dialog may be gone when the field reports, and a cleared field reports an invalid
        // value; neither changes the selection.
        if (!self || !item.isValid()) {
            return;
        }
        const int index = item.toInt();
        if (index >= 0 && index < workers.size()) {
            const std::optional<qint64> id = workers.at(index)->id;
            // Rebuilding the field destroys it: do it once its change has returned.
            QTimer::singleShot(0, self, [self, id] {
                if (self) {
                    self->changeSelectedDeliveryWorker(id);
                }
            });
        }
    };
    // The clear button exists only while a driver is chosen. This is settled when the field is
    // built, which is one reason why a new selection needs a rebuild.
    if (m_selectedWorkerId) {
        options.trailingBuilder = [self](bool open) -> QWidget * {
            // While the list is open there is no clear button.
            if (open) {
                return nullptr;
            }
            auto *clear = new QToolButton;
            clear->setObjectName(QStringLiteral("ordersDriverClear"));
            clear->setIcon(QIcon(AppIcons::delete_().pixmap(QSize(24, 24))));
            clear->setAutoRaise(true);
            QObject::connect(clear, &QToolButton::clicked, clear, [self] {
                // Delayed for the same reason as a choice: the button sits inside the field that
                // the change deletes, so its click must have returned first.
                QTimer::singleShot(0, self, [self] {
                    if (self) {
                        self->changeSelectedDeliveryWorker(std::nullopt);
                    }
                });
            });
            return clear;
        };
    }
    m_driver = new AppDropDownField(std::move(options));
    m_driver->setObjectName(QStringLiteral("ordersDriverFilter"));
    m_driver->setFixedWidth(DesignUnits::wi(290));
    m_topRow->addWidget(m_driver);
}

void OrdersDialog::changeFilter(OrdersDialogFilter filter)
{
    m_selectedFilter = filter;
    redraw();
}

void OrdersDialog::changeSelectedDeliveryWorker(std::optional<qint64> workerId)
{
    // Choosing the same driver again changes nothing, so the field is not rebuilt for it.
    if (workerId == m_selectedWorkerId) {
        return;
    }
    // Set before the rebuild, which reads it to preset the item and to decide on the clear button,
    // and before redraw(), which filters by it.
    m_selectedWorkerId = workerId;
    rebuildDriverFilter();
    redraw();
}

// Passes on exactly the orders in the table, not all of the driver's. If a driver has 5 orders and
// the paid chip leaves 3, the report is given those 3; the search text narrows it in the same way.
void OrdersDialog::printDeliveryReport()
{
    if (!m_selectedWorkerId) {
        return;
    }
    std::optional<DeliveryWorker> worker;
    for (const auto &candidate : std::as_const(m_deliveryWorkers)) {
        if (candidate->id == m_selectedWorkerId) {
            worker = *candidate;
            break;
        }
    }
    // The chosen driver may have left the list since the choice was made; nothing is printed then.
    if (!worker) {
        return;
    }
    TaskScope::of(this).start(printDeliveryReportLogic(*worker, m_shownLocalOrders),
        QStringLiteral("printing the delivery driver's report"));
}

void OrdersDialog::onOrderClick(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_model->rows().size()) {
        return;
    }
    // Copied rather than referenced, since closing the page can destroy this dialog and its model.
    // After _pop() only this copy is used, no member.
    const OrdersDialogRow row = m_model->rows().at(index.row());
    _pop();
    if (row.local) {
        changeActiveOrderFromActiveOrders(row.local);
    } else if (row.online) {
        onOnlineOrderFromList(*row.online);
    }
}

void OrdersDialog::_pop()
{
    // Pops only while this dialog is the current page, so a second click or a late close does not
    // remove a page that belongs to something else.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

void OrdersDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, but the online orders are loaded only the first time.
    // The flag is set before the load starts, so a show event arriving during it does not start
    // another.
    if (isUsedForOnlineOrders() && !m_loadedOnOpen) {
        m_loadedOnOpen = true;
        loadOnlineOrdersOnDialogOpen();
    }
}

// Covers the texts that are set once on lasting widgets. The driver field's hint is fixed when it
// is built and the table's texts come from redraw(), so a language change has to run those two as
// well.
void OrdersDialog::retranslate()
{
    m_title->setText(
        tx(isUsedForOnlineOrders() ? Texts::OrdersDialog::onlineOrders : Texts::OrdersDialog::orders));
    m_search->setPlaceholderText(tx(Texts::OrdersDialog::searchHint));
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setText(filterName(filters.at(i)));
    }
    m_report->setLabel(tx(Texts::OrdersDialog::printDeliveryReport));
}

void OrdersDialog::applySizes()
{
    QFont title = AppTextStyle::createTextStyle(20);
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    m_search->setFont(AppTextStyle::createTextStyle(16));
    m_search->setFixedHeight(DesignUnits::hi(48));
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: #F2F2F2; border: none; border-radius: 8px; "
                       "padding: 0 10px; }"));
    for (QPushButton *chip : std::as_const(m_chips)) {
        chip->setFont(AppTextStyle::createTextStyle(15));
        chip->setFixedHeight(DesignUnits::hi(42));
    }
    QFont header = AppTextStyle::createTextStyle(16);
    header.setWeight(QFont::Medium);
    m_view->horizontalHeader()->setFont(header);
    m_view->horizontalHeader()->setFixedHeight(DesignUnits::hi(44));
    m_view->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: white; color: %1; border: none; "
                       "border-bottom: 1px solid #E0E0E0; padding: 0 8px; }")
            .arg(AppColors::brand().name()));
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    m_view->verticalHeader()->setDefaultSectionSize(DesignUnits::hi(53));
    // Widths go by what a column holds, not by its position, because the columns shown can vary.
    // If orderId, timeStamp, type and amount are shown, they take 120 + 100 + 130 + 110 = 460 of
    // the 1020 units between the side margins, and the status column gets what remains.
    for (int section = 0; section < m_model->columnCount(); ++section) {
        double width = 0;
        switch (m_model->columnAt(section)) {
        case OrdersTableModel::Column::orderId: width = 120; break;
        case OrdersTableModel::Column::timeStamp: width = 100; break;
        case OrdersTableModel::Column::type:
        case OrdersTableModel::Column::tableNumber: width = 130; break;
        case OrdersTableModel::Column::amount: width = 110; break;
        case OrdersTableModel::Column::status:
            m_view->horizontalHeader()->setSectionResizeMode(section, QHeaderView::Stretch);
            // Skips the two lines after the switch, which would turn the stretching column back
            // into a fixed one of width 0.
            continue;
        }
        m_view->horizontalHeader()->setSectionResizeMode(section, QHeaderView::Fixed);
        m_view->horizontalHeader()->resizeSection(section, DesignUnits::wi(width));
    }
    QFont button = AppTextStyle::createTextStyle(16);
    m_report->setLook(button, Qt::white);
    m_report->setIconSide(DesignUnits::r(22));
    m_report->setFixedSize(DesignUnits::wi(320), DesignUnits::hi(50));
    setFixedSize(DesignUnits::wi(dialogWidth), DesignUnits::hi(dialogHeight));
}

void OrdersDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The new driver field takes its hint in the new language, and redraw() then refills the
        // table.
        retranslate();
        rebuildDriverFilter();
        redraw();
    }
    QWidget::changeEvent(event);
}

void OrdersDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(12), DesignUnits::r(12));
    painter.fillPath(path, AppColors::white());
}
