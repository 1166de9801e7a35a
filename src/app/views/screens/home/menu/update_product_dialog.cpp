/*
 * Shows one product's details and lets the user change its price, VAT included. The constructor
 * builds the header and the price form once and collects closures that fill in the texts;
 * retranslate runs them again when the language or the restaurant data changes. A product with
 * sizes keeps one editable price per size, while any other has a single field, which for a weight
 * product can switch between grams and kilograms through the shared wightInputMood notifier.
 * Applying validates the form, brings the price back to the catalogue unit and hands it to
 * onUpdateProductPrice in a task that may outlive the dialog.
 */
#include "views/screens/home/menu/update_product_dialog.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/app_validators.h"
#include "common_functionality_framework/form_fields/app_form.h"
#include "common_functionality_framework/form_fields/app_text_input_field.h"
#include "common_functionality_framework/form_fields/text_editing_controller.h"
#include "data/models/product_type.h"
#include "data/models/restaurant_settings.h"
#include "data/models/tobacco_price_mode.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "image_viewer/media_viewer.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/menu_texts.h"
#include "logic/money_format.h"
#include "logic/named_periods.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_gradients.h"
#include "views/constants/app_icons.h"
#include "views/constants/app_images.h"
#include "views/constants/app_text_style.h"
#include "views/constants/app_theme.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/home_menu_logic.h"
#include "views/screens/home/menu/wight_input_mood.h"
#include "views/widgets/app_network_image_box.h"
#include "views/widgets/close_page_button.h"
#include "views/widgets/riyal_money_label_with_amount.h"
#include "views/widgets/riyal_money_label_with_label.h"
#include "views/widgets/stock_label.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace {
// These are design measures and reach the screen only after scaling by DesignUnits. The share
// below is the exception: a fraction that limits the dialog's height.
constexpr double dialogWidth = 600;
constexpr double dialogMinimumHeight = 311;
constexpr double maximumHeightShare = 0.95;
constexpr double fieldWidth = 120;
constexpr double fieldHeight = 38;
constexpr double toggleWidth = 250;
constexpr double toggleHeight = 60;
constexpr double imageSide = 62;
constexpr QRgb toggleTrack = 0xFFEDEDED;
constexpr QRgb toggleThumb = 0xFFFFC727;

QFont styled(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font = AppTextStyle::createTextStyle(size);
    font.setWeight(weight);
    return font;
}

QLabel *label(const QString &name, double size, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *created = new QLabel(parent);
    created->setObjectName(name);
    created->setFont(styled(size, weight));
    return created;
}

QWidget *rule(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #D0D0D0;"));
    return line;
}

// A price field: digits with at most one point, and at least one digit.
std::optional<QString> priceValidator(const QString &text)
{
    // Emptiness is tested first so that an empty field gets its own message and not the one about
    // numbers.
    if (auto error = AppValidators::validateNotEmpty(text)) {
        return error;
    }
    if (auto error = AppValidators::validateOnlyNumbers(text, true)) {
        return error;
    }
    // A point alone reads as no number at all: refused like any other
    // non-number rather than sent as no price.
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigit) {
        // Hands the validator a lone point, this time without the true used above, so that the
        // message is the validator's own and is not written a second time here.
        return AppValidators::validateOnlyNumbers(QStringLiteral("."));
    }
    return std::nullopt;
}

std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Can be null, so each caller tests the pointer before using it.
RestaurantProvider *restaurant()
{
    return MainApiController::findService<RestaurantProvider>();
}

// The unit switch: a grey track with "Gram" on its start half and
// "Kilogram" on its end half, and a yellow thumb that slides to the current
// unit in 100 ms.
class WeightToggleButton : public QAbstractButton
{
public:
    explicit WeightToggleButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("weightToggle"));
        setCursor(Qt::PointingHandCursor);
        // Starts on the current unit without sliding, so the unit has to be set before the button
        // is built.
        m_position = target();
        m_slide.setEasingCurve(QEasingCurve::InOutCubic);
        QObject::connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_position = value.toDouble();
            update();
        });
        QObject::connect(&wightInputMood(), &WightInputMoodNotifier::changed, this, [this] {
            // The running slide is stopped and the new one starts from where the thumb stands now.
            // A switch back halfway, at 0.5, returns from 0.5 and does not jump to the end first.
            m_slide.stop();
            m_slide.setDuration(int(NamedPeriods::get(QStringLiteral("weightToggleSlide"), 100ms).count()));
            m_slide.setStartValue(m_position);
            m_slide.setEndValue(target());
            // With a period of zero there is nothing to animate, so the thumb is put straight on
            // its target and repainted.
            if (m_slide.duration() <= 0) {
                m_position = target();
                update();
            } else {
                m_slide.start();
            }
        });
    }

    // 0 at the start half, 1 at the end half.
    double position() const { return m_position; }

    QSize sizeHint() const override
    {
        return QSize(DesignUnits::wi(toggleWidth), DesignUnits::hi(toggleHeight));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        const double radius = DesignUnits::r(12);
        QPainterPath path;
        path.addRoundedRect(track, radius, radius);
        painter.fillPath(path, QColor::fromRgba(toggleTrack));
        // The halves and the thumb are mirrored by hand, because QPainter coordinates do not
        // follow the layout direction.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double half = track.width() / 2;
        const QRectF startHalf(rtl ? half : 0, 0, half, track.height());
        const QRectF endHalf(rtl ? 0 : half, 0, half, track.height());
        const QFont font = styled(16, QFont::Medium);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(0xFF878787));
        painter.drawText(startHalf, Qt::AlignCenter, tx(Texts::Menu::gram));
        painter.drawText(endHalf, Qt::AlignCenter, tx(Texts::Menu::kilogram));
        // The position counts from the start half, so right-to-left turns it round. On a track 250
        // wide, half is 125 and position 0.25 gives x = 31.25 from left to right and 93.75 from
        // right to left.
        const double x = rtl ? (1 - m_position) * half : m_position * half;
        // Inset by 3 pixels on each side so that the track shows as a rim; the corner radius
        // shrinks by the same 3 to stay parallel to the track's.
        const QRectF thumb = QRectF(x, 0, half, track.height()).adjusted(3, 3, -3, -3);
        QPainterPath thumbPath;
        thumbPath.addRoundedRect(thumb, radius - 3, radius - 3);
        painter.fillPath(thumbPath, QColor::fromRgba(toggleThumb));
        painter.setPen(Qt::black);
        // Taken from the unit and not from the position: the word on the thumb changes at once
        // while the thumb is still sliding.
        const bool kilogram = wightInputMood().value() == WightInputMood::kilogram;
        // The thumb covers the grey word beneath it, so the unit is drawn again on top in black.
        painter.drawText(thumb, Qt::AlignCenter, tx(kilogram ? Texts::Menu::kilogram : Texts::Menu::gram));
    }

private:
    static double target() { return wightInputMood().value() == WightInputMood::kilogram ? 1 : 0; }

    QVariantAnimation m_slide;
    double m_position = 0;
};

// The product picture of the header; a tap opens it full screen.
class ProductImageButton : public QAbstractButton
{
public:
    ProductImageButton(const QString &url, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("updateProductImage"));
        setFixedSize(DesignUnits::ri(imageSide), DesignUnits::ri(imageSide));
        AppNetworkImageBox::Options options;
        options.width = DesignUnits::r(imageSide);
        options.height = DesignUnits::r(imageSide);
        options.fit = Qt::KeepAspectRatioByExpanding;
        // Supplies the app's logo as the picture to show when the product image cannot be loaded.
        options.errorBuilder = [] {
            auto *logo = new LogoView;
            return logo;
        };
        // An empty address is passed on as no address at all, so the box is not given an empty
        // string to load.
        auto *box = new AppNetworkImageBox(
            url.isEmpty() ? std::nullopt : std::optional<QString>(url), options, this);
        // The box covers the whole button; without this it would take the clicks and the button
        // would never report one.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setGeometry(rect());
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so a body is required. It is empty because
    // the child box draws the picture.
    void paintEvent(QPaintEvent *) override { }

private:
    class LogoView : public QWidget
    {
    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            AppImages::logo().paint(painter, QRectF(rect()));
        }
    };
};
} // namespace

UpdateProductDialog::UpdateProductDialog(Product product, QWidget *parent)
    : QWidget(parent)
    , m_product(std::move(product))
{
    setObjectName(QStringLiteral("updateProductDialog"));
    // Must run before the loop below, which already needs the tax rate to work out the prices with
    // VAT.
    readTaxPercentage();
    if (m_product.hasSizes()) {
        for (const ProductSize &size : *m_product.product_size) {
            // A size without a discounted price starts at 0. A price of 10 at a rate of 15 is kept
            // as 10 + 10 * 15 / 100 = 11.5, the amount the user sees and edits.
            const double d = size.discounted_price.value_or(0);
            m_productSizesPrice.append({size, d + d * m_taxPercentage / 100});
        }
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title with the close button at its top end.
    auto *titleRow = new QWidget(this);
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    m_title = label(QStringLiteral("updateProductTitle"), 20, titleRow, QFont::Bold);
    m_title->setAlignment(Qt::AlignCenter);
    auto *close = new ClosePageButton([this] { onClose(); }, titleRow);
    close->setObjectName(QStringLiteral("updateProductClose"));
    // An empty space as wide as the close button on the opposite side keeps the title centred in
    // the whole row, not just in what the button leaves over.
    titleLayout->addSpacing(close->sizeHint().width());
    titleLayout->addWidget(m_title, 1);
    titleLayout->addWidget(close, 0, Qt::AlignTop);
    column->addWidget(titleRow);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("updateProductScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, which the word-wrapped labels need, as there is
    // no horizontal scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the content widget inside the viewport. Without it the default
    // background could hide the gradient that paintEvent draws behind everything.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(10), DesignUnits::wi(20), DesignUnits::hi(20));
    body->setSpacing(DesignUnits::hi(12));
    body->addWidget(buildHeader());
    body->addWidget(rule(content));
    m_vatHeading = label(QStringLiteral("updateProductVatHeading"), 16, content, QFont::Medium);
    m_vatHeading->setWordWrap(true);
    body->addWidget(m_vatHeading);

    // The fields are validated on their own only after the first submit, so no error appears while
    // the user types the first time.
    m_form = new AppForm(AppFormAutoValidateMode::afterSubmit, content);
    m_form->setObjectName(QStringLiteral("updateProductForm"));
    // The price fields sit inside the form, so that submit and fieldsValues in onApply can reach
    // them by name.
    m_form->setChild(buildPricing());
    body->addWidget(m_form);

    m_tobaccoRow = new QWidget(content);
    m_tobaccoRow->setObjectName(QStringLiteral("updateProductTobaccoRow"));
    auto *tobaccoLayout = new QHBoxLayout(m_tobaccoRow);
    tobaccoLayout->setContentsMargins(0, 0, 0, 0);
    m_tobaccoLine = label(QStringLiteral("updateProductTobacco"), 14, m_tobaccoRow);
    RiyalMoneyLabelWithAmount::Options amount;
    // Only a starting amount: retranslate puts in the amount from the settings whenever it shows
    // this row.
    amount.amount = 25;
    amount.textStyle = styled(14, QFont::Bold);
    amount.shortForm = true;
    m_tobaccoAmount = new RiyalMoneyLabelWithAmount(amount, m_tobaccoRow);
    m_tobaccoAmount->setObjectName(QStringLiteral("updateProductTobaccoAmount"));
    m_tobaccoNote = label(QStringLiteral("updateProductTobaccoNote"), 14, m_tobaccoRow);
    tobaccoLayout->addWidget(m_tobaccoLine);
    tobaccoLayout->addWidget(m_tobaccoAmount);
    tobaccoLayout->addWidget(m_tobaccoNote);
    tobaccoLayout->addStretch();
    body->addWidget(m_tobaccoRow);

    m_apply = new QPushButton(content);
    m_apply->setObjectName(QStringLiteral("updateProductApply"));
    AppTheme::applyDefaultButton(m_apply);
    m_apply->setFixedSize(DesignUnits::wi(174), DesignUnits::hi(58));
    connect(m_apply, &QPushButton::clicked, this, &UpdateProductDialog::onApply);
    body->addWidget(m_apply, 0, Qt::AlignHCenter);
    body->addStretch();
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    // Without the provider the dialog still works with the default rate, but it gets no updates.
    if (auto *service = restaurant()) {
        connect(service, &RestaurantProvider::changed, this, [this] {
            // The rate is read before the texts are redrawn, because the heading prints
            // m_taxPercentage.
            readTaxPercentage();
            retranslate();
        });
    }
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &UpdateProductDialog::applySizes);
    // The texts come before the size: applySizes measures the content's size hint, which depends
    // on the filled labels and on whether the tobacco row is visible.
    retranslate();
    applySizes();
}

UpdateProductDialog::~UpdateProductDialog() = default;

// Asks the settings for the rate at each call and does not use the stored m_taxPercentage. Without
// settings it counts 15 percent: 20 becomes 20 + 20 * 15 / 100 = 23.
double UpdateProductDialog::_addVATToPrice(double x)
{
    double vat = 15;
    if (auto *service = restaurant(); service && service->restaurantSettings()) {
        vat = service->restaurantSettings()->vat_rate;
    }
    return x + x * vat / 100;
}

// Stores the rate for the heading and for the starting prices of the sizes. The same 15 percent
// stands in while there are no settings.
void UpdateProductDialog::readTaxPercentage()
{
    auto *service = restaurant();
    m_taxPercentage = service && service->restaurantSettings() ? service->restaurantSettings()->vat_rate : 15;
}

// Decides whether the factor of 1000 between grams and kilograms applies at all. Sizes win over
// the product type: a weight product with sizes has plain prices per size and no unit switch.
bool UpdateProductDialog::isWeightPricing() const
{
    return !m_product.hasSizes() && m_product.productType() == ProductType::weightBased;
}

// Creates the labels once and leaves the texts that depend on the language to closures in
// m_retranslators. The constructor's call to retranslate fills them the first time.
QWidget *UpdateProductDialog::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("updateProductHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(12));

    auto *image = new ProductImageButton(m_product.image, header);
    connect(image, &QAbstractButton::clicked, this, [this] {
        // A product without a picture shows the logo only, so there is nothing to open full
        // screen.
        if (m_product.image.isEmpty()) {
            return;
        }
        auto *topBar = new QWidget;
        topBar->setObjectName(QStringLiteral("imageViewerTopBar"));
        topBar->setFixedHeight(DesignUnits::hi(60));
        auto *bar = new QHBoxLayout(topBar);
        auto *close = new QPushButton(topBar);
        close->setObjectName(QStringLiteral("imageViewerClose"));
        close->setFlat(true);
        close->setIcon(
            QIcon(AppIcons::close().pixmap(QSize(DesignUnits::ri(28), DesignUnits::ri(28)), Qt::white)));
        close->setIconSize(QSize(DesignUnits::ri(28), DesignUnits::ri(28)));
        close->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        // The button itself is the context object, so the connection goes when the viewer's top
        // bar is destroyed.
        connect(close, &QPushButton::clicked, close, [] { AppNavigationHandler::popPage(); });
        bar->addWidget(close);
        bar->addStretch();
        // The last argument tells the pictures of different products apart, such as
        // product_image_12 for id 12; a product without an id uses 0.
        MediaViewer::openImage(AppNavigationHandler::getBuildContext(), m_product.image, topBar,
            QStringLiteral("product_image_%1").arg(m_product.id.value_or(0)));
    });
    row->addWidget(image, 0, Qt::AlignTop);

    auto *names = new QVBoxLayout;
    auto *name = label(QStringLiteral("updateProductName"), 16, header);
    auto *otherName = label(QStringLiteral("updateProductOtherName"), 12, header);
    auto *description = label(QStringLiteral("updateProductDescription"), 12, header);
    description->setWordWrap(true);
    names->addWidget(name);
    names->addWidget(otherName);
    names->addWidget(description);
    names->addStretch();
    row->addLayout(names, 1);
    // The raw label pointers are good as long as the dialog is, since the labels are its
    // descendants and the list is its member.
    m_retranslators.append([this, name, otherName, description] {
        const bool english = AppLocalizations::of().isEnglish();
        const QString ar = m_product.ar_name.value_or(QString());
        const QString en = m_product.en_name.value_or(QString());
        // The name in the current language comes first and the other one goes below. Both are cut
        // with an ellipsis at 250 design units, so a long name cannot widen the dialog.
        name->setText(
            QFontMetricsF(name->font()).elidedText(english ? en : ar, Qt::ElideRight, DesignUnits::w(250)));
        otherName->setText(QFontMetricsF(otherName->font())
                               .elidedText(english ? ar : en, Qt::ElideRight, DesignUnits::w(250)));
        const QString text = m_product.description.value_or(QString());
        description->setText(text);
        // An empty description is hidden so that it takes no room in the column.
        description->setVisible(!text.isEmpty());
    });

    auto *facts = new QWidget(header);
    facts->setFixedWidth(DesignUnits::wi(140));
    auto *factList = new QVBoxLayout(facts);
    factList->setContentsMargins(0, 0, 0, 0);
    auto *type = label(QStringLiteral("updateProductType"), 13, facts);
    factList->addWidget(type);
    // Stays null for a product without sizes; the closure below tests it before setting a text.
    QLabel *sizes = nullptr;
    if (m_product.hasSizes()) {
        factList->addWidget(rule(facts));
        sizes = label(QStringLiteral("updateProductHasSizes"), 13, facts);
        factList->addWidget(sizes);
    }
    if (m_product.bar_code && !m_product.bar_code->isEmpty()) {
        factList->addWidget(rule(facts));
        auto *barcode = label(QStringLiteral("updateProductBarcode"), 13, facts);
        // Set once and left out of the retranslators, because a barcode reads the same in both
        // languages.
        barcode->setText(*m_product.bar_code);
        factList->addWidget(barcode);
    }
    QLabel *available = nullptr;
    // A product with sizes shows its stock beside each size in the pricing part, so the header
    // leaves the total out.
    if (m_product.isQuantityProduct() && !m_product.hasSizes()) {
        available = label(QStringLiteral("updateProductAvailable"), 13, facts);
        factList->addWidget(available);
        auto *stock = new StockLabel(m_product.quantity(), facts);
        stock->setObjectName(QStringLiteral("updateProductStock"));
        factList->addWidget(stock);
    }
    factList->addStretch();
    row->addWidget(facts);
    // Only the fixed words are set again here. The stock number was given to its label at building
    // time and does not change with the language.
    m_retranslators.append([this, type, sizes, available] {
        switch (m_product.productType()) {
        case ProductType::inventoryBased: type->setText(tx(Texts::Menu::inventoryProduct)); break;
        case ProductType::weightBased: type->setText(tx(Texts::Menu::weightProduct)); break;
        case ProductType::manufactured: type->setText(tx(Texts::Menu::manufacturedProduct)); break;
        }
        if (sizes) {
            sizes->setText(tx(Texts::Menu::hasSizes));
        }
        if (available) {
            available->setText(tx(Texts::Menu::availableQuantity));
        }
    });
    return header;
}

// Serves both kinds of pricing. With a controller the text belongs to the controller and
// initialText is ignored; without one the field starts with initialText and reports edits through
// onChanged. The name is the key under which the form returns the value.
QWidget *UpdateProductDialog::priceField(const QString &name, QString initialText,
    TextEditingController *controller, std::function<void(std::optional<double>)> onChanged)
{
    auto *pair = new QWidget;
    pair->setObjectName(QStringLiteral("priceFieldRow_") + name);
    // Always right to left: the riyal sign stands left of the field.
    pair->setLayoutDirection(Qt::RightToLeft);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignUnits::wi(6));
    AppTextInputField::Options options;
    options.name = name;
    // Only one source may fill the field, so the initial value is left out when a controller
    // already holds the text.
    if (!controller) {
        options.initialValue = initialText;
    }
    options.controller = controller;
    options.validator = priceValidator;
    if (onChanged) {
        // A text that is no number arrives as an empty optional, so the receiver can tell it from
        // a price of 0.
        options.onChanged = [onChanged](const QString &text) { onChanged(readNumber(text)); };
    }
    options.textAlign = Qt::AlignHCenter;
    options.keyboardType = Qt::ImhFormattedNumbersOnly;
    options.width = DesignUnits::w(fieldWidth);
    options.height = DesignUnits::h(fieldHeight);
    options.fillColor = Qt::white;
    options.borderRadius = DesignUnits::r(8);
    options.contentPadding = QMarginsF(4, 0, 4, 0);
    options.errorAlignment = Qt::AlignHCenter | Qt::AlignBottom;
    auto *field = new AppTextInputField(options, pair);
    field->setObjectName(QStringLiteral("priceField_") + name);
    row->addWidget(field);
    RiyalMoneyLabelWithLabel::Options sign;
    sign.label = QString();
    sign.textColor = Qt::black;
    auto *symbol = new RiyalMoneyLabelWithLabel(sign, pair);
    row->addWidget(symbol);
    row->addStretch();
    return pair;
}

// Builds one row per size, or a single price field with a unit switch for weight products. The
// constructor must have filled m_productSizesPrice by then, since the size rows start from it.
QWidget *UpdateProductDialog::buildPricing()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(16));
    if (m_product.hasSizes()) {
        section->setObjectName(QStringLiteral("sizesProductPricing"));
        for (int i = 0; i < m_productSizesPrice.size(); ++i) {
            const ProductSize &size = m_productSizesPrice.at(i).first;
            auto *row = new QHBoxLayout;
            auto *sizeName = label(QStringLiteral("sizeName_%1").arg(size.id.value_or(0)), 15, section);
            row->addWidget(sizeName);
            // The size id is the form key, so none of these fields answers to the key "price" that
            // onApply looks for.
            const QString fieldName = QString::number(size.id.value_or(0));
            row->addWidget(
                priceField(fieldName, moneyDecimalPlacesHandler(m_productSizesPrice.at(i).second, false),
                    nullptr, [this, i](std::optional<double> value) {
                        // Text that cannot be read leaves the last good price in place. Such text
                        // does not reach the server by that route, because the validator makes
                        // onApply stop at submit.
                        if (value && i < m_productSizesPrice.size()) {
                            m_productSizesPrice[i].second = *value;
                        }
                    }));
            QLabel *available = nullptr;
            // Only a size with a quantity from the backend gets the stock label; for the others
            // the pointer stays null and the closure skips it.
            if (size.backend_quantity) {
                available = label(QStringLiteral("sizeAvailable_%1").arg(size.id.value_or(0)), 13, section);
                row->addWidget(available);
                row->addWidget(new StockLabel(size.quantity(), section));
            }
            row->addStretch();
            column->addLayout(row);
            // Captures the size by value although it is a reference here, so the closure does not
            // depend on the list element staying where it is.
            m_retranslators.append([size, sizeName, available] {
                sizeName->setText(
                    (AppLocalizations::of().isEnglish() ? size.en_size : size.ar_size).value_or(QString()));
                if (available) {
                    available->setText(tx(Texts::Menu::availableQuantity));
                }
            });
        }
        return section;
    }
    section->setObjectName(QStringLiteral("normalProductPricing"));
    // Exists only for a product without sizes. _setTheControllerText uses a null controller as the
    // sign that there is no single field to fill.
    m_controller = new TextEditingController(QString(), this);
    // The editor always opens in kilograms.
    wightInputMood().setValue(WightInputMood::kilogram);
    // Comes after the unit is set, because the factor of the shown price is taken from it.
    _setTheControllerText();
    auto *row = new QHBoxLayout;
    row->addWidget(priceField(QStringLiteral("price"), QString(), m_controller, {}));
    row->addStretch();
    // Built last, when the unit is already kilograms, so the thumb starts on that half without a
    // slide.
    if (isWeightPricing()) {
        auto *toggle = new WeightToggleButton(section);
        toggle->setFixedSize(toggle->sizeHint());
        connect(toggle, &QAbstractButton::clicked, this, &UpdateProductDialog::onChangeWeightMood);
        row->addWidget(toggle);
    }
    column->addLayout(row);
    return section;
}

// Fills the field from the catalogue price and remembers both the text and the exact price behind
// it. onApply compares with that text to tell whether the user changed anything.
void UpdateProductDialog::_setTheControllerText()
{
    if (!m_controller) {
        return;
    }
    // The price of a weight product is held per gram and shown per kilogram: 0.02 a gram becomes
    // 20, and 23 with 15 percent VAT. In grams, and for other products, the factor is 1.
    const double factor
        = isWeightPricing() && wightInputMood().value() == WightInputMood::kilogram ? 1000 : 1;
    const double p = m_product.price().value_or(0);
    m_filledText = moneyDecimalPlacesHandler(_addVATToPrice(p * factor), false);
    // Kept without the factor and without formatting, so it is per catalogue unit: 0.023 in the
    // same example, whichever unit is shown. An untouched price therefore loses nothing to the
    // shortened text.
    m_filledPrice = _addVATToPrice(p);
    m_controller->setText(m_filledText);
}

// The unit has to change before the refill, which reads it. The refill starts from the catalogue
// price, so an amount typed but not applied is replaced and not converted.
void UpdateProductDialog::onChangeWeightMood()
{
    wightInputMood().setValue(
        wightInputMood().value() == WightInputMood::gram ? WightInputMood::kilogram : WightInputMood::gram);
    _setTheControllerText();
}

void UpdateProductDialog::onClose()
{
    // Pops only while this dialog is the top page; otherwise the call would close whatever page
    // lies above it.
    if (AppNavigationHandler::isCurrentPage(this)) {
        AppNavigationHandler::popPage();
    }
}

// Collects either one price or the list of size prices, never both, and starts the update. Prices
// leave here with VAT included, as they were typed.
void UpdateProductDialog::onApply()
{
    // The flag comes first: while an update is running, another click neither validates nor sends
    // again.
    if (m_applying || !m_form->submit()) {
        return;
    }
    std::optional<double> price;
    const QVariantMap values = m_form->fieldsValues();
    // True only for a product without sizes, whose single field has this name.
    if (values.contains(QStringLiteral("price"))) {
        const QString text = values.value(QStringLiteral("price")).toString();
        // Compares the text and not the number, since the formatted text may hold fewer decimals
        // than the price it came from.
        if (text == m_filledText) {
            // Untouched: the price as it is, per catalogue unit.
            price = m_filledPrice;
        } else {
            price = readNumber(text);
            // A changed price goes back to the catalogue unit: 30 typed for a kilogram is sent as
            // 0.03 for a gram. In grams the number goes out as typed.
            if (price && isWeightPricing() && wightInputMood().value() == WightInputMood::kilogram) {
                *price /= 1000;
            }
        }
    }
    std::optional<RestaurantProvider::SizePrices> sizes;
    // The list already holds each edit, as the fields write to it on every change, so nothing has
    // to be read from the form here.
    if (m_product.hasSizes()) {
        sizes = m_productSizesPrice;
        price.reset();
    }
    // Set before the task starts, because a coroutine may run its first part at once, inside the
    // call below.
    m_applying = true;
    QPointer<UpdateProductDialog> self(this);
    // Captures nothing and takes everything as parameters. The lambda is gone when onApply
    // returns, whereas parameters are copied into the coroutine's frame and last until it ends.
    auto run = [](QPointer<UpdateProductDialog> dialog, std::optional<double> price, Product product,
                   std::optional<RestaurantProvider::SizePrices> sizes) -> QCoro::Task<void> {
        co_await onUpdateProductPrice(price, std::move(product), std::move(sizes));
        // The dialog may have been closed and destroyed during the wait; the QPointer is null then
        // and the flag is left alone.
        if (dialog) {
            dialog->m_applying = false;
        }
    };
    TaskScope::of(this).start(
        run(self, price, m_product, sizes), QStringLiteral("updating a product's price"));
}

// Sets every text that depends on the language, the tax rate or the settings. It can be called any
// number of times, since it only overwrites labels that exist already.
void UpdateProductDialog::retranslate()
{
    m_title->setText(tx(Texts::Menu::productDetails));
    m_vatHeading->setText(tx(Texts::Menu::enterPriceIncludingVat) + QStringLiteral(" (")
        + moneyDecimalPlacesHandler(m_taxPercentage, true) + QStringLiteral("%)"));
    m_apply->setText(tx(Texts::Menu::apply));
    const RestaurantSettings *settings = restaurant() ? restaurant()->restaurantSettings().get() : nullptr;
    // The note needs all of these: a product with tobacco fees, settings that have loaded, tobacco
    // switched on and the fixed price mode. In any other case the row is hidden.
    const bool tobacco = m_product.has_tobacco_fees && settings && settings->tobacco
        && settings->tobaccoPriceMode() == TobaccoPriceMode::fixed;
    m_tobaccoRow->setVisible(tobacco);
    if (tobacco) {
        m_tobaccoLine->setText(QStringLiteral("* ") + tx(Texts::Menu::tobaccoTaxIsEnabled));
        // Settings without a tobacco price show 25. The pointer was tested as part of the
        // condition above, so it is not null here.
        m_tobaccoAmount->setAmount(settings->tobacco_price.value_or(25));
        m_tobaccoNote->setText(
            QStringLiteral("(") + tx(Texts::Menu::willBeAddedToBasePrice) + QStringLiteral(")"));
    }
    // Runs the closures left by buildHeader and buildPricing, so a label added there needs its own
    // closure to follow the language.
    for (const auto &retranslator : m_retranslators) {
        retranslator();
    }
    update();
}

// Fits the height to the content between a lower and an upper limit. It runs at the end of
// construction and again whenever the design scale changes.
void UpdateProductDialog::applySizes()
{
    setFixedWidth(DesignUnits::wi(dialogWidth));
    const int content = m_scroll->widget() ? m_scroll->widget()->sizeHint().height() : 0;
    // Room for the title row, which lies outside the scroll area and so is not part of the
    // content's height.
    const int title = DesignUnits::hi(60);
    const int wanted = std::max(DesignUnits::hi(dialogMinimumHeight), content + title);
    // The upper limit is applied last and wins over the minimum. If the limit comes to 760, a
    // content of 900 plus 60 for the title is cut from 960 to 760, and the scroll area takes up
    // the rest.
    setFixedHeight(std::min(wanted, int(DesignUnits::fh(maximumHeightShare))));
}

QSize UpdateProductDialog::sizeHint() const
{
    // applySizes has already fixed the size, so the hint repeats it and a surrounding layout does
    // not work out another one.
    return size();
}

void UpdateProductDialog::changeEvent(QEvent *event)
{
    // Qt sends this event to widgets when a translator is installed or removed. The base class
    // still gets it afterwards, like every other change event.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void UpdateProductDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignUnits::r(16), DesignUnits::r(16));
    // The widget paints its own rounded background. The corners outside the path stay unpainted,
    // and the gradient takes the layout direction so that it can turn with the language.
    painter.fillPath(path, AppGradients::shiftGradientConfirm(QRectF(rect()), layoutDirection()));
}
