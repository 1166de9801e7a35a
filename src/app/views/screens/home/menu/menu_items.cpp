/*
 * Shows the menu as a grid of category or product tiles, with a category list beside it in the
 * list style. Signals from the restaurant data, the operations, the chosen category and the layout
 * style lead to `refreshScreen`, which refills the model, then the list and the cell sizes, or
 * waits for the next show while hidden. Mouse events on the grid's viewport are taken over by
 * `eventFilter`, which tells taps, long presses and drags apart. A tapped category changes the
 * shared selection, which returns as a refresh; a tapped product leaves through `productTapped`.
 */
#include "views/screens/home/menu/menu_items.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/product.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "logic/named_periods.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"
#include "views/screens/home/menu/menu_item_delegate.h"
#include "views/screens/home/menu/menu_items_model.h"
#include "views/screens/home/menu/menu_product_item.h"
#include "views/screens/home/menu/selected_category_in_menu.h"
#include "views/screens/home/menu/text_fit.h"
#include "views/widgets/network_image_loader.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
constexpr double categoryRowHeight = 260;
constexpr double productRowHeight = 330;
constexpr double rowGap = 12;
constexpr double listColumnWidth = 150;
constexpr double listRowHeight = 45;
constexpr double listRowGap = 10;
constexpr QRgb selectedFill = 0xFF252B5C;

// One row of the category list: filled dark blue while chosen.
class CategoryListRow : public QAbstractButton
{
public:
    CategoryListRow(std::shared_ptr<Category> category, QWidget *parent)
        : QAbstractButton(parent)
        , m_category(std::move(category))
    {
        setObjectName(QStringLiteral("categoryRow_%1").arg(m_category->id.value_or(0)));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(DesignUnits::hi(listRowHeight));
        // The combo row paints a built-in picture and a category without an address has nothing to
        // load. The guarded pointer is needed because `rebuildCategoryList` may replace the rows
        // while a picture is still on its way.
        if (m_category->id != MenuItemsModel::comboCategoryId && !m_category->image.isEmpty()) {
            QPointer<CategoryListRow> self(this);
            NetworkImageLoader::instance().load(QUrl(m_category->image), this, [self](const QImage &image) {
                if (self) {
                    self->m_picture = image;
                    self->update();
                }
            });
        }
    }

    const std::shared_ptr<Category> &category() const { return m_category; }
    // Read from the shared selection at paint time, so a repaint is enough to move the highlight.
    bool isSelected() const { return selectedCategoryInMenu().isSelected(m_category->id); }
    QString name() const
    {
        return (AppLocalizations::of().isEnglish() ? m_category->en_name : m_category->ar_name)
            .value_or(QString());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), DesignUnits::r(8), DesignUnits::r(8));
        painter.fillPath(path, selected ? QColor::fromRgba(selectedFill) : QColor(Qt::white));
        const double side = DesignUnits::r(35);
        const double pad = DesignUnits::w(5);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Right-to-left mirrors the row. At a scale of 1 and 150 wide, the picture covers 5 to 40
        // from the left, or 110 to 145 when mirrored.
        const QRectF picture(rtl ? width() - pad - side : pad, (height() - side) / 2, side, side);
        QPainterPath picturePath;
        picturePath.addRoundedRect(picture, DesignUnits::r(6), DesignUnits::r(6));
        if (selected) {
            painter.fillPath(picturePath, Qt::white);
        } else {
            MenuProductItem::paintPictureBackground(painter, picture);
        }
        if (m_category->id == MenuItemsModel::comboCategoryId) {
            painter.save();
            painter.setClipPath(picturePath);
            AppImages::combo().paint(painter, picture, std::nullopt, Qt::KeepAspectRatioByExpanding);
            painter.restore();
        } else if (m_picture.isNull()) {
            AppImages::logo().paint(painter, picture.adjusted(4, 4, -4, -4));
        } else {
            MenuProductItem::paintCover(painter, picture, m_picture);
        }
        // The three pads are the outer two and the one between picture and text: 150 wide leaves
        // 150 - 35 - 15 = 100 for the name, at 45 to 145, or 5 to 105 when mirrored.
        const QRectF textBox(rtl ? pad : picture.right() + pad, 0, width() - side - 3 * pad, height());
        painter.setFont(shrinkFontToFit(AppTextStyle::createTextStyle(15), name(), textBox.width()));
        painter.setPen(selected ? Qt::white : Qt::black);
        painter.drawText(textBox, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name());
    }

private:
    std::shared_ptr<Category> m_category;
    QImage m_picture;
};

RestaurantProvider *restaurant()
{
    return MainApiController::findService<RestaurantProvider>();
}

RestaurantOperationProvider *operations()
{
    return MainApiController::findService<RestaurantOperationProvider>();
}
} // namespace

std::chrono::milliseconds MenuItems::longPressPeriod()
{
    // The period is looked up by name, with 500 ms as the fallback.
    return NamedPeriods::get(QStringLiteral("menuItemLongPress"), 500ms);
}

MenuItems::MenuItems(QWidget *parent)
    : QWidget(parent)
    , m_model(new MenuItemsModel(this))
    , m_delegate(new MenuItemDelegate(m_model, this))
    , m_view(new QListView(this))
    , m_categoryColumn(new QWidget(this))
    , m_categoryHeading(new QLabel(m_categoryColumn))
    , m_categoryScroll(new QScrollArea(m_categoryColumn))
    , m_categoryRows(nullptr)
    , m_divider(new QWidget(this))
    , m_longPress(new QTimer(this))
{
    setObjectName(QStringLiteral("menuItems"));
    m_view->setObjectName(QStringLiteral("menuItemsGrid"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setViewMode(QListView::ListMode);
    // Left-to-right flow with wrapping turns the list into a grid, and `Adjust` lays it out again
    // when the view is resized. The number of columns follows from the cell width set in
    // `applyGeometry`.
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(true);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setUniformItemSizes(true);
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(200);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No bar beside the tiles (the wheel and a dragging finger scroll them),
    // so the columns use the whole width.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setMouseTracking(false);
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The filter sees the viewport's mouse events before the view does, which is what lets this
    // class decide between tap, long press and drag.
    m_view->viewport()->installEventFilter(this);
    // Repaints the whole viewport, because the signal does not say which tile the picture belongs
    // to.
    connect(m_delegate, &MenuItemDelegate::pictureArrived, m_view->viewport(), qOverload<>(&QWidget::update));

    m_categoryColumn->setObjectName(QStringLiteral("categoryListColumn"));
    m_categoryHeading->setObjectName(QStringLiteral("categoryListHeading"));
    auto *columnLayout = new QVBoxLayout(m_categoryColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(m_categoryHeading);
    columnLayout->addWidget(m_categoryScroll, 1);
    m_categoryScroll->setFrameShape(QFrame::NoFrame);
    m_categoryScroll->setWidgetResizable(true);
    m_categoryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_categoryScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_divider->setStyleSheet(QStringLiteral("background: #D9D9D9;"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_categoryColumn);
    row->addWidget(m_divider);
    row->addWidget(m_view, 1);

    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        const int row = m_pressedRow;
        // Forgotten before the product is handled, so that the release which ends the long press
        // does not count as a tap as well. The product is looked up now, not at the press, and is
        // therefore the one the row holds at this moment.
        m_pressedRow = -1;
        if (const auto product = m_model->productAt(row)) {
            onLongPress(product);
        }
    });

    connect(&selectedCategoryInMenu(), &SelectedCategoryInMenu::changed, this, &MenuItems::refreshScreen);
    connect(
        &homeMenuViewStyleNotifier(), &HomeMenuViewStyleNotifier::changed, this, &MenuItems::refreshScreen);
    // Each service is connected only if it is found while this widget is being built; `refresh`
    // looks them up again every time.
    if (auto *service = restaurant()) {
        connect(service, &RestaurantProvider::changed, this, &MenuItems::refreshScreen);
    }
    if (auto *service = operations()) {
        connect(service, &RestaurantOperationProvider::changed, this, &MenuItems::refreshScreen);
    }
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, [this] {
        rebuildCategoryList();
        applyGeometry();
    });
    // Called directly, since `refreshScreen` would only mark a widget that is not visible yet as
    // dirty.
    refresh();
}

MenuItems::~MenuItems() = default;

int MenuItems::columnCount() const
{
    // The category column takes part of the width in the list style, so the grid has one column
    // fewer there.
    return homeMenuViewStyleNotifier().value() == HomeMenuViewStyle::categoryList ? 4 : 5;
}

double MenuItems::rowHeight() const
{
    // One height serves the whole grid, as the cells are uniform. It depends on what the model
    // shows, so the model has to be filled before the geometry is applied.
    return m_model->showsProducts() ? productRowHeight : categoryRowHeight;
}

QRect MenuItems::tileRect(int row) const
{
    // In viewport coordinates and without the gaps, so it can be compared with mouse positions
    // directly.
    return MenuItemDelegate::tileRect(m_view->visualRect(m_model->index(row))).toRect();
}

void MenuItems::refreshScreen()
{
    // While hidden, any number of changes collapse into one flag, and `showEvent` does a single
    // refresh for all of them.
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    refresh();
}

void MenuItems::refresh()
{
    m_dirty = false;
    MenuItemsModel::Inputs inputs;
    if (auto *service = restaurant()) {
        inputs.categories = service->categories();
        inputs.products = service->products();
    }
    if (auto *service = operations()) {
        // The sales channel comes from the active order; without one the input keeps its default.
        // The delegate hands the model's channel to the product tile's look.
        if (const auto order = service->activeOrder()) {
            inputs.salesChannelId = order->restaurantOrder().sales_channel_id;
        }
    }
    inputs.selectedCategory = selectedCategoryInMenu().value();
    inputs.style = homeMenuViewStyleNotifier().value();
    // The order matters: the category list is built from the model's shown categories, and the
    // cell height depends on whether the model shows products.
    m_model->setInputs(std::move(inputs));
    rebuildCategoryList();
    applyGeometry();
    m_view->viewport()->update();
}

void MenuItems::rebuildCategoryList()
{
    const bool listStyle = homeMenuViewStyleNotifier().value() == HomeMenuViewStyle::categoryList;
    m_categoryColumn->setVisible(listStyle);
    m_divider->setVisible(listStyle);
    m_categoryColumn->setFixedWidth(DesignUnits::wi(listColumnWidth));
    m_divider->setFixedWidth(1);
    QFont heading = AppTextStyle::createTextStyle(14);
    heading.setBold(true);
    m_categoryHeading->setFont(heading);
    m_categoryHeading->setText(tx(Texts::Menu::categories));

    const auto &shown = m_model->shownCategories();
    // The entries are compared as pointers, so the same category objects in the same order keep
    // their rows. Those rows only need a repaint, because selection and name are read while
    // painting. On the first call `m_categoryRows` is null, which forces a build even for an empty
    // list.
    if (m_categoryRows && shown == m_listedCategories) {
        for (auto *rowWidget : m_categoryScroll->widget()->findChildren<QAbstractButton *>()) {
            rowWidget->update();
        }
        return;
    }
    m_listedCategories = shown;
    auto *content = new QWidget;
    m_categoryRows = new QVBoxLayout(content);
    m_categoryRows->setContentsMargins(0, 0, DesignUnits::wi(4), 0);
    m_categoryRows->setSpacing(DesignUnits::hi(listRowGap));
    for (const auto &category : shown) {
        auto *rowWidget = new CategoryListRow(category, content);
        // The lambda holds its own shared pointer, so the category lives as long as its row's
        // connection. The null product marks this as a category tap.
        connect(
            rowWidget, &QAbstractButton::clicked, this, [this, category] { onItemClick(category, nullptr); });
        m_categoryRows->addWidget(rowWidget);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    m_categoryRows->addStretch();
    // Set last, once the content has its layout and rows, as the scroll area requires. The scroll
    // area deletes the content it held before, along with the old rows.
    m_categoryScroll->setWidget(content);
}

void MenuItems::applyGeometry()
{
    const int columns = columnCount();
    // The lower bound of 1 here and for the cell keeps the sizes positive while the viewport has
    // no width yet.
    const int width = std::max(1, m_view->viewport()->width());
    // The view wraps a cell that would touch the right edge: one pixel spare.
    const int cellWidth = std::max(1, (width - 1) / columns);
    // Product cells are 330 + 12 = 342 units high, category cells 260 + 12 = 272; the delegate
    // takes the 12 off again when it paints the tile.
    const int cellHeight = DesignUnits::hi(rowHeight() + rowGap);
    // Setting the grid size makes the view lay out its items again, so it is skipped when nothing
    // changed. This matters because every resize comes through here.
    if (m_view->gridSize() != QSize(cellWidth, cellHeight)) {
        m_view->setGridSize(QSize(cellWidth, cellHeight));
    }
    m_view->verticalScrollBar()->setSingleStep(DesignUnits::hi(40));
}

void MenuItems::onItemClick(
    const std::shared_ptr<Category> &category, const std::shared_ptr<Product> &product)
{
    if (category) {
        // A second tap on the chosen category clears the choice. Either way nothing is redrawn
        // here: the selection's `changed` signal brings the refresh.
        if (selectedCategoryInMenu().isSelected(category->id)) {
            selectedCategoryInMenu().setValue(std::nullopt);
        } else {
            selectedCategoryInMenu().setValue(*category);
        }
        return;
    }
    if (product) {
        // An unavailable product ends in the alert, and `productTapped` is not emitted for it.
        if (product->isUnavailableBecauseOfQuantity()) {
            AppFeedbackHandler::showFailAlert(tx(Texts::Menu::productIsUnavailable), true);
            return;
        }
        emit productTapped(product);
    }
}

// Unlike a tap, a long press does not check the product's availability here.
void MenuItems::onLongPress(const std::shared_ptr<Product> &product)
{
    if (product) {
        onLongPressOnProduct(product);
    }
}

bool MenuItems::eventFilter(QObject *watched, QEvent *event)
{
    // Only the grid's viewport is handled. Returning true below keeps an event from the view;
    // leaving the switch with `break` passes it on.
    if (watched != m_view->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
        // A press in the gap between tiles has no row and cannot become a tap, but its position is
        // still kept, so a drag may start there.
        m_pressedRow = index.isValid() && tileRect(index.row()).contains(mouse->position().toPoint())
            ? index.row()
            : -1;
        m_pressedAt = mouse->position().toPoint();
        m_dragging = false;
        // Only product tiles start the timer; holding a category tile and letting go is an
        // ordinary tap.
        if (m_pressedRow >= 0 && m_model->productAt(m_pressedRow)) {
            m_longPress->start(longPressPeriod());
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            return true;
        }
        const QPoint position = mouse->position().toPoint();
        // The distance is the sum of both axes. At a scale of 1, a move by 5 and 8 makes 13 and
        // starts a drag, while 6 and 6 makes 12 and still counts as a tap.
        if (!m_dragging && (position - m_pressedAt).manhattanLength() > DesignUnits::ri(12)) {
            // A drag scrolls the grid and is no tap.
            m_dragging = true;
            m_pressedRow = -1;
            m_longPress->stop();
            // Starting from the press position makes the first scroll step include the way covered
            // before the threshold was passed.
            m_lastDragY = m_pressedAt.y();
        }
        if (m_dragging) {
            QScrollBar *bar = m_view->verticalScrollBar();
            // The content follows the pointer: moving down by 10 lowers the bar's value by 10. The
            // bar itself stops at its ends.
            bar->setValue(bar->value() - (position.y() - m_lastDragY));
            m_lastDragY = position.y();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            break;
        }
        // After a long press or a drag the row is already forgotten.
        m_longPress->stop();
        m_dragging = false;
        // Copied and cleared first, because handling the tap can refresh the model and change what
        // its rows mean. The tap belongs to the tile that was pressed, even if the pointer slid
        // slightly off it.
        const int row = m_pressedRow;
        m_pressedRow = -1;
        if (row >= 0) {
            onItemClick(m_model->categoryAt(row), m_model->productAt(row));
        }
        return true;
    }
    // The second press of a fast double tap arrives as this event instead of a press. It is
    // swallowed and sets no row, so the release that follows does nothing and the pair counts as
    // one tap.
    case QEvent::MouseButtonDblClick: return true;
    // The cells are fitted to the new width, and the event still goes on to the view for its own
    // resizing.
    case QEvent::Resize: applyGeometry(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void MenuItems::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Makes up for the changes that `refreshScreen` put off while the widget was hidden.
    if (m_dirty) {
        refresh();
    }
}

void MenuItems::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyGeometry();
}

void MenuItems::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange) {
        // With unchanged categories this renews the heading and repaints the rows, which pick the
        // name's language and the side of the picture while painting.
        rebuildCategoryList();
        m_view->viewport()->update();
    }
    QWidget::changeEvent(event);
}
