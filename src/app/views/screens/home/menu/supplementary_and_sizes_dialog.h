#pragma once

#include "data/models/product_size.h"
#include "views/screens/home/menu/supplementary_and_sizes_logic.h"

#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <optional>

class Product;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RestaurantOrderController;
class RestaurantOrderItemController;
class RestaurantOrderSupplementaryOptionController;
class RiyalMoneyAmount;
class StockLabel;
class SupplementaryAndSizesPanel;
class WeightInputBox;

// Completes a product before it becomes a line, or changes a line that has
// not reached the kitchen: size, options, weight, quantity and notes, with
// the resulting price. It covers the menu area on the start side; a tap
// outside the panel or the close button leaves everything as it was. The
// dialog changes nothing itself: Done hands over to the order operations.
class SupplementaryAndSizesDialog : public QWidget
{
    Q_OBJECT

public:
    enum class PageType { productSizesAndSupplementaryOptions, weight, notes };

    static SupplementaryAndSizesDialog *newItem(std::shared_ptr<Product> product);
    // dy: the global vertical position of the line's top edge, for the pointer.
    static SupplementaryAndSizesDialog *updateItem(std::shared_ptr<RestaurantOrderController> order,
        std::shared_ptr<Product> product, std::shared_ptr<RestaurantOrderItemController> item,
        QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> options,
        std::optional<double> dy);

    ~SupplementaryAndSizesDialog() override;

    PageType currentPage() const { return m_page; }
    QList<PageType> pages() const;
    std::optional<double> currentPrice() const;

    void changeSelectedSize(const ProductSize &size);
    void onSupplementaryItemClick(const std::shared_ptr<SupplementaryOption> &option);
    void onChangeWeight(std::optional<qint64> grams) { m_weightInGrams = grams; }
    void onChangeNotes(const QString &text) { m_notes = text; }
    void increaseQuantity();
    void decreaseQuantity();
    void onDone();

    // The panel's outline, pointer included, in this widget's coordinates.
    QPainterPath dialogShape() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    SupplementaryAndSizesDialog(std::shared_ptr<Product> product,
        std::shared_ptr<RestaurantOrderController> order, std::shared_ptr<RestaurantOrderItemController> item,
        QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> options,
        std::optional<double> dy);

    std::shared_ptr<RestaurantOrderController> orderShown() const;
    std::optional<qint64> salesChannelId() const;
    void rebuildGroups();
    void onServicesChanged();
    void _changePage(PageType page);
    void buildPage();
    void buildPageButtons();
    void refresh();
    void retranslate();
    void applySizes();
    void close();

    std::shared_ptr<Product> m_product;
    std::shared_ptr<RestaurantOrderController> m_order;
    std::shared_ptr<RestaurantOrderItemController> m_item;
    std::optional<double> m_dy;
    bool m_editing = false;

    PageType m_page = PageType::productSizesAndSupplementaryOptions;
    std::optional<ProductSize> m_selectedSize;
    QList<SupplementaryCategoryGroup> m_groups;
    QList<SelectedSupplementaryOption> m_selected;
    qint64 m_quantity = 1;
    qint64 m_quantityOfProductWhenUpdated = 0;
    std::optional<qint64> m_weightInGrams;
    std::optional<QString> m_notes;

    QWidget *m_panel;
    QLabel *m_title;
    QWidget *m_pageButtons;
    QWidget *m_summary;
    QLabel *m_name;
    RiyalMoneyAmount *m_price;
    QWidget *m_quantityBox;
    QToolButton *m_plus;
    QLabel *m_quantityLabel;
    QToolButton *m_minus;
    StockLabel *m_stock;
    QVBoxLayout *m_content;
    QWidget *m_pageWidget = nullptr;
    QPushButton *m_done;
};
