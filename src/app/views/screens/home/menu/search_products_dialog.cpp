/*
 * Searches the products for a typed text and shows the hits as tiles grouped by category. The text
 * lives in m_controller; a change to it or to the restaurant provider runs redraw, which searches
 * from scratch and replaces the whole content of the scroll area. Each hit is a ProductFiltered,
 * which on a tap closes the dialog and hands its product to onProductFromMenu. Fonts and dialog
 * size are kept apart in applySizes, and retranslate sets the back button's text before it
 * redraws.
 */
#include "views/screens/home/menu/search_products_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/category.h"
#include "data/models/product.h"
#include "data/providers/app_settings/app_settings_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/ordering_texts.h"
#include "logic/task_scope.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/menu_product_item.h"
#include "views/screens/home/menu/search_products_logic.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr double tileSide = 180;

// Asked again on each redraw, so names follow a language switch without a stored flag.
bool arabicShown()
{
    return AppNavigationHandler::getBuildContext().read<AppSettingsProvider>().isCurrentLocalArabic();
}

// One name line: the first occurrence of the search text on amber.
QString nameLine(const QString &name, const QString &text, int points)
{
    // The case has to match: "tea" is not marked in "Tea", and such a name is shown without a
    // highlight.
    const int at = name.indexOf(text, 0, Qt::CaseSensitive);
    const QString style = QStringLiteral("font-size: %1px; font-weight: 500;").arg(points);
    if (at < 0) {
        return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, name.toHtmlEscaped());
    }
    // The name is cut first and each piece escaped afterwards, because escaping moves positions:
    // in "Fish & Chips" the word "Chips" starts at 7, but at 11 once the ampersand is escaped. All
    // pieces go into one arg call, so a percent sign followed by a digit in a name is not taken
    // for a placeholder.
    return QStringLiteral(
        "<span style=\"%1\">%2<span style=\"background-color: #FFE5B3;\">%3</span>%4</span>")
        .arg(style, name.left(at).toHtmlEscaped(), name.mid(at, text.size()).toHtmlEscaped(),
            name.mid(at + text.size()).toHtmlEscaped());
}

// A result: the menu's tile with the two name lines; a tap closes the
// dialog, then the product goes to the menu's tap routine.
class ProductFiltered : public QAbstractButton
{
public:
    ProductFiltered(const std::shared_ptr<Product> &product, std::optional<qint64> salesChannelId,
        const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("searchResult_%1").arg(product->id.value_or(0)));
        setFixedSize(DesignUnits::wi(tileSide), DesignUnits::wi(tileSide));
        auto *title = new QWidget;
        auto *lines = new QVBoxLayout(title);
        lines->setContentsMargins(DesignUnits::wi(6), 0, DesignUnits::wi(6), 0);
        lines->setSpacing(0);
        const bool arabic = arabicShown();
        // The name in the current language goes on the large first line, the other one below it in
        // small type.
        const std::optional<QString> &first = arabic ? product->ar_name : product->en_name;
        const std::optional<QString> &second = arabic ? product->en_name : product->ar_name;
        int index = 0;
        // A missing or empty name gives no line, and index counts just the lines made. With the
        // first name empty, the second becomes searchResultName0 and still has size 12.
        for (const auto &[name, points] : {std::pair {first, 18}, std::pair {second, 12}}) {
            if (!name || name->isEmpty()) {
                continue;
            }
            auto *line = new QLabel(title);
            line->setObjectName(QStringLiteral("searchResultName%1").arg(index++));
            line->setTextFormat(Qt::RichText);
            line->setText(nameLine(*name, text, int(DesignUnits::sp(points))));
            lines->addWidget(line);
        }
        auto *tile = new MenuProductItem(product, salesChannelId, title, this);
        // The tile covers the whole button, so it and its children have to let the mouse through;
        // otherwise taps would not reach the button and clicked would not fire.
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The tile is in no layout and is placed by hand. rect() already has its final size,
        // because setFixedSize ran above.
        tile->setGeometry(rect());
        title->show();
        // The dialog is popped before the product's routine starts. The other way round, popPage
        // could close a page which that routine had just opened.
        connect(this, &QAbstractButton::clicked, this, [this, product] {
            AppNavigationHandler::closeKeyboard();
            AppNavigationHandler::popPage();
            TaskScope::of(this).start(
                onProductFromMenu(product), QStringLiteral("a product from the search"));
        });
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required. It draws
    // nothing, as the tile on top shows the product.
    void paintEvent(QPaintEvent *) override { }
};
} // namespace

SearchProductsDialog::SearchProductsDialog(QWidget *parent)
    : QWidget(parent)
    , m_controller(new TextEditingController(QString(), this))
    , m_heading(new QLabel(this))
    , m_count(new QLabel(this))
    , m_headingRow(new QWidget(this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("searchProductsDialog"));
    m_heading->setObjectName(QStringLiteral("searchHeading"));
    m_count->setObjectName(QStringLiteral("searchCount"));
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *back = new QPushButton(this);
    back->setObjectName(QStringLiteral("searchReturn"));
    m_return = back;
    // Pops only while the dialog is on top, so a late tap does not close another page.
    connect(back, &QPushButton::clicked, this, [this] {
        if (AppNavigationHandler::isCurrentPage(this)) {
            AppNavigationHandler::popPage();
        }
    });
    top->addWidget(back);
    auto *clear = new QPushButton;
    clear->setObjectName(QStringLiteral("searchClear"));
    clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_clear = clear;
    // The overlay holds the search icon at one end and the clear button at the other, with a
    // stretch between them, and is handed to the field through its options.
    auto *overlay = new QWidget;
    auto *overlayRow = new QHBoxLayout(overlay);
    overlayRow->setContentsMargins(DesignUnits::wi(8), 0, DesignUnits::wi(8), 0);
    auto *icon = new QLabel(overlay);
    icon->setPixmap(AppIcons::searchIcon().pixmap(QSize(DesignUnits::ri(20), DesignUnits::ri(20))));
    overlayRow->addWidget(icon);
    overlayRow->addStretch();
    clear->setParent(overlay);
    clear->setIcon(QIcon(AppIcons::delete_().pixmap(
        QSize(DesignUnits::ri(20), DesignUnits::ri(20)), QColor(0xE5, 0x39, 0x35))));
    overlayRow->addWidget(clear);
    AppTextInputField::Options options;
    options.name = QStringLiteral("search");
    options.controller = m_controller;
    options.hintText = tx(Texts::Ordering::searchForProduct);
    options.autofocus = true;
    options.unfocusOnTapOutside = true;
    options.overlay = overlay;
    options.borderRadius = 8;
    options.borderColor = QColor(0xD9, 0xD9, 0xD9);
    m_field = new AppTextInputField(options, this);
    top->addWidget(m_field, 1);
    column->addLayout(top);
    auto *headingRow = new QHBoxLayout(m_headingRow);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(m_heading, 1);
    headingRow->addWidget(m_count);
    column->addWidget(m_headingRow);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);
    // The button acts on the controller and not on the field or the results; the dialog follows
    // the text through the changed signal connected next.
    connect(clear, &QPushButton::clicked, m_controller, &TextEditingController::clear);
    connect(m_controller, &TextEditingController::changed, this, &SearchProductsDialog::redraw);
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, &SearchProductsDialog::redraw);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &SearchProductsDialog::applySizes);
    // The order matters: retranslate ends in redraw, which divides the dialog's width into
    // columns, and that width is fixed by applySizes.
    applySizes();
    retranslate();
}

SearchProductsDialog::~SearchProductsDialog() = default;

void SearchProductsDialog::redraw()
{
    const QString text = m_controller->text();
    m_clear->setVisible(!text.isEmpty());
    const auto &restaurant = AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
    const ProductSearchResult result = searchProducts(restaurant.categories(), restaurant.products(), text);
    // With an empty text there is nothing to announce, so the heading and the count are hidden
    // together.
    m_headingRow->setVisible(!text.isEmpty());
    m_heading->setText(AppLocalizations::of().format(Texts::Ordering::searchResultsFor, text));
    m_count->setText(
        AppLocalizations::of().format(Texts::Ordering::resultsAvailable, QString::number(result.count)));
    const auto active
        = AppNavigationHandler::getBuildContext().read<RestaurantOperationProvider>().activeOrder();
    // The tiles get the sales channel of the active order, or none when no order is active.
    const std::optional<qint64> channel = active ? active->salesChannelId() : std::nullopt;
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("searchResults"));
    auto *groups = new QVBoxLayout(list);
    groups->setSpacing(DesignUnits::hi(30));
    const bool arabic = arabicShown();
    // Each column takes a tile of 180 and a gap of 16. At one pixel per unit the width of 906 less
    // 60 leaves 846, and 846 / 196 gives 4. The lower bound of 1 keeps the division and the
    // remainder below from meeting a zero.
    const int perRow
        = std::max(1, (width() - DesignUnits::wi(60)) / (DesignUnits::wi(tileSide) + DesignUnits::wi(16)));
    for (const ProductSearchGroup &group : result.groups) {
        auto *header = new QHBoxLayout;
        auto *name = new QLabel(list);
        name->setObjectName(QStringLiteral("searchGroup_%1").arg(group.category->id.value_or(0)));
        // Inside the loop this name hides the search text declared above, which is why the tiles
        // below read the text from the controller again.
        const std::optional<QString> &text = arabic ? group.category->ar_name : group.category->en_name;
        name->setText(text.value_or(QStringLiteral(" ")));
        QFont font = AppTextStyle::createTextStyle(20);
        font.setBold(true);
        name->setFont(font);
        header->addWidget(name);
        auto *rule = new QWidget(list);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #D9D9D9;"));
        header->addWidget(rule, 1);
        groups->addLayout(header);
        auto *tiles = new QGridLayout;
        tiles->setSpacing(DesignUnits::wi(16));
        for (int i = 0; i < group.products.size(); ++i) {
            // Fills the grid row by row: with four columns, index 5 goes to row 1, column 1.
            tiles->addWidget(new ProductFiltered(group.products.at(i), channel, m_controller->text(), list),
                i / perRow, i % perRow, Qt::AlignLeft);
        }
        // The column after the last tile takes all the spare width, so tiles keep their spacing
        // and a short row stays at the start instead of spreading out.
        tiles->setColumnStretch(perRow, 1);
        groups->addLayout(tiles);
    }
    groups->addStretch();
    // takeWidget gives up ownership of the old list, so it is deleted here together with its
    // tiles. On the first run it returns null, and deleting null does nothing.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(list);
    // Without hits the area is hidden, but the new, empty list has replaced the old one all the
    // same, so no earlier tiles are kept.
    m_scroll->setVisible(result.count > 0);
}

void SearchProductsDialog::retranslate()
{
    m_return->setText(tx(Texts::Ordering::back));
    // The heading, the count and the names in the results depend on the language too, and they are
    // made anew in redraw.
    redraw();
}

void SearchProductsDialog::applySizes()
{
    QFont heading = AppTextStyle::createTextStyle(20);
    heading.setBold(true);
    m_heading->setFont(heading);
    m_count->setFont(AppTextStyle::createTextStyle(18));
    m_return->setFont(AppTextStyle::createTextStyle(16));
    // The dialog covers 80 percent of 1133 by 85 percent of 776 design units. At one pixel per
    // unit the width comes to 906.4 and is cut to 906.
    setFixedSize(int(DesignUnits::w(1133) * 0.8), DesignUnits::hi(776 * 0.85));
}

void SearchProductsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // redraw alone would leave the back button in the old language.
        retranslate();
    }
    QWidget::changeEvent(event);
}

void SearchProductsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Only the rounded shape is filled; the corners outside it are left unpainted.
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    painter.fillPath(path, Qt::white);
}
