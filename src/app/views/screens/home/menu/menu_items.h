#pragma once

#include <QWidget>

#include <memory>

class Category;
class MenuItemDelegate;
class MenuItemsModel;
class Product;
class QLabel;
class QListView;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// The category and product grid of the menu panel: a model/view grid (5
// columns in the menu style, 4 beside the category list), rows 260 high for
// categories and 330 for products. A tap on a category chooses it (or
// clears it when it is the chosen one); a tap on a product hands it on, or
// says it is unavailable; a long press on a product opens the price editor
// when the restaurant allows it. Redraws when the catalogue, the active
// order, the chosen category or the layout changes, only while shown.
class MenuItems : public QWidget
{
    Q_OBJECT

public:
    explicit MenuItems(QWidget *parent = nullptr);
    ~MenuItems() override;

    MenuItemsModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    MenuItemDelegate *delegate() const { return m_delegate; }
    int columnCount() const;
    // Design units.
    double rowHeight() const;
    // Where the tile of a row is, in the view's viewport.
    QRect tileRect(int row) const;

    // A tap on a category (or none) or a product (or none).
    void onItemClick(const std::shared_ptr<Category> &category, const std::shared_ptr<Product> &product);
    void onLongPress(const std::shared_ptr<Product> &product);

    // How long a press must last to count as a long press (named period
    // "menuItemLongPress").
    static std::chrono::milliseconds longPressPeriod();

Q_SIGNALS:
    // An available product was tapped: it goes on the active order.
    void productTapped(std::shared_ptr<Product> product);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshScreen();
    void refresh();
    void rebuildCategoryList();
    void applyGeometry();

    MenuItemsModel *m_model;
    MenuItemDelegate *m_delegate;
    QListView *m_view;
    QWidget *m_categoryColumn;
    QLabel *m_categoryHeading;
    QScrollArea *m_categoryScroll;
    QVBoxLayout *m_categoryRows;
    QWidget *m_divider;
    QTimer *m_longPress;
    int m_pressedRow = -1;
    QPoint m_pressedAt;
    bool m_dragging = false;
    int m_lastDragY = 0;
    bool m_dirty = true;
    QList<std::shared_ptr<Category>> m_listedCategories;
};
