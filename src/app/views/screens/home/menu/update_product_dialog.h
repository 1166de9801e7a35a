#pragma once

#include "data/models/product.h"
#include "data/models/product_size.h"

#include <QList>
#include <QPair>
#include <QWidget>

class AppForm;
class QLabel;
class RiyalMoneyAmount;
class QPushButton;
class QScrollArea;
class TextEditingController;
class QVBoxLayout;

// Changes the selling price of one catalogue product, or of each of its
// sizes. Prices are typed including VAT; a product sold by weight (without
// sizes) may be typed per kilogram or per gram and is always sent per gram.
// Apply checks the fields, asks, sends behind the wait page and, on success,
// reloads the products and closes.
class UpdateProductDialog : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateProductDialog(Product product, QWidget *parent = nullptr);
    ~UpdateProductDialog() override;

    const Product &product() const { return m_product; }
    double taxPercentage() const { return m_taxPercentage; }
    // Per size, in the product's order: the tax-inclusive price to send.
    const QList<QPair<ProductSize, double>> &productSizesPrice() const { return m_productSizesPrice; }
    AppForm *form() const { return m_form; }

    // x plus the cached settings' VAT (15 while none are loaded).
    static double _addVATToPrice(double x);

    void onApply();
    void onClose();
    void onChangeWeightMood();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isWeightPricing() const;
    void _setTheControllerText();
    void readTaxPercentage();
    void retranslate();
    void applySizes();
    QWidget *buildHeader();
    QWidget *buildPricing();
    QWidget *priceField(const QString &name, QString initialText, TextEditingController *controller,
        std::function<void(std::optional<double>)> onChanged);

    Product m_product;
    double m_taxPercentage = 15;
    QList<QPair<ProductSize, double>> m_productSizesPrice;
    TextEditingController *m_controller = nullptr;
    // The text the single field was last filled with, and the price per
    // catalogue unit behind it: applied unchanged, that price is sent as it
    // is rather than read back from its rounded text.
    QString m_filledText;
    double m_filledPrice = 0;
    bool m_applying = false;

    AppForm *m_form = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_vatHeading = nullptr;
    QWidget *m_tobaccoRow = nullptr;
    QLabel *m_tobaccoLine = nullptr;
    RiyalMoneyAmount *m_tobaccoAmount = nullptr;
    QLabel *m_tobaccoNote = nullptr;
    QPushButton *m_apply = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<std::function<void()>> m_retranslators;
};
