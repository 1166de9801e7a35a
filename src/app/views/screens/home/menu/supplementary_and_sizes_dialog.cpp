/*
 * Lets the user choose size, extras, weight, notes and quantity of a product, for a new order line
 * or an existing one, while price and stock follow each choice. The dialog holds the choices; page
 * widgets report taps and typing to it, and refresh() carries the result back to the price, the
 * quantity, the stock and the rows. One page widget exists at a time, and buildPage() makes it
 * afresh from the dialog's state, so a choice has to be stored in the dialog to outlive its page.
 * onDone() checks everything, starts the update or the addition as a task and closes the dialog.
 */
#include "views/screens/home/menu/supplementary_and_sizes_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/product.h"
#include "data/models/supplementary_category.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/operations/controllers/supplementary_option_choice.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/product_options_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/weight_input_box.h"
#include "views/widgets/amount_diagonal_cross_line.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/riyal_money_amount.h"
#include "views/widgets/stock_label.h"
#include "views/widgets/toast/app_feedback_handler.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr double panelWidth = 690;
// The strip is part of panelWidth, not added to it. dialogShape() leaves it unpainted except for
// the pointer, so the white body is 690 - 15 = 675 wide, and applySizes() widens the margin on
// that side to keep the content off it.
constexpr double pointerStrip = 15;
constexpr double pointerHeight = 30;
// With side margins of 20 and 20 + 15 the content of the panel is 690 - 55 = 635 wide; this column
// and the gap of 16 leave 635 - 272 - 16 = 347 for the options.
constexpr double startColumnWidth = 272;
const QColor tint(0xE8, 0xEE, 0xFA);
const QColor rowBorder(0xE0, 0xE0, 0xE0);
const QColor pageButtonGrey(0xF2, 0xF2, 0xF2);

// Whatever isEnglish() does not claim gets the Arabic names.
bool arabicShown()
{
    return !AppLocalizations::of().isEnglish();
}

// A missing name and an empty one both become a single space, so the label still has text to lay
// out and keeps the height of a line.
QString nameOrBlank(const std::optional<QString> &name)
{
    return name && !name->isEmpty() ? *name : QStringLiteral(" ");
}

// The mouse passes through the amount, so a tap on a price inside a ChoiceRow counts as a click on
// the row. The parent may be null for a label that is handed straight to another widget.
RiyalMoneyAmount *amountLabel(double amount, double size, QColor color, QWidget *parent)
{
    RiyalMoneyAmount::Style style;
    style.textStyle = AppTextStyle::createTextStyle(size);
    style.textColor = color;
    style.iconColor = color;
    auto *label = RiyalMoneyAmount::fromAmount(amount, true, style, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The round mark of a row: a thin ring, thick while the row is chosen.
class SelectionCircle : public QWidget
{
public:
    explicit SelectionCircle(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(DesignUnits::ri(22), DesignUnits::ri(22));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double border = m_chosen ? DesignUnits::r(6) : DesignUnits::r(1.5);
        QPen pen(m_chosen ? AppColors::brand() : AppColors::grey(), border);
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        // A pen is centred on the outline, so the ellipse is inset by half its width to keep the
        // ring inside the widget. For a side of 22 and a pen of 6 the outline is 16 across, and
        // the ring runs from 22 down to a white middle of 10.
        painter.drawEllipse(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2));
    }

private:
    bool m_chosen = false;
};

// One size or option: the circle, the name and whatever follows it; a tap
// anywhere on it is the row's click. Its checked state mirrors the dialog.
class ChoiceRow : public QAbstractButton
{
public:
    ChoiceRow(const QString &name, const QString &text, QWidget *parent)
        : QAbstractButton(parent)
        , m_circle(new SelectionCircle(this))
        , m_row(new QHBoxLayout(this))
    {
        setObjectName(name);
        // setChecked() does nothing on a button that is not checkable, and paintEvent() takes the
        // border and background from the checked state.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        m_row->setContentsMargins(
            DesignUnits::wi(10), DesignUnits::hi(8), DesignUnits::wi(10), DesignUnits::hi(8));
        m_row->setSpacing(DesignUnits::wi(8));
        m_row->addWidget(m_circle);
        auto *label = new QLabel(text, this);
        // The suffix keeps the label apart from its row when looked up by object name: sizeRow_7
        // holds sizeRow_7_name.
        label->setObjectName(name + QStringLiteral("_name"));
        label->setFont(AppTextStyle::createTextStyle(15));
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The name takes all spare width, so whatever is later added through row() ends up at the
        // far end.
        m_row->addWidget(label, 1);
        // The button keeps the text as its own property, but paintEvent() does not draw it; the
        // label is what shows.
        setText(text);
    }

    QHBoxLayout *row() const { return m_row; }

    // setChecked() does not go through nextCheckState(), so it works although that method is
    // empty. It emits toggled() and not clicked(), so refreshing the rows does not call back into
    // the dialog. The circle has its own flag and must be set together with the row, or ring and
    // border would disagree.
    void setChosen(bool chosen)
    {
        setChecked(chosen);
        m_circle->setChosen(chosen);
        update();
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // The dialog decides what is chosen, never the tap itself.
    void nextCheckState() override { }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(isChecked() ? AppColors::brand() : rowBorder, 1));
        painter.setBrush(isChecked() ? tint : QColor(Qt::white));
        // Half a pixel of inset keeps the pen of width 1 wholly inside the row.
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), DesignUnits::r(8), DesignUnits::r(8));
    }

private:
    SelectionCircle *m_circle;
    QHBoxLayout *m_row;
};

// The scroll area takes ownership of the content, which is why the callers create it without a
// parent. They fill its layout first and pass it in last.
QScrollArea *scrollOf(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is kept as wide as the viewport, so long names wrap; without this they could run
    // out of sight, as there is no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: white; }"));
    scroll->setWidget(content);
    return scroll;
}

QLabel *heading(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = AppTextStyle::createTextStyle(17);
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace

// The sizes and options page: sizes on the start side, the option groups on
// the end side. Its rows follow the dialog's choices through refresh().
class SupplementaryAndSizesPanel : public QWidget
{
public:
    // Builds a row for each size and each option and connects it to the dialog, but marks none as
    // chosen. The caller has to run refresh() afterwards, as buildPage() does.
    SupplementaryAndSizesPanel(SupplementaryAndSizesDialog *dialog, const Product &product,
        std::optional<qint64> salesChannelId, const QList<SupplementaryCategoryGroup> &groups)
        : QWidget(dialog)
    {
        setObjectName(QStringLiteral("sizesAndSupplementaryPage"));
        const bool arabic = arabicShown();
        auto *columns = new QHBoxLayout(this);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(DesignUnits::wi(16));

        auto *sizes = new QWidget;
        auto *sizeColumn = new QVBoxLayout(sizes);
        sizeColumn->setContentsMargins(0, 0, 0, 0);
        sizeColumn->setSpacing(DesignUnits::hi(8));
        const QList<ProductSize> productSizes = product.product_size.value_or(QList<ProductSize>());
        if (product.hasSizes()) {
            sizeColumn->addWidget(
                heading(tx(Texts::ProductOptions::sizes), QStringLiteral("sizesHeading"), sizes));
            for (const ProductSize &size : productSizes) {
                auto *row = new ChoiceRow(QStringLiteral("sizeRow_%1").arg(size.id.value_or(0)),
                    nameOrBlank(arabic ? size.ar_size : size.en_size), sizes);
                const double current = product.fullPriceWithTaxForSize(salesChannelId, size);
                const std::optional<double> original = product.fullOriginalPriceWithTaxForSize(size);
                auto *prices = new QVBoxLayout;
                prices->setSpacing(0);
                // The original price appears, crossed out above the current one, only if it
                // differs and the order has no sales channel. An original of 12 against a current
                // 10 shows both; 10 against 10 shows one price.
                if (original && *original != current && !salesChannelId) {
                    auto *before = amountLabel(*original, 12, AppColors::grey(), nullptr);
                    before->setObjectName(QStringLiteral("sizeOriginalPrice_%1").arg(size.id.value_or(0)));
                    auto *crossed = new AmountDiagonalCrossLine(before, row);
                    crossed->setAttribute(Qt::WA_TransparentForMouseEvents);
                    prices->addWidget(crossed, 0, Qt::AlignRight);
                }
                auto *price = amountLabel(current, 14, AppColors::brand(), row);
                price->setObjectName(QStringLiteral("sizePrice_%1").arg(size.id.value_or(0)));
                prices->addWidget(price, 0, Qt::AlignRight);
                row->row()->addLayout(prices);
                // Stock is shown per size, and only when the product is counted by quantity and
                // this size carries a backend quantity.
                if (product.isQuantityProduct() && size.backend_quantity) {
                    auto *stock = new StockLabel(size.quantity(), row);
                    stock->setObjectName(QStringLiteral("sizeStock_%1").arg(size.id.value_or(0)));
                    stock->setAttribute(Qt::WA_TransparentForMouseEvents);
                    row->row()->addWidget(stock);
                }
                // The size is captured by value: productSizes is local to the constructor, and a
                // reference to its element would dangle by the time of the click.
                QObject::connect(row, &QAbstractButton::clicked, dialog,
                    [dialog, size] { dialog->changeSelectedSize(size); });
                // The id is stored next to its row so that refresh() can find the chosen row
                // without reading object names.
                m_sizes.append({size.id, row});
                sizeColumn->addWidget(row);
            }
        } else {
            auto *none = new QLabel(tx(Texts::ProductOptions::noSizes), sizes);
            none->setObjectName(QStringLiteral("noSizes"));
            none->setFont(AppTextStyle::createTextStyle(15));
            none->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey().name()));
            sizeColumn->addWidget(none);
        }
        // The stretch takes the spare height, so a short list stays at the top instead of being
        // spread over the column.
        sizeColumn->addStretch();
        auto *sizeScroll = scrollOf(sizes, this);
        sizeScroll->setFixedWidth(DesignUnits::wi(startColumnWidth));
        columns->addWidget(sizeScroll);

        auto *options = new QWidget;
        auto *optionColumn = new QVBoxLayout(options);
        optionColumn->setContentsMargins(0, 0, 0, 0);
        optionColumn->setSpacing(DesignUnits::hi(8));
        if (!groups.isEmpty()) {
            optionColumn->addWidget(heading(tx(Texts::ProductOptions::supplementaries) + QStringLiteral(" (")
                    + tx(Texts::ProductOptions::onEachItem) + QLatin1Char(')'),
                QStringLiteral("supplementariesHeading"), options));
            for (const SupplementaryCategoryGroup &group : groups) {
                optionColumn->addLayout(groupHeader(group, options));
                for (const auto &option : group.options) {
                    const qint64 id = option->id.value_or(0);
                    auto *row = new ChoiceRow(QStringLiteral("optionRow_%1").arg(id),
                        nameOrBlank(arabic ? option->supplementary_option_name
                                           : option->supplementary_option_en_name),
                        options);
                    auto *plus = new QLabel(QStringLiteral("+"), row);
                    plus->setFont(AppTextStyle::createTextStyle(15));
                    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
                    row->row()->addWidget(plus);
                    auto *amount = amountLabel(option->fullPriceWithTax(), 14, AppColors::brand(), row);
                    amount->setObjectName(QStringLiteral("optionAmount_%1").arg(id));
                    row->row()->addWidget(amount);
                    // The captured shared pointer keeps the option alive as long as the row can be
                    // clicked, even if the dialog rebuilds its groups in the meantime.
                    QObject::connect(row, &QAbstractButton::clicked, dialog,
                        [dialog, option] { dialog->onSupplementaryItemClick(option); });
                    m_options.append({option, row, amount});
                    optionColumn->addWidget(row);
                }
            }
        } else {
            auto *none = new QLabel(tx(Texts::ProductOptions::noExtras), options);
            none->setObjectName(QStringLiteral("noExtras"));
            none->setFont(AppTextStyle::createTextStyle(15));
            none->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey().name()));
            optionColumn->addWidget(none);
        }
        optionColumn->addStretch();
        // The factor of 1 gives the options all the width that the fixed size column leaves.
        columns->addWidget(scrollOf(options, this), 1);
    }

    // Brings every row in line with the dialog's choices; rows that are not chosen are cleared in
    // the same pass, so the caller need not know what was chosen before.
    void refresh(
        const std::optional<ProductSize> &selectedSize, const QList<SelectedSupplementaryOption> &selected)
    {
        for (const auto &[id, row] : m_sizes) {
            row->setChosen(selectedSize && selectedSize->id == id);
        }
        for (const auto &entry : m_options) {
            const int index = selectedIndexOf(selected, entry.option.get());
            entry.row->setChosen(index >= 0);
            // The amount shown is the price times the chosen count, and an option that is not
            // chosen counts as one. At a price of 2.5, a count of 3 shows 7.5, and dropping the
            // option brings it back to 2.5.
            const qint64 count = index >= 0 ? selected.at(index).count : 1;
            entry.amount->setAmount(entry.option->fullPriceWithTax() * double(count));
        }
    }

private:
    struct OptionEntry
    {
        std::shared_ptr<SupplementaryOption> option;
        ChoiceRow *row;
        RiyalMoneyAmount *amount;
    };

    // Builds the line above a group: star, name, minimum and maximum, each limit only if it is
    // set. A group without a category still gets a header, with a blank name and the id 0. The
    // labels belong to the given parent; the returned layout has to be added to another by the
    // caller.
    static QHBoxLayout *groupHeader(const SupplementaryCategoryGroup &group, QWidget *parent)
    {
        const SupplementaryCategory *category = group.category.get();
        const qint64 id = category ? category->id.value_or(0) : 0;
        auto *header = new QHBoxLayout;
        header->setSpacing(DesignUnits::wi(6));
        // The star marks a group that needs at least one choice. A minimum of 0 gives no star,
        // though the minimum label below still appears because the value is set.
        if (category && category->minimum_quantity.value_or(0) >= 1) {
            auto *star = new QLabel(QStringLiteral("*"), parent);
            star->setObjectName(QStringLiteral("groupRequired_%1").arg(id));
            star->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::red().name()));
            star->setFont(AppTextStyle::createTextStyle(16));
            header->addWidget(star);
        }
        QString name = QStringLiteral(" ");
        if (category) {
            name = nameOrBlank(arabicShown() ? category->ar_name : category->en_name);
        }
        auto *title = new QLabel(name, parent);
        title->setObjectName(QStringLiteral("groupName_%1").arg(id));
        QFont font = AppTextStyle::createTextStyle(15);
        font.setBold(true);
        title->setFont(font);
        header->addWidget(title);
        if (category && category->minimum_quantity) {
            auto *minimum = new QLabel(AppLocalizations::of().format(Texts::ProductOptions::minimum,
                                           QString::number(*category->minimum_quantity)),
                parent);
            minimum->setObjectName(QStringLiteral("groupMinimum_%1").arg(id));
            minimum->setFont(AppTextStyle::createTextStyle(11));
            minimum->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey().name()));
            header->addWidget(minimum);
        }
        if (category && category->maximum_quantity) {
            auto *maximum = new QLabel(AppLocalizations::of().format(Texts::ProductOptions::maximum,
                                           QString::number(*category->maximum_quantity)),
                parent);
            maximum->setObjectName(QStringLiteral("groupMaximum_%1").arg(id));
            maximum->setFont(AppTextStyle::createTextStyle(11));
            maximum->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::grey().name()));
            header->addWidget(maximum);
        }
        header->addStretch();
        return header;
    }

    QList<QPair<std::optional<qint64>, ChoiceRow *>> m_sizes;
    QList<OptionEntry> m_options;
};

// Without an item the dialog adds a line on Done, and without an order it takes prices for the
// active one; see orderShown().
SupplementaryAndSizesDialog *SupplementaryAndSizesDialog::newItem(std::shared_ptr<Product> product)
{
    return new SupplementaryAndSizesDialog(std::move(product), nullptr, nullptr, {}, std::nullopt);
}

// The item is what switches the dialog to editing. The optional dy is a height in global
// coordinates, at which dialogShape() draws the pointer; without it there is none.
SupplementaryAndSizesDialog *SupplementaryAndSizesDialog::updateItem(
    std::shared_ptr<RestaurantOrderController> order, std::shared_ptr<Product> product,
    std::shared_ptr<RestaurantOrderItemController> item,
    QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> options, std::optional<double> dy)
{
    return new SupplementaryAndSizesDialog(
        std::move(product), std::move(order), std::move(item), std::move(options), dy);
}

// The product must not be null, as it is read throughout. The order and the item are moved into
// their members, so m_editing tests m_item and not the parameter, which is empty by then. Child
// widgets are created here, and the body sets them up and lays them out.
SupplementaryAndSizesDialog::SupplementaryAndSizesDialog(std::shared_ptr<Product> product,
    std::shared_ptr<RestaurantOrderController> order, std::shared_ptr<RestaurantOrderItemController> item,
    QList<std::shared_ptr<RestaurantOrderSupplementaryOptionController>> options, std::optional<double> dy)
    : m_product(std::move(product))
    , m_order(std::move(order))
    , m_item(std::move(item))
    , m_dy(dy)
    , m_editing(m_item != nullptr)
    , m_panel(new QWidget(this))
    , m_title(new QLabel(m_panel))
    , m_pageButtons(new QWidget(m_panel))
    , m_summary(new QWidget(m_panel))
    , m_name(new QLabel(m_summary))
    , m_price(nullptr)
    , m_quantityBox(new QWidget(m_summary))
    , m_plus(new QToolButton(m_quantityBox))
    , m_quantityLabel(new QLabel(m_quantityBox))
    , m_minus(new QToolButton(m_quantityBox))
    , m_stock(new StockLabel(0, m_quantityBox))
    , m_content(nullptr)
    , m_done(new QPushButton(m_panel))
{
    setObjectName(QStringLiteral("supplementaryAndSizesDialog"));
    const RestaurantProvider &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    // An existing line supplies the starting choices. This has to happen before the first page is
    // built, because buildPage() and refresh() read them from the members.
    if (m_item) {
        m_selected = preselectedSupplementaryOptions(std::move(options), restaurant.supplementaryOptions());
        const std::optional<qint64> sizeId = m_item->restaurantOrderItem().size_id;
        if (sizeId) {
            // The line stores only the size's id, so the size itself is looked up in the product.
            // If the product has no size with that id, none is selected.
            for (const ProductSize &size : m_product->product_size.value_or(QList<ProductSize>())) {
                if (size.id == sizeId) {
                    m_selectedSize = size;
                    break;
                }
            }
        }
        // A line without a stored quantity starts at 1.
        m_quantity = m_item->restaurantOrderItem().quantity ? m_item->quantity() : 1;
        // Kept apart from m_quantity, which plus and minus change, because remainingStock() needs
        // both the quantity the line had on opening and the one chosen now.
        m_quantityOfProductWhenUpdated = m_quantity;
        m_weightInGrams = m_item->weightInGrams();
        m_notes = m_item->restaurantOrderItem().notes;
    }
    rebuildGroups();

    // The panel on the start side; what is left shows the receipt through
    // the barrier and closes the dialog when tapped.
    auto *sides = new QHBoxLayout(this);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->addWidget(m_panel);
    sides->addStretch(1);

    auto *column = new QVBoxLayout(m_panel);
    auto *titleRow = new QHBoxLayout;
    titleRow->addStretch(1);
    m_title->setObjectName(QStringLiteral("supplementaryTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    auto *closeButton = new ClosePageButton([this] { close(); }, m_panel);
    closeButton->setObjectName(QStringLiteral("supplementaryClose"));
    titleRow->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    // The layout is installed on the widget here, and buildPageButtons() fetches it from there
    // each time it refills the row.
    new QHBoxLayout(m_pageButtons);
    column->addWidget(m_pageButtons);

    m_summary->setObjectName(QStringLiteral("supplementarySummary"));
    auto *summaryRow = new QHBoxLayout(m_summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    AppNetworkImageBox::Options imageOptions;
    imageOptions.width = DesignUnits::r(70);
    imageOptions.height = DesignUnits::r(70);
    imageOptions.errorBuilder = [] {
        auto *logo = new QLabel;
        logo->setPixmap(AppImages::logo().pixmap(QSize(DesignUnits::ri(70), DesignUnits::ri(70))));
        return logo;
    };
    const bool hasImage = !m_product->image.isEmpty();
    QWidget *image = nullptr;
    if (hasImage) {
        image = new AppNetworkImageBox(m_product->image, imageOptions, m_summary);
    } else {
        // A product without an image gets the logo from the same builder that serves as the error
        // fallback. The builder gives it no parent, so one is set here.
        image = imageOptions.errorBuilder();
        image->setParent(m_summary);
    }
    image->setObjectName(QStringLiteral("supplementaryProductImage"));
    image->setFixedSize(DesignUnits::ri(70), DesignUnits::ri(70));
    summaryRow->addWidget(image);
    auto *nameColumn = new QVBoxLayout;
    m_name->setObjectName(QStringLiteral("supplementaryProductName"));
    QFont nameFont = AppTextStyle::createTextStyle(18);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    nameColumn->addWidget(m_name);
    RiyalMoneyAmount::Style priceStyle;
    priceStyle.textStyle = AppTextStyle::createTextStyle(18);
    priceStyle.textColor = AppColors::brand();
    priceStyle.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The 0 is only a starting value; refresh() sets the real amount, or hides the label, before
    // the constructor ends.
    m_price = RiyalMoneyAmount::fromAmount(0, true, priceStyle, m_summary);
    m_price->setObjectName(QStringLiteral("supplementaryCurrentPrice"));
    nameColumn->addWidget(m_price, 0, Qt::AlignLeft);
    summaryRow->addLayout(nameColumn, 1);

    auto *box = new QGridLayout(m_quantityBox);
    box->setContentsMargins(0, 0, 0, 0);
    m_plus->setObjectName(QStringLiteral("supplementaryPlus"));
    m_plus->setText(QStringLiteral("+"));
    m_minus->setObjectName(QStringLiteral("supplementaryMinus"));
    m_minus->setText(QStringLiteral("−"));
    m_quantityLabel->setObjectName(QStringLiteral("supplementaryQuantity"));
    m_quantityLabel->setAlignment(Qt::AlignCenter);
    m_stock->setObjectName(QStringLiteral("supplementaryStock"));
    // The effect has to be in place before the first refresh(), which fetches it from the button
    // and sets its opacity without a null check.
    m_plus->setGraphicsEffect(new QGraphicsOpacityEffect(m_plus));
    box->addWidget(m_plus, 0, 0);
    box->addWidget(m_quantityLabel, 0, 1);
    box->addWidget(m_minus, 0, 2);
    box->addWidget(m_stock, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    connect(m_plus, &QToolButton::clicked, this, &SupplementaryAndSizesDialog::increaseQuantity);
    connect(m_minus, &QToolButton::clicked, this, &SupplementaryAndSizesDialog::decreaseQuantity);
    // A product sold by weight has no plus, minus or stock display.
    m_quantityBox->setVisible(!m_product->isWeightProduct());
    summaryRow->addWidget(m_quantityBox, 0, Qt::AlignTop);
    column->addWidget(m_summary);

    m_content = new QVBoxLayout;
    column->addLayout(m_content, 1);
    m_done->setObjectName(QStringLiteral("supplementaryDone"));
    m_done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; }")
                              .arg(AppColors::brand().name()));
    connect(m_done, &QPushButton::clicked, this, &SupplementaryAndSizesDialog::onDone);
    column->addWidget(m_done, 0, Qt::AlignHCenter);

    // Products' options and the active order can change while the dialog is open, so both
    // providers lead to onServicesChanged().
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, &SupplementaryAndSizesDialog::onServicesChanged);
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>(),
        &RestaurantOperationProvider::changed, this, &SupplementaryAndSizesDialog::onServicesChanged);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &SupplementaryAndSizesDialog::applySizes);

    // The order matters: the page must be set before retranslate() and applySizes(), since both
    // build the page buttons and mark the current one. buildPage() comes last and ends in
    // refresh(), which fills in price, quantity and stock.
    m_page = pages().first();
    retranslate();
    applySizes();
    buildPage();
}

SupplementaryAndSizesDialog::~SupplementaryAndSizesDialog() = default;

// The pages in the order of their buttons. The list is never empty, and its first entry is the
// page the dialog opens with: the weight for a weight product, otherwise sizes and options.
QList<SupplementaryAndSizesDialog::PageType> SupplementaryAndSizesDialog::pages() const
{
    QList<PageType> list;
    if (m_product->isWeightProduct()) {
        list << PageType::weight;
    }
    list << PageType::productSizesAndSupplementaryOptions << PageType::notes;
    return list;
}

// An edited line is priced within its own order, a new one within the order active at the moment
// of the call. The result can be null, so callers have to check it.
std::shared_ptr<RestaurantOrderController> SupplementaryAndSizesDialog::orderShown() const
{
    if (m_order) {
        return m_order;
    }
    return AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().activeOrder();
}

// No order and an order without a sales channel look the same to the callers: both give an empty
// value.
std::optional<qint64> SupplementaryAndSizesDialog::salesChannelId() const
{
    const auto order = orderShown();
    return order ? order->salesChannelId() : std::nullopt;
}

// Computed anew from the current choices on each call and not stored, so it cannot go stale. It
// may be empty, in which case refresh() hides the price.
std::optional<double> SupplementaryAndSizesDialog::currentPrice() const
{
    return supplementaryAndSizesPrice(
        *m_product, salesChannelId(), m_selectedSize, m_weightInGrams, m_selected, m_quantity);
}

// A product without an id is looked up as 0. The groups feed both the options page and the check
// in onDone(), so they are rebuilt on every provider change, whichever page is open.
void SupplementaryAndSizesDialog::rebuildGroups()
{
    const RestaurantProvider &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    m_groups = supplementaryOptionsByCategory(m_product->id.value_or(0), restaurant.supplementaryOptions());
}

// Only the options page shows the groups and so has to be rebuilt. The weight and notes pages are
// left in place, which keeps the input widget the user may be typing in.
void SupplementaryAndSizesDialog::onServicesChanged()
{
    rebuildGroups();
    if (m_page == PageType::productSizesAndSupplementaryOptions) {
        // A notification may arrive inside a row's click: rebuild after it.
        QMetaObject::invokeMethod(this, &SupplementaryAndSizesDialog::buildPage, Qt::QueuedConnection);
    } else {
        refresh();
    }
}

// The early return keeps a tap on the current page's button from rebuilding the page. m_page has
// to change first, as both build steps read it.
void SupplementaryAndSizesDialog::_changePage(PageType page)
{
    if (page == m_page) {
        return;
    }
    m_page = page;
    buildPageButtons();
    buildPage();
}

// Replaces the page widget with a new one for m_page. The old one is deleted at once, not later,
// so this must not run from inside a signal of that widget or its children; such callers queue the
// call.
void SupplementaryAndSizesDialog::buildPage()
{
    delete m_pageWidget;
    m_pageWidget = nullptr;
    switch (m_page) {
    case PageType::productSizesAndSupplementaryOptions:
        m_pageWidget = new SupplementaryAndSizesPanel(this, *m_product, salesChannelId(), m_groups);
        break;
    case PageType::weight:
        // The box starts from the stored grams, so a weight entered earlier is there again when
        // the user returns to this page.
        m_pageWidget = new WeightInputBox(
            m_weightInGrams, [this](std::optional<qint64> grams) { onChangeWeight(grams); });
        break;
    case PageType::notes: {
        AppTextInputField::Options options;
        options.name = QStringLiteral("notes");
        options.multiline = true;
        options.initialValue = m_notes;
        options.hintText = tx(Texts::ProductOptions::addNotes);
        options.width = 631;
        options.height = 206;
        options.borderColor = rowBorder;
        options.borderRadius = 8;
        options.onChanged = [this](const QString &text) { onChangeNotes(text); };
        m_pageWidget = new AppTextInputField(options);
        break;
    }
    }
    // The weight and notes widgets are created without a parent, and the panel with the dialog as
    // its parent; all end up under m_panel. setParent() hides a widget, hence the show() further
    // down.
    m_pageWidget->setParent(m_panel);
    // The sizes and options page fills the whole area, while the other two keep their own size,
    // centred at the top.
    m_content->addWidget(m_pageWidget, 1,
        m_page == PageType::productSizesAndSupplementaryOptions ? Qt::Alignment()
                                                                : Qt::AlignHCenter | Qt::AlignTop);
    // The product summary, with its price, makes way for the input on the weight page only.
    m_summary->setVisible(m_page != PageType::weight);
    m_pageWidget->show();
    // A new panel has no row marked yet, so the choices are applied to it here.
    refresh();
}

// Throws away all buttons and makes new ones, so language, design units and current page are
// picked up in one go. Needs m_page and the layout installed by the constructor.
void SupplementaryAndSizesDialog::buildPageButtons()
{
    QLayout *row = m_pageButtons->layout();
    // takeAt() only detaches an item: the widget and the item are deleted separately. For the
    // stretch at the end widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(12));
    for (const PageType page : pages()) {
        const AppImageIcon *icon = &AppImages::editProduct();
        const TextPair *label = &Texts::ProductOptions::updateProduct;
        QString name = QStringLiteral("sizesAndOptions");
        if (page == PageType::weight) {
            icon = &AppImages::scaleGray();
            label = &Texts::ProductOptions::weight;
            name = QStringLiteral("weight");
        } else if (page == PageType::notes) {
            icon = &AppIcons::editNotes();
            label = &Texts::ProductOptions::notes;
            name = QStringLiteral("notes");
        }
        const bool current = page == m_page;
        auto *button = new QToolButton(m_pageButtons);
        button->setObjectName(QStringLiteral("supplementaryPage_") + name);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setProperty("current", current);
        button->setText(tx(*label));
        button->setFont(AppTextStyle::createTextStyle(14));
        const QSize iconSize(DesignUnits::ri(36), DesignUnits::ri(36));
        button->setIconSize(iconSize);
        // The current page's icon is tinted white to stand out on the theme colour; the others
        // keep the picture's own colours.
        button->setIcon(
            QIcon(icon->pixmap(iconSize, current ? std::optional<QColor>(Qt::white) : std::nullopt)));
        button->setFixedSize(DesignUnits::wi(107), DesignUnits::hi(92));
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                .arg(current ? AppColors::brand().name() : pageButtonGrey.name(),
                    current ? QStringLiteral("white") : AppColors::grey().name())
                .arg(DesignUnits::ri(10)));
        connect(button, &QToolButton::clicked, this, [this, page] {
            // The tapped button is rebuilt: change the page once its click is over.
            QMetaObject::invokeMethod(
                this, [this, page] { _changePage(page); }, Qt::QueuedConnection);
        });
        row->addWidget(button);
    }
    // The cast holds because the constructor installs a QHBoxLayout here; QLayout itself has no
    // addStretch().
    static_cast<QHBoxLayout *>(row)->addStretch(1);
}

// Writes the dialog's state to the widgets and changes none of it. Each method that alters a
// choice ends here, so price, quantity, stock and rows stay in step.
void SupplementaryAndSizesDialog::refresh()
{
    const std::optional<double> price = currentPrice();
    m_price->setVisible(price.has_value());
    if (price) {
        m_price->setAmount(*price);
    }
    m_quantityLabel->setText(QString::number(m_quantity));
    const bool limited = stockLimitApplies(*m_product, m_selectedSize);
    const qint64 remaining
        = remainingStock(*m_product, m_selectedSize, m_quantity, m_quantityOfProductWhenUpdated);
    // Plus is blocked only where a stock limit applies and nothing remains: with a limit, 1
    // remaining leaves it enabled and 0 disables it. Without a limit the remaining figure is
    // ignored and the stock label hidden.
    m_plus->setEnabled(!limited || remaining >= 1);
    // The style sheet plays no part in the disabled look; the button is dimmed to 0.4 through its
    // opacity effect.
    static_cast<QGraphicsOpacityEffect *>(m_plus->graphicsEffect())
        ->setOpacity(m_plus->isEnabled() ? 1.0 : 0.4);
    m_stock->setVisible(limited);
    m_stock->setQuantity(remaining);
    // The cast gives null on the other pages, which have no rows to mark. The panel class has no
    // Q_OBJECT macro, so qobject_cast is not an option.
    if (auto *panel = dynamic_cast<SupplementaryAndSizesPanel *>(m_pageWidget)) {
        panel->refresh(m_selectedSize, m_selected);
    }
}

// Stores a copy of the size, which replaces the earlier one. The stock limit depends on the size,
// so refresh() may also enable or disable plus.
void SupplementaryAndSizesDialog::changeSelectedSize(const ProductSize &size)
{
    m_selectedSize = size;
    refresh();
}

// toggleSupplementaryOption() works on m_selected directly and returns a text if it refuses the
// tap. The row's mark has not moved by then, because a tap does not check it, so a refusal needs
// no refresh.
void SupplementaryAndSizesDialog::onSupplementaryItemClick(const std::shared_ptr<SupplementaryOption> &option)
{
    const std::optional<QString> refused = toggleSupplementaryOption(m_selected, option);
    if (refused) {
        AppFeedbackHandler::showFailAlert(*refused, true);
        return;
    }
    refresh();
}

// Has no upper limit of its own; the limit lies in refresh(), which disables the button once no
// stock remains.
void SupplementaryAndSizesDialog::increaseQuantity()
{
    ++m_quantity;
    refresh();
}

// The quantity stays at 1 or more: from 2 it goes to 1, and at 1 the tap has no effect. A line
// cannot be removed here.
void SupplementaryAndSizesDialog::decreaseQuantity()
{
    if (m_quantity > 1) {
        --m_quantity;
        refresh();
    }
}

// Each refusal shows its message and returns before close(), so the dialog stays open with the
// choices intact. The check of size, weight and groups comes first because it holds for both
// editing and adding.
void SupplementaryAndSizesDialog::onDone()
{
    const std::optional<QString> refused
        = supplementaryAndSizesDoneError(*m_product, m_selectedSize, m_weightInGrams, m_groups, m_selected);
    if (refused) {
        AppFeedbackHandler::showFailAlert(*refused, true);
        return;
    }
    // Collected once for both branches; only one of them runs, so each may move the list into its
    // task.
    QList<SupplementaryOptionChoice> chosen = chosenSupplementaryOptions(m_selected);
    if (m_editing) {
        TaskScope::of(this).start(onUpdateProductSupplementaryOptionsAndSize(m_notes, m_order, m_selectedSize,
                                      m_quantity, m_item, std::move(chosen), m_weightInGrams),
            QStringLiteral("updating a line's options"));
    } else {
        // Only a new line depends on a valid local time; changing an existing one goes ahead
        // without this check. The time is read on Done, not when the dialog opens.
        if (!AppNavigationHandler::getBuildContext().read<TimeProvider>().isLocalTimeValid()) {
            AppFeedbackHandler::showFailAlert(
                QString::fromUtf8(Texts::ProductOptions::localTimeIsInvalid), true);
            return;
        }
        TaskScope::of(this).start(addProductToActiveOrder(m_product, m_notes, m_selectedSize, m_quantity,
                                      std::move(chosen), m_weightInGrams),
            QStringLiteral("adding a product with its options"));
    }
    close();
}

// Pops only if this dialog is the current page. A second call, or one made while another page lies
// on top, would otherwise remove the wrong page.
void SupplementaryAndSizesDialog::close()
{
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

// The outline of the white area, used both for painting and for deciding whether a tap is outside,
// so the two cannot drift apart. It consists of the panel without its strip and, if a height was
// given, the pointer within that strip.
QPainterPath SupplementaryAndSizesDialog::dialogShape() const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF panel(m_panel->geometry());
    const double strip = DesignUnits::w(pointerStrip);
    QPainterPath path;
    // The strip lies on the end side: right for left-to-right, left for right-to-left. A panel
    // from 0 to 690 thus gives a body from 0 to 675, or from 15 to 690.
    path.addRect(rtl ? panel.adjusted(strip, 0, 0, 0) : panel.adjusted(0, 0, -strip, 0));
    if (m_dy) {
        // The given height is global and has to be mapped, as the path is in the dialog's own
        // coordinates.
        const double top = mapFromGlobal(QPoint(0, int(*m_dy))).y();
        const double height = DesignUnits::h(pointerHeight);
        const double edge = rtl ? panel.left() + strip : panel.right() - strip;
        const double tip = rtl ? panel.left() : panel.right();
        const double curve = DesignUnits::r(3);
        const double towards = rtl ? curve : -curve;
        QPainterPath pointer;
        // Left to right, with top at 200 and a scale of 1, the pointer runs from (675, 200) to
        // (687, 212), curves around (690, 215) to (687, 218) and returns to (675, 230). The sign
        // of towards turns the rounding the other way for right-to-left.
        pointer.moveTo(edge, top);
        pointer.lineTo(tip + towards, top + height / 2 - curve);
        pointer.quadTo(tip, top + height / 2, tip + towards, top + height / 2 + curve);
        pointer.lineTo(edge, top + height);
        pointer.closeSubpath();
        // United into one outline, so the shared edge leaves no seam when the path is filled with
        // antialiasing.
        path = path.united(pointer);
    }
    return path;
}

// Presses that the panel's children leave unhandled also arrive here, so the position has to be
// tested. A tap in the strip beside the pointer counts as outside and closes the dialog. Accepting
// the event keeps it from travelling on to the parent widget.
void SupplementaryAndSizesDialog::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!dialogShape().contains(event->position())) {
        close();
    }
}

// Only the outline is filled; the rest of the dialog is left unpainted, so what lies behind it
// stays visible.
void SupplementaryAndSizesDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dialogShape(), Qt::white);
}

// Covers the texts that outlive a page. Those inside the page are set when it is built, so
// changeEvent() has to rebuild it as well.
void SupplementaryAndSizesDialog::retranslate()
{
    m_title->setText(tx(Texts::ProductOptions::title));
    m_done->setText(tx(Texts::ProductOptions::done));
    m_name->setText(nameOrBlank(arabicShown() ? m_product->ar_name : m_product->en_name));
    buildPageButtons();
}

// Sets the sizes of the frame around the page and ends by remaking the page buttons, whose sizes
// are fixed when they are built. It needs the panel's layout to exist, so the constructor calls it
// after the layout is complete.
void SupplementaryAndSizesDialog::applySizes()
{
    setFixedSize(DesignUnits::wi(1133), DesignUnits::hi(776));
    m_panel->setFixedWidth(DesignUnits::wi(panelWidth));
    const int strip = DesignUnits::wi(pointerStrip);
    const int side = DesignUnits::wi(20);
    // The margin on the pointer's side is wider by the strip: at a scale of 1 that is 20 on one
    // side and 35 on the other, swapped for right-to-left.
    if (layoutDirection() == Qt::RightToLeft) {
        m_panel->layout()->setContentsMargins(side + strip, DesignUnits::hi(16), side, DesignUnits::hi(20));
    } else {
        m_panel->layout()->setContentsMargins(side, DesignUnits::hi(16), side + strip, DesignUnits::hi(20));
    }
    static_cast<QVBoxLayout *>(m_panel->layout())->setSpacing(DesignUnits::hi(12));
    QFont title = AppTextStyle::createTextStyle(22);
    title.setBold(true);
    m_title->setFont(title);
    m_done->setFont(AppTextStyle::createTextStyle(18));
    m_done->setFixedSize(DesignUnits::wi(572), DesignUnits::hi(54));
    for (QToolButton *button : {m_plus, m_minus}) {
        button->setFixedSize(DesignUnits::ri(40), DesignUnits::ri(40));
        button->setFont(AppTextStyle::createTextStyle(20));
    }
    m_quantityLabel->setFont(AppTextStyle::createTextStyle(20));
    m_quantityLabel->setMinimumWidth(DesignUnits::wi(50));
    buildPageButtons();
    update();
}

// A new direction moves the strip to the other side, so the margins are computed again and the
// outline repainted. The base class receives every event, handled here or not.
void SupplementaryAndSizesDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The weight box follows the language itself and keeps its digits.
        if (m_page != PageType::weight) {
            buildPage();
        }
    } else if (event->type() == QEvent::LayoutDirectionChange) {
        applySizes();
    }
    QWidget::changeEvent(event);
}
