/*
 * Draws the receipt column from the order service and uses text keys to decide what to redraw. A
 * service's change signal queues one refresh(), which composes a key for the tabs, the header and
 * the body and replaces a part when its key differs from the stored one. For an ordinary active
 * order it goes on to updateOrderReceipt(), which treats the receipt top and the single lines the
 * same way and makes the totals box anew. rebuild() drops the content together with its keys, for
 * changes that no key records, such as a new scale. A value that a build function starts to read
 * belongs in the matching key too, or the part stays as it was first drawn.
 */
#include "views/screens/home/receipt/receipt_menu.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_order_item.h"
#include "data/models/restaurant_settings.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/receipt_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/receipt/receipt_item.h"
#include "views/screens/home/receipt/receipt_logic.h"
#include "views/screens/home/receipt/receipt_side_entries.h"
#include "views/widgets/slidable_row.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPushButton *actionButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(AppTextStyle::textStyle12());
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 6px; padding: 4px 8px; }")
            .arg(AppColors::brand().name()));
    return button;
}

// A fixed-size label-like button: the text in the full colour on a faint tint of the same colour.
// The caller connects it if a tap should do something; the canceled chip is left unconnected.
QPushButton *chip(const QString &name, const QString &text, QColor colour, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(DesignUnits::wi(92), DesignUnits::hi(32));
    QColor tint = colour;
    tint.setAlphaF(0.15);
    // The background needs the form with alpha, since the plain name() drops it and would give a
    // solid block hiding the text. For the colour #fe5511 an alpha of 0.15 gives 38 of 255, so the
    // background is #26fe5511 and the text #fe5511.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; }")
                              .arg(tint.name(QColor::HexArgb), colour.name()));
    return button;
}

// A receipt line in its sliding row: delete (when the line can be deleted)
// then edit (when it can be edited) on the start side. The row closes when
// the list scrolls.
SlidableRow *slidableLine(ReceiptItem *item, const ReceiptLineControls &controls, QScrollArea *scroll)
{
    // The actions below hold the item as a plain pointer, so it must live as long as the row does.
    auto *row = new SlidableRow(item);
    row->setObjectName(QStringLiteral("receiptItemRow"));
    QList<SlidableRow::Action> actions;
    if (controls.canDelete) {
        actions.append({QStringLiteral("receiptItemDeleteAction"), AppColors::red(), &AppIcons::delete_(),
            [item] { item->onDelete(); }});
    }
    if (controls.canEdit) {
        actions.append({QStringLiteral("receiptItemEditAction"), AppColors::grey(), &AppIcons::edit(),
            [item] { item->onEdit(); }});
    }
    row->setActions(actions);
    // The row is the context of the connection, so deleting the row ends it. Rows come and go
    // while the scroll bar stays, and without the context a later scroll would call into a deleted
    // row.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, row, [row] {
        if (row->slideOffset() > 0) {
            row->close();
        }
    });
    return row;
}

// How many lines get their widgets in one pass of the event loop: more
// than a screenful.
constexpr int linesPerPass = 12;

// What a line is drawn from: a line whose key is unchanged keeps its widgets.
QString receiptLineKey(const RestaurantOrderItemController &line, const ReceiptLineControls &c, bool english)
{
    // Fields are joined with a bar so that neighbouring numbers cannot run together, and -1 stands
    // for an absent id or weight, which keeps it apart from 0. In English, product 7 without a
    // size, quantity 2 and nothing returned begins "1|7|-1|2|0|". The price is written with 17
    // digits because the default of 6 would turn both 12345.67 and 12345.68 into 12345.7, and the
    // line would keep its old price.
    const RestaurantOrderItem &data = line.restaurantOrderItem();
    QString key = QString::number(english) + QLatin1Char('|') + QString::number(data.product_id.value_or(-1))
        + QLatin1Char('|') + QString::number(data.size_id.value_or(-1)) + QLatin1Char('|')
        + QString::number(line.quantity()) + QLatin1Char('|') + QString::number(line.returnedItemsQuantity())
        + QLatin1Char('|') + QString::number(line.weightInGrams().value_or(-1)) + QLatin1Char('|')
        + QString::number(line.isGiftItem()) + data.notes.value_or(QString()) + QLatin1Char('|')
        + QString::number(line.calculateDetails().unitFullPrice, 'g', 17) + QLatin1Char('|')
        + QString::number(c.canceled) + QString::number(c.plusEnabled) + QString::number(c.minusEnabled)
        + QString::number(c.minusShowsDelete) + QString::number(c.canEdit) + QString::number(c.canDelete);
    // Options go in with their quantity in list order, so adding, removing, recounting or
    // reordering one gives a new key and a redrawn line.
    for (const auto &option : line.supplementaryOptions) {
        key += QLatin1Char('|') + QString::number(option->supplementaryOptionId()) + QLatin1Char(':')
            + QString::number(option->productSupplementaryId()) + QLatin1Char('x')
            + QString::number(option->quantity());
    }
    // The names are included besides the ids because a new catalogue can rename a product or an
    // option while its id stays the same.
    key += QLatin1Char('|') + ReceiptItem::lineName(line, english) + QLatin1Char('|')
        + ReceiptItem::optionNames(line).join(QLatin1Char('\n'));
    return key;
}

// Null while there is no restaurant service or its settings are not loaded. Callers decide what
// that means: the insurance button is then left out, the pager button is shown. The pointer is
// borrowed from the service, so use it within the current pass and do not store it.
const RestaurantSettings *settings()
{
    auto *restaurant = MainApiController::findService<RestaurantProvider>();
    return restaurant && restaurant->restaurantSettings() ? restaurant->restaurantSettings().get() : nullptr;
}

} // namespace

ReceiptMenu::ReceiptMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptMenu"));
    setAutoFillBackground(true);
    // The outer layout holds just m_content, which rebuild() can then delete and replace as a
    // whole without touching the panel itself.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, DesignUnits::hi(20));
    // Fires once, as soon as the event loop is free, and continues a long order where the last
    // pass stopped. It must exist before the rebuild() at the end of the constructor, because that
    // call can already reach updateOrderReceipt() and start it.
    m_moreLines = new QTimer(this);
    m_moreLines->setSingleShot(true);
    m_moreLines->setInterval(0);
    connect(m_moreLines, &QTimer::timeout, this, &ReceiptMenu::refresh);
    // A service that is not registered is skipped: the panel still works but does not follow that
    // source.
    if (auto *s = MainApiController::findService<RestaurantOperationProvider>()) {
        connect(s, &RestaurantOperationProvider::changed, this, &ReceiptMenu::scheduleRebuild);
    }
    if (auto *s = MainApiController::findService<RestaurantProvider>()) {
        // A new catalogue may rename products and options (a line's key
        // holds the names it shows); a product's stock being used changes
        // none of them, so its lines keep their widgets.
        connect(s, &RestaurantProvider::changed, this, &ReceiptMenu::scheduleRebuild);
    }
    if (auto *s = MainApiController::findService<TablesProvider>()) {
        connect(s, &TablesProvider::changed, this, &ReceiptMenu::scheduleRebuild);
    }
    connect(&returnItemsActivated(), &ReturnItemsActivation::changed, this, &ReceiptMenu::scheduleRebuild);
    // New sizes: everything is drawn again at the new scale.
    connect(&DesignUnits::instance(), &DesignUnits::changed, this,
        [this] { QTimer::singleShot(0, this, &ReceiptMenu::rebuild); });
    rebuild();
}

void ReceiptMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // A refresh is enough here: the language is part of the keys of the tabs, the header, the
        // receipt top and the lines, so those parts are redrawn with the new texts.
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}

void ReceiptMenu::scheduleRebuild()
{
    // Several signals in one turn of the event loop lead to a single refresh: the first sets the
    // flag and queues the call, the others return here.
    if (m_rebuildQueued) {
        return;
    }
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is looked at again because another refresh, from rebuild() or from the line
        // timer, may have run in between. It has cleared the flag and already shown the current
        // state, so this call has nothing left to do.
        if (m_rebuildQueued) {
            refresh();
        }
    });
}

void ReceiptMenu::rebuild()
{
    // Everything is drawn afresh: forget what each part was drawn from.
    delete m_content;
    // Must be set before the refresh() at the end, which calls rebuild() when there is no content
    // and would otherwise recurse.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("receiptContent"));
    m_layout->addWidget(m_content);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The delete above took these widgets along as children of the content, so the pointers are
    // dangling until they are reset. A pointer left over would be deleted a second time by the
    // refresh.
    m_tabs = m_header = m_body = nullptr;
    m_tabsKey.clear();
    m_headerKey.clear();
    m_bodyKey.clear();
    m_receiptColumn = nullptr;
    m_receiptTop = nullptr;
    m_receiptTopKey.clear();
    m_lineScroll = nullptr;
    m_lineList = nullptr;
    m_details = nullptr;
    m_rows.clear();
    refresh();
}

// Swaps one part of the column. The part is taken by reference so that the member itself is
// updated, and a null replacement just removes it. The old widget leaves the layout when it is
// deleted, so the index counts the positions without it.
void ReceiptMenu::replacePart(QWidget *&part, QWidget *replacement, int index)
{
    delete part;
    part = replacement;
    if (part) {
        m_column->insertWidget(index, part, part == m_body ? 1 : 0);
    }
}

void ReceiptMenu::refresh()
{
    // Refreshes run from the event loop (queued), never inside a handler of
    // the content they replace.
    m_rebuildQueued = false;
    if (!m_content) {
        rebuild();
        return;
    }
    // Without the order service the lists stay empty, and the panel falls back to a header with
    // its title.
    auto *operations = MainApiController::findService<RestaurantOperationProvider>();
    QList<std::shared_ptr<RestaurantOrderController>> orders;
    std::shared_ptr<RestaurantOrderController> active;
    bool onlineOnDisplay = false;
    if (operations) {
        orders = operations->openOrders();
        active = operations->activeOrder();
        onlineOnDisplay = operations->activeOnlineOrder().has_value();
    }
    const QString language = AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");

    QString tabsKey;
    // With a single open order, or while an online order is on display, the key stays empty, which
    // stands for no tab strip. Going from two orders to one thus changes the key to empty and
    // removes the strip.
    if (!onlineOnDisplay && orders.size() >= 2) {
        // The address of the active order is part of the key, so choosing another tab redraws the
        // strip and moves the underline. The order numbers are in it because a number may arrive
        // after the tab was made with a blank.
        tabsKey = language + QString::number(quintptr(active.get()));
        for (const auto &order : orders) {
            tabsKey += QLatin1Char('|') + QString::number(quintptr(order.get()))
                + QString::number(order->isOnlineOrder())
                + order->restaurantOrder().order_number.value_or(QString());
        }
    }
    if (tabsKey != m_tabsKey) {
        m_tabsKey = tabsKey;
        replacePart(m_tabs, tabsKey.isEmpty() ? nullptr : buildTabs(orders, active.get()), 0);
    }

    // Holds the conditions buildHeader() branches on. Whether the order is confirmed is left out
    // on purpose: the type chip asks for it when it is clicked.
    QString headerKey = language + QString::number(onlineOnDisplay);
    if (active) {
        const RestaurantOrder &data = active->restaurantOrder();
        headerKey += QString::number(quintptr(active.get())) + QLatin1Char('|')
            + QString::number(returnItemsActivated().contains(active.get()))
            + QString::number(active->isPaid()) + QString::number(active->isCanceled())
            + QString::number(bool(active->salesChannel()))
            + QString::number(bool(data.online_delivery_location))
            + QString::number(data.is_take_out.value_or(false)) + QString::number(data.table_id.has_value());
    }
    if (headerKey != m_headerKey) {
        m_headerKey = headerKey;
        // The tabs were settled first because the header's position depends on them: index 1 below
        // a strip, index 0 without one.
        replacePart(m_header, buildHeader(active, onlineOnDisplay), m_tabs ? 1 : 0);
    }

    QString bodyKey;
    if (onlineOnDisplay) {
        bodyKey = QStringLiteral("online");
    } else if (active && active->isOnlineOrder()) {
        bodyKey = QStringLiteral("accepted") + QString::number(quintptr(active.get()));
    } else if (active) {
        bodyKey = QStringLiteral("order") + QString::number(quintptr(active.get()));
    }
    // The body follows the header: index 2 when there are tabs, index 1 when there are none.
    const int bodyIndex = (m_tabs ? 1 : 0) + 1;
    // The body is replaced when another order or another kind of receipt comes up. Edits within
    // the same order leave this key alone and are handled by updateOrderReceipt() below.
    if (bodyKey != m_bodyKey) {
        m_bodyKey = bodyKey;
        // These point into the old body and must be cleared before the new one is built, since
        // buildOrderReceipt() fills several of them again. Clearing them afterwards would lose the
        // new receipt's layouts.
        m_receiptColumn = nullptr;
        m_receiptTop = nullptr;
        m_receiptTopKey.clear();
        m_lineScroll = nullptr;
        m_lineList = nullptr;
        m_details = nullptr;
        m_rows.clear();
        QWidget *body = nullptr;
        if (onlineOnDisplay || (active && active->isOnlineOrder())) {
            body = ReceiptSideEntries::onlineOrderReceipt(m_content);
        } else if (active) {
            body = buildOrderReceipt(active);
        } else {
            body = new QWidget(m_content);
        }
        delete m_body;
        m_body = body;
        m_column->insertWidget(bodyIndex, m_body, 1);
    }
    // Runs on every refresh of an ordinary order, also right after its body was made, because
    // buildOrderReceipt() leaves the top, the lines and the totals to this call.
    if (!onlineOnDisplay && active && !active->isOnlineOrder()) {
        updateOrderReceipt(active);
    }
}

QWidget *ReceiptMenu::buildTabs(
    const QList<std::shared_ptr<RestaurantOrderController>> &orders, const RestaurantOrderController *active)
{
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("receiptTabs"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(DesignUnits::hi(44));
    scroll->setWidgetResizable(true);
    auto *strip = new QWidget(scroll);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < orders.size(); ++i) {
        const auto &order = orders.at(i);
        auto *tab = new QToolButton(strip);
        tab->setObjectName(QStringLiteral("receiptTab_%1").arg(i));
        tab->setFixedSize(DesignUnits::wi(110), DesignUnits::hi(40));
        tab->setAutoRaise(true);
        tab->setText(order->isOnlineOrder()
                ? QStringLiteral("🌐")
                : order->restaurantOrder().order_number.value_or(QStringLiteral(" ")));
        // Compared by address: the active order is one of the open orders' own objects, not a
        // copy.
        const bool isActive = order.get() == active;
        tab->setProperty("active", isActive);
        if (isActive) {
            auto *underline = new QFrame(tab);
            underline->setObjectName(QStringLiteral("receiptTabUnderline"));
            underline->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::brand().name()));
            // The tab got its fixed size above, so its height and width are already final here,
            // and the line can be placed by hand along the bottom edge.
            underline->setGeometry(0, tab->height() - DesignUnits::hi(3), tab->width(), DesignUnits::hi(3));
        }
        // The handler keeps a shared pointer to its order. While the strip is shown, its orders
        // therefore stay alive and the addresses stored in the tabs key cannot pass to a new
        // order.
        connect(tab, &QToolButton::clicked, this, [order] { changeActiveOrderFromActiveOrders(order); });
        row->addWidget(tab);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    return scroll;
}

QWidget *ReceiptMenu::buildHeader(
    const std::shared_ptr<RestaurantOrderController> &active, bool onlineOnDisplay)
{
    auto *header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("receiptHeader"));
    auto *row = new QHBoxLayout(header);
    row->setSpacing(DesignUnits::wi(8));
    auto *title = new QLabel(tx(Texts::Receipt::ordersList), header);
    title->setFont(AppTextStyle::textStyle15());
    row->addWidget(title, 1);
    if (!active) {
        return header;
    }
    const bool returnMode = returnItemsActivated().contains(active.get());
    // Notes can be added while the order is still open: not when paid or canceled, not during a
    // return, and not while an online order covers the receipt.
    if (!onlineOnDisplay && !returnMode && !active->isPaid() && !active->isCanceled()) {
        auto *notes = actionButton(QStringLiteral("receiptAddNotes"), tx(Texts::Receipt::addNotes), header);
        connect(notes, &QPushButton::clicked, this, [active] { openAddNotesDialog(active); });
        row->addWidget(notes);
    }
    if (active->isCanceled()) {
        row->addWidget(chip(
            QStringLiteral("receiptCanceledChip"), tx(Texts::Receipt::canceled), AppColors::red(), header));
    }
    const RestaurantOrder &data = active->restaurantOrder();
    QPushButton *type = nullptr;
    // The first match wins. A sales channel shows its logo and gives no type chip, so such an
    // order has no switch here; an order marked as takeaway that also has a table shows as
    // takeaway.
    if (active->salesChannel()) {
        auto *logo = new QLabel(header);
        logo->setObjectName(QStringLiteral("receiptSalesChannelLogo"));
        logo->setFixedSize(DesignUnits::wi(74), DesignUnits::hi(38));
        row->addWidget(logo);
    } else if (data.online_delivery_location) {
        type = chip(QStringLiteral("receiptTypeChip"), tx(Texts::Receipt::delivery),
            QColor::fromRgba(0xFFFE5511), header);
    } else if (data.is_take_out.value_or(false)) {
        type = chip(QStringLiteral("receiptTypeChip"), tx(Texts::Receipt::takeaway),
            QColor::fromRgba(0xFF19A03F), header);
    } else if (data.table_id) {
        type = chip(QStringLiteral("receiptTypeChip"), tx(Texts::Receipt::dineIn),
            QColor::fromRgba(0xFF252B5C), header);
    }
    if (type) {
        connect(type, &QPushButton::clicked, this, [this, active] {
            // Asked at the moment of the click, because confirming an order does not change the
            // header key and the chip drawn earlier stays in place.
            if (active->isCanceled() || active->isConfirmed()) {
                return;
            }
            TaskScope::of(this).start(switchOrderType(active), QStringLiteral("order type switch"));
        });
        row->addWidget(type);
    }
    return header;
}

// Builds the bare frame with an empty, scrolling list of lines and stores its layouts in the
// members. updateOrderReceipt() then puts the top above the list and the totals below it.
QWidget *ReceiptMenu::buildOrderReceipt(const std::shared_ptr<RestaurantOrderController> &order)
{
    auto *frame = new QWidget(m_content);
    frame->setObjectName(QStringLiteral("orderReceipt"));
    m_receiptColumn = new QVBoxLayout(frame);
    m_receiptColumn->setContentsMargins(0, 0, 0, 0);

    m_lineScroll = new QScrollArea(frame);
    m_lineScroll->setObjectName(QStringLiteral("receiptLines"));
    m_lineScroll->setFrameShape(QFrame::NoFrame);
    m_lineScroll->setWidgetResizable(true);
    m_lineScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lines = new QWidget(m_lineScroll);
    m_lineList = new QVBoxLayout(lines);
    m_lineList->setSpacing(DesignUnits::hi(14));
    // The stretch takes up the room under a short order, so its lines stay together at the top.
    // Rows are later inserted before it by index.
    m_lineList->addStretch(1);
    m_lineScroll->setWidget(lines);
    // The list has the only stretch in the column, so it takes the height that the top and the
    // totals leave over.
    m_receiptColumn->addWidget(m_lineScroll, 1);
    (void)order;
    return frame;
}

// Makes the information bar and the action row from the order as it is now. What it reads is
// mirrored in the key in updateOrderReceipt(), so a new condition here needs a matching entry
// there.
QWidget *ReceiptMenu::buildReceiptTop(
    const std::shared_ptr<RestaurantOrderController> &order, QWidget *parent)
{
    auto *top = new QWidget(parent);
    top->setObjectName(QStringLiteral("receiptTop"));
    auto *column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    const RestaurantOrder &data = order->restaurantOrder();

    auto *info = new QHBoxLayout;
    auto *number = new QLabel(
        tx(Texts::Receipt::orderNumber) + QStringLiteral(" : ") + data.order_number.value_or(QString()), top);
    number->setObjectName(QStringLiteral("receiptOrderNumber"));
    info->addWidget(number, 1);
    if (data.create_at) {
        const QDateTime local = data.create_at->toLocalTime();
        QString text = local.toString(QStringLiteral("HH:mm "));
        if (local.date().day() != TimeProvider::currentUTCMoment().date().day()) {
            text += local.toString(QStringLiteral("dd/MM"));
        }
        auto *time = new QLabel(text, top);
        time->setObjectName(QStringLiteral("receiptOrderTime"));
        // Keeps the clock time before the day and month also when the Arabic layout runs from
        // right to left.
        time->setLayoutDirection(Qt::LeftToRight);
        info->addWidget(time);
    }
    if (auto *restaurant = MainApiController::findService<RestaurantProvider>();
        restaurant && data.table_id) {
        for (const auto &table : restaurant->tables()) {
            // A table without a number, or one the restaurant does not list, gives no label. Table
            // 12 shows as "12#".
            if (table->id == data.table_id && table->disk_no) {
                auto *tableLabel = new QLabel(QString::number(*table->disk_no) + QLatin1Char('#'), top);
                tableLabel->setObjectName(QStringLiteral("receiptTableNumber"));
                info->addWidget(tableLabel);
                break;
            }
        }
    }
    column->addLayout(info);

    const RestaurantSettings *restaurantSettings = settings();
    const bool open = !order->isCanceled() && !order->isPaid();
    const bool returnMode = returnItemsActivated().contains(order.get());
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // Insurance is opt-in: it needs loaded settings that turn it on. The pager below is the other
    // way round and is hidden only when loaded settings turn it off. Both need an order that is
    // neither paid nor canceled.
    if (restaurantSettings && restaurantSettings->insurance && open) {
        auto *insurance
            = actionButton(QStringLiteral("receiptAddInsurance"), tx(Texts::Receipt::addInsurance), top);
        connect(insurance, &QPushButton::clicked, this,
            [order] { ReceiptSideEntries::openAddInsuranceDialog(order); });
        actions->addWidget(insurance);
    }
    if ((!restaurantSettings || restaurantSettings->pager_status) && open) {
        auto *pager = actionButton(QStringLiteral("receiptPager"), tx(Texts::Receipt::pager), top);
        connect(pager, &QPushButton::clicked, this, [order] { openAddPagerNumberDialog(order); });
        actions->addWidget(pager);
    }
    const bool hasPhone = !data.client_phone_number.value_or(QString()).isEmpty();
    // A paid order keeps this button as long as it has no phone number, so that one can still be
    // added; once it has one, the button goes. A canceled order or a running return does not offer
    // it.
    if (!order->isCanceled() && !(order->isPaid() && hasPhone) && !returnMode) {
        auto *phone
            = actionButton(QStringLiteral("receiptCustomerPhone"), tx(Texts::Receipt::customerPhone), top);
        connect(phone, &QPushButton::clicked, this, [order] { openOrderUserPhoneNumber(order); });
        actions->addWidget(phone);
    }
    auto *close = new QPushButton(tx(Texts::Receipt::close), top);
    close->setObjectName(QStringLiteral("receiptClose"));
    close->setStyleSheet(QStringLiteral(
        "QPushButton { background: #FDECEC; color: %1; border-radius: 6px; padding: 4px 8px; }")
                             .arg(AppColors::red().name()));
    // Closing is offered in every state of the order; ignoreOrder() does the asking.
    connect(close, &QPushButton::clicked, this,
        [this, order] { TaskScope::of(this).start(ignoreOrder(order), QStringLiteral("close order")); });
    actions->addWidget(close);
    column->addLayout(actions);

    return top;
}

void ReceiptMenu::updateOrderReceipt(const std::shared_ptr<RestaurantOrderController> &order)
{
    // Set by buildOrderReceipt(), so null means that no ordinary receipt is on screen to update.
    if (!m_receiptColumn) {
        return;
    }
    const RestaurantOrder &data = order->restaurantOrder();
    const RestaurantSettings *restaurantSettings = settings();
    const bool english = AppLocalizations::of().isEnglish();

    // The information bar and the action row.
    QString tableNumber;
    // The same lookup as in buildReceiptTop(), done here so that a table that gets another number
    // changes the key.
    if (auto *restaurant = MainApiController::findService<RestaurantProvider>();
        restaurant && data.table_id) {
        for (const auto &table : restaurant->tables()) {
            if (table->id == data.table_id && table->disk_no) {
                tableNumber = QString::number(*table->disk_no);
                break;
            }
        }
    }
    // Today's day number is included because the time label is compared with it. The phone counts
    // just as present or not, since the number itself is not shown, and editing an existing one
    // does not redraw the top.
    const QString topKey = QString::number(english) + data.order_number.value_or(QString()) + QLatin1Char('|')
        + (data.create_at ? data.create_at->toString(Qt::ISODateWithMs) : QString()) + QLatin1Char('|')
        + QString::number(TimeProvider::currentUTCMoment().date().day()) + QLatin1Char('|') + tableNumber
        + QLatin1Char('|') + QString::number(restaurantSettings && restaurantSettings->insurance)
        + QString::number(!restaurantSettings || restaurantSettings->pager_status)
        + QString::number(order->isCanceled()) + QString::number(order->isPaid())
        + QString::number(returnItemsActivated().contains(order.get()))
        + QString::number(!data.client_phone_number.value_or(QString()).isEmpty());
    if (topKey != m_receiptTopKey) {
        m_receiptTopKey = topKey;
        delete m_receiptTop;
        m_receiptTop = buildReceiptTop(order, m_body);
        m_receiptColumn->insertWidget(0, m_receiptTop);
    }

    // The lines: a line whose content is unchanged keeps its widgets. Lines
    // that have none yet are made a screenful per pass of the event loop, so
    // that a long order shows its first lines at once and never holds up a
    // frame; the next pass makes the next ones.
    QHash<const RestaurantOrderItemController *, LineRow> kept;
    QList<SlidableRow *> ordered;
    int made = 0;
    bool pending = false;
    for (const auto &line : order->items) {
        // Worked out on each pass from the current state, so a line that was sent to the kitchen
        // since the last pass gets its new controls through its key.
        const ReceiptLineControls controls = receiptLineControls(receiptLineState(*order, *line));
        // A line that is no longer drawn is not taken out of m_rows, so the row it had is deleted
        // with the stale ones below.
        if (!controls.drawn) {
            continue;
        }
        const QString key = receiptLineKey(*line, controls, english);
        // take() moves the row out of m_rows, which leaves there the rows whose lines are gone.
        // For a line seen for the first time it returns an empty entry.
        LineRow row = m_rows.take(line.get());
        // The limit holds back just lines without a row. A changed line is redrawn even beyond it,
        // as skipping it would make it vanish for a pass. An order of 30 new lines is made in
        // passes of 12, 12 and 6: in the second pass the first 12 are kept and do not count, and
        // the third leaves nothing pending.
        if (!row.row && made >= linesPerPass) {
            pending = true;
            continue;
        }
        if (!row.row || row.key != key) {
            delete row.row;
            row.row = slidableLine(new ReceiptItem(order, line), controls, m_lineScroll);
            row.key = key;
            ++made;
        }
        ordered.append(row.row);
        kept.insert(line.get(), row);
    }
    // What is left belongs to lines removed from the order or no longer drawn. Deleting these rows
    // takes them out of the layout, so the rows after them move up before the positions are
    // checked.
    for (const LineRow &stale : std::as_const(m_rows)) {
        delete stale.row;
    }
    m_rows = kept;
    // Put the rows in the order's line order, the stretch last.
    QWidget *lines = m_lineScroll->widget();
    for (int i = 0; i < ordered.size(); ++i) {
        QWidget *row = ordered.at(i);
        // Rows already in place are not touched. If the second of three lines was deleted, the
        // third now sits at index 1, as wanted, and is not moved.
        if (m_lineList->indexOf(row) != i) {
            m_lineList->removeWidget(row);
            row->setParent(lines);
            m_lineList->insertWidget(i, row);
        }
        // Changing the parent hides a widget, so a row that was just placed has to be shown
        // explicitly.
        row->show();
    }
    if (pending) {
        // A timer, not a posted call: the next lines come after this pass
        // has been laid out and painted.
        m_moreLines->start();
    }

    // The totals box follows every change of the order.
    delete m_details;
    // Made after the lines and appended, so it ends up as the last item, under the list. It has no
    // key and is also made again on the passes that add further lines.
    m_details = ReceiptSideEntries::receiptDetailsForNormalOrder(order, m_body);
    m_receiptColumn->addWidget(m_details);
}
