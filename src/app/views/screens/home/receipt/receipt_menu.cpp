#include "views/screens/home/receipt/receipt_menu.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_settings.h"
#include "data/models/table.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/operations/tables_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/receipt_texts.h"
#include "logic/detached_task.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/receipt/add_pager_number_dialog.h"
#include "views/screens/home/receipt/order_notes_dialog.h"
#include "views/screens/home/receipt/receipt_item.h"
#include "views/screens/home/receipt/receipt_logic.h"
#include "views/screens/home/receipt/receipt_side_entries.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QCoro::Task<> openDialog(QWidget *dialog, bool dismissible)
{
    co_await AppNavigationHandler::pushDialog(dialog, dismissible);
}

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

QPushButton *chip(const QString &name, const QString &text, QColor colour, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(DesignUnits::wi(92), DesignUnits::hi(32));
    QColor tint = colour;
    tint.setAlphaF(0.15);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; }")
                              .arg(tint.name(QColor::HexArgb), colour.name()));
    return button;
}

const RestaurantSettings *settings()
{
    auto *restaurant = MainApiController::findService<RestaurantProvider>();
    return restaurant && restaurant->restaurantSettings ? restaurant->restaurantSettings.get() : nullptr;
}

} // namespace

ReceiptMenu::ReceiptMenu(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptMenu"));
    setAutoFillBackground(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, DesignUnits::hi(20));
    if (auto *s = MainApiController::findService<RestaurantOperationProvider>()) {
        connect(s, &RestaurantOperationProvider::changed, this, &ReceiptMenu::scheduleRebuild);
    }
    if (auto *s = MainApiController::findService<RestaurantProvider>()) {
        connect(s, &RestaurantProvider::changed, this, &ReceiptMenu::scheduleRebuild);
    }
    if (auto *s = MainApiController::findService<TablesProvider>()) {
        connect(s, &TablesProvider::changed, this, &ReceiptMenu::scheduleRebuild);
    }
    connect(&returnItemsActivated(), &ReturnItemsActivation::changed, this, &ReceiptMenu::scheduleRebuild);
    rebuild();
}

void ReceiptMenu::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}

void ReceiptMenu::scheduleRebuild()
{
    if (m_rebuildQueued) {
        return;
    }
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildQueued) {
            rebuild();
        }
    });
}

void ReceiptMenu::rebuild()
{
    m_rebuildQueued = false;
    // Rebuilds run from the event loop (queued), never inside a handler of
    // the content they replace.
    delete m_content;
    m_content = new QWidget(this);
    m_layout->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);

    auto *operations = MainApiController::findService<RestaurantOperationProvider>();
    QList<std::shared_ptr<RestaurantOrderController>> orders;
    std::shared_ptr<RestaurantOrderController> active;
    bool onlineOnDisplay = false;
    if (operations) {
        orders = operations->openOrders;
        active = operations->activeOrder();
        onlineOnDisplay = operations->activeOnlineOrder.has_value();
    }
    if (!onlineOnDisplay && orders.size() >= 2) {
        column->addWidget(buildTabs(orders, active.get()));
    }
    column->addWidget(buildHeader(active, onlineOnDisplay));
    if (onlineOnDisplay || (active && active->isOnlineOrder())) {
        column->addWidget(ReceiptSideEntries::onlineOrderReceipt(m_content), 1);
    } else if (active) {
        column->addWidget(buildOrderReceipt(active), 1);
    } else {
        column->addStretch(1);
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
        const bool isActive = order.get() == active;
        tab->setProperty("active", isActive);
        if (isActive) {
            auto *underline = new QFrame(tab);
            underline->setObjectName(QStringLiteral("receiptTabUnderline"));
            underline->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::brand().name()));
            underline->setGeometry(0, tab->height() - DesignUnits::hi(3), tab->width(), DesignUnits::hi(3));
        }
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
    if (!onlineOnDisplay && !returnMode && !active->isPaid() && !active->isCanceled()) {
        auto *notes = actionButton(QStringLiteral("receiptAddNotes"), tx(Texts::Receipt::addNotes), header);
        connect(notes, &QPushButton::clicked, this, [active] {
            startDetached(
                openDialog(OrderNotesDialog::forOrder(active), false), QStringLiteral("notes dialog"));
        });
        row->addWidget(notes);
    }
    if (active->isCanceled()) {
        row->addWidget(chip(
            QStringLiteral("receiptCanceledChip"), tx(Texts::Receipt::canceled), AppColors::red(), header));
    }
    const RestaurantOrder &data = active->restaurantOrder();
    QPushButton *type = nullptr;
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
        row->addWidget(type);
    }
    return header;
}

QWidget *ReceiptMenu::buildOrderReceipt(const std::shared_ptr<RestaurantOrderController> &order)
{
    auto *frame = new QWidget(m_content);
    frame->setObjectName(QStringLiteral("orderReceipt"));
    auto *column = new QVBoxLayout(frame);
    const RestaurantOrder &data = order->restaurantOrder();

    auto *info = new QHBoxLayout;
    auto *number = new QLabel(
        tx(Texts::Receipt::orderNumber) + QStringLiteral(" : ") + data.order_number.value_or(QString()),
        frame);
    number->setObjectName(QStringLiteral("receiptOrderNumber"));
    info->addWidget(number, 1);
    if (data.create_at) {
        const QDateTime local = data.create_at->toLocalTime();
        QString text = local.toString(QStringLiteral("HH:mm "));
        if (local.date().day() != TimeProvider::currentUTCMoment().date().day()) {
            text += local.toString(QStringLiteral("dd/MM"));
        }
        auto *time = new QLabel(text, frame);
        time->setObjectName(QStringLiteral("receiptOrderTime"));
        time->setLayoutDirection(Qt::LeftToRight);
        info->addWidget(time);
    }
    if (auto *restaurant = MainApiController::findService<RestaurantProvider>();
        restaurant && data.table_id) {
        for (const auto &table : restaurant->tables) {
            if (table->id == data.table_id && table->disk_no) {
                auto *tableLabel = new QLabel(QString::number(*table->disk_no) + QLatin1Char('#'), frame);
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
    if (restaurantSettings && restaurantSettings->insurance && open) {
        auto *insurance
            = actionButton(QStringLiteral("receiptAddInsurance"), tx(Texts::Receipt::addInsurance), frame);
        connect(insurance, &QPushButton::clicked, this,
            [order] { ReceiptSideEntries::openAddInsuranceDialog(order); });
        actions->addWidget(insurance);
    }
    if ((!restaurantSettings || restaurantSettings->pager_status) && open) {
        auto *pager = actionButton(QStringLiteral("receiptPager"), tx(Texts::Receipt::pager), frame);
        connect(pager, &QPushButton::clicked, this, [order] {
            startDetached(openDialog(new AddPagerNumberDialog(order), true), QStringLiteral("pager dialog"));
        });
        actions->addWidget(pager);
    }
    const bool hasPhone = !data.client_phone_number.value_or(QString()).isEmpty();
    if (!order->isCanceled() && !(order->isPaid() && hasPhone) && !returnMode) {
        actions->addWidget(
            actionButton(QStringLiteral("receiptCustomerPhone"), tx(Texts::Receipt::customerPhone), frame));
    }
    auto *close = new QPushButton(tx(Texts::Receipt::close), frame);
    close->setObjectName(QStringLiteral("receiptClose"));
    close->setStyleSheet(QStringLiteral(
        "QPushButton { background: #FDECEC; color: %1; border-radius: 6px; padding: 4px 8px; }")
                             .arg(AppColors::red().name()));
    connect(close, &QPushButton::clicked, this,
        [order] { startDetached(ignoreOrder(order), QStringLiteral("close order")); });
    actions->addWidget(close);
    column->addLayout(actions);

    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("receiptLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *lines = new QWidget(scroll);
    auto *list = new QVBoxLayout(lines);
    list->setSpacing(DesignUnits::hi(14));
    for (const auto &line : order->items) {
        if (!receiptLineControls(receiptLineState(*order, *line)).drawn) {
            continue;
        }
        list->addWidget(new ReceiptItem(order, line, lines));
    }
    list->addStretch(1);
    scroll->setWidget(lines);
    column->addWidget(scroll, 1);
    column->addWidget(ReceiptSideEntries::receiptDetailsForNormalOrder(order, frame));
    return frame;
}
