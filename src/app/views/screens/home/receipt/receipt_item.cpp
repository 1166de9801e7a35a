/*
 * Shows one order line with its quantity controls, price, options and notes, and passes the user's
 * changes on as tasks. The constructor takes a snapshot of the line, asks receiptLineControls what
 * is allowed and builds the widgets once; nothing here refreshes them, so a changed line needs a
 * new ReceiptItem. The steppers, a tap and onDelete lead to the coroutines in receipt_logic, which
 * receive the shared order and line. The remaining quantity and the kitchen flag from the snapshot
 * also steer later taps and deletions.
 */
#include "views/screens/home/receipt/receipt_item.h"

#include "data/models/product.h"
#include "data/models/product_size.h"
#include "data/models/supplementary_option.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_item_controller.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_supplementary_option_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/receipt_texts.h"
#include "logic/money_format.h"
#include "logic/task_scope.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/receipt/receipt_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Searches the restaurant's options for an entry where both ids match; one id alone is not enough.
// A missing service, entry or translation gives an empty text.
QString optionName(qint64 optionId, qint64 productOptionId)
{
    auto *restaurant = MainApiController::findService<RestaurantProvider>();
    if (!restaurant) {
        return {};
    }
    for (const auto &option : restaurant->supplementaryOptions()) {
        if (option->supplementary_option_id == optionId && option->id == productOptionId) {
            return (AppLocalizations::of().isEnglish() ? option->supplementary_option_en_name
                                                       : option->supplementary_option_name)
                .value_or(QString());
        }
    }
    return {};
}

void setTextColour(QLabel *label, const QColor &colour)
{
    // Changes a copy of the label's own palette, so its other colours stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QToolButton *stepButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setFixedSize(DesignUnits::ri(30), DesignUnits::ri(30));
    return button;
}

} // namespace

ReceiptItem::ReceiptItem(std::shared_ptr<RestaurantOrderController> order,
    std::shared_ptr<RestaurantOrderItemController> line, QWidget *parent)
    : QWidget(parent)
    , m_order(std::move(order))
    , m_line(std::move(line))
{
    setObjectName(QStringLiteral("receiptItem"));
    const ReceiptLineControls controls = receiptLineControls(receiptLineState(*m_order, *m_line));
    // Returned pieces are taken off: 5 ordered and 2 returned show as 3. The steppers, the amount
    // and onDelete all work from this remainder.
    m_realQuantity = m_line->quantity() - m_line->returnedItemsQuantity();
    m_sentToKitchen = m_line->isSentToKitchen();
    const bool english = AppLocalizations::of().isEnglish();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    column->addLayout(row);

    auto *nameLabel = new QLabel(lineName(*m_line, english), this);
    nameLabel->setObjectName(QStringLiteral("receiptItemName"));
    nameLabel->setFont(AppTextStyle::textStyle14());
    row->addWidget(nameLabel, 1);

    auto *quantityBox = new QWidget(this);
    quantityBox->setFixedSize(DesignUnits::wi(120), DesignUnits::hi(35));
    // Stops taps inside the box from bubbling up to the line. Without it, a tap on the number or
    // on a disabled stepper could open the edit dialog.
    quantityBox->setAttribute(Qt::WA_NoMousePropagation);
    auto *box = new QHBoxLayout(quantityBox);
    box->setContentsMargins(0, 0, 0, 0);
    // Cancellation is tested before weight, so a cancelled weight line shows the cancelled text
    // and not its grams.
    if (controls.canceled) {
        auto *canceled = new QLabel(tx(Texts::Receipt::canceled), quantityBox);
        canceled->setObjectName(QStringLiteral("receiptItemCanceled"));
        setTextColour(canceled, AppColors::red());
        canceled->setAlignment(Qt::AlignCenter);
        box->addWidget(canceled);
    } else if (m_line->isWeightItem()) {
        // Weight lines get a plain label and no steppers, so their quantity cannot be changed from
        // this box.
        auto *weight = new QLabel(weightLabelText(m_line->weightInGrams()), quantityBox);
        weight->setObjectName(QStringLiteral("receiptItemWeight"));
        weight->setAlignment(Qt::AlignCenter);
        box->addWidget(weight);
    } else {
        auto *plus = stepButton(QStringLiteral("receiptItemPlus"), QStringLiteral("+"), quantityBox);
        plus->setEnabled(controls.plusEnabled);
        auto *quantity = new QLabel(QString::number(m_realQuantity), quantityBox);
        quantity->setObjectName(QStringLiteral("receiptItemQuantity"));
        quantity->setAlignment(Qt::AlignCenter);
        // The bin sign changes the look alone; a click still reduces the quantity by one, which
        // for a remainder of 1 takes the last piece.
        auto *minus = stepButton(QStringLiteral("receiptItemMinus"),
            controls.minusShowsDelete ? QStringLiteral("🗑") : QStringLiteral("−"), quantityBox);
        minus->setProperty("showsDelete", controls.minusShowsDelete);
        minus->setEnabled(controls.minusEnabled);
        box->addWidget(plus);
        box->addWidget(quantity, 1);
        box->addWidget(minus);
        // The lambdas drop the bool that clicked carries. Connected directly, decreaseQuantity
        // would receive it as the change, so false would mean 0.
        connect(plus, &QToolButton::clicked, this, [this] { increaseQuantity(); });
        connect(minus, &QToolButton::clicked, this, [this] { decreaseQuantity(); });
    }
    row->addWidget(quantityBox);

    QWidget *amount = nullptr;
    if (m_line->isGiftItem()) {
        auto *gift = new QLabel(QStringLiteral("🎁"), this);
        gift->setObjectName(QStringLiteral("receiptItemGift"));
        amount = gift;
    } else {
        // The unit price is multiplied by what remains, not by what was ordered: 12.5 each with 3
        // of 5 left gives 37.5.
        auto *value = new QLabel(
            moneyDecimalPlacesHandler(m_line->calculateDetails().unitFullPrice * double(m_realQuantity)),
            this);
        value->setObjectName(QStringLiteral("receiptItemAmount"));
        amount = value;
    }
    // A fixed width, for the gift sign as well, keeps the amounts of neighbouring lines in one
    // column.
    amount->setFixedWidth(DesignUnits::wi(125));
    row->addWidget(amount);

    // The options as two aligned columns (names, prices), one line each.
    if (!m_line->supplementaryOptions.isEmpty()) {
        // Names and prices are joined from two lists built in the same option order, so entry n of
        // one must stand beside entry n of the other. Skipping an option in one list, or letting
        // the names wrap, would shift the pairs.
        const QStringList names = optionNames(*m_line);
        QStringList prices;
        for (const auto &option : m_line->supplementaryOptions) {
            // Multiplied by the option's own quantity; the line's remaining quantity is not
            // applied.
            prices.append(moneyDecimalPlacesHandler(
                option->calculateDetails().unitFullPrice * double(option->quantity()), false));
        }
        auto *optionRow = new QHBoxLayout;
        auto *optionLabel = new QLabel(names.join(QLatin1Char('\n')), this);
        optionLabel->setObjectName(QStringLiteral("receiptItemOptions"));
        auto *price = new QLabel(prices.join(QLatin1Char('\n')), this);
        price->setObjectName(QStringLiteral("receiptItemOptionPrices"));
        price->setAlignment(Qt::AlignTrailing | Qt::AlignTop);
        setTextColour(price, AppColors::grey());
        optionRow->addWidget(optionLabel, 1);
        optionRow->addWidget(price);
        column->addLayout(optionRow);
    }
    // Absent notes and empty notes are treated alike: neither adds a title.
    const QString notes = m_line->restaurantOrderItem().notes.value_or(QString());
    if (!notes.isEmpty()) {
        auto *title = new QLabel(tx(Texts::Receipt::notes) + QStringLiteral(" :"), this);
        setTextColour(title, AppColors::red());
        auto *text = new QLabel(notes, this);
        text->setObjectName(QStringLiteral("receiptItemNotes"));
        text->setWordWrap(true);
        column->addWidget(title);
        column->addWidget(text);
    }
}

// A product "Latte" with the size "Large" gives "Latte (Large)". Without a size the brackets are
// left out; a size lacking a name in the chosen language leaves them empty.
QString ReceiptItem::lineName(const RestaurantOrderItemController &line, bool english)
{
    QString name;
    if (auto product = line.product()) {
        name = (english ? product->en_name : product->ar_name).value_or(QString());
    }
    if (auto size = line.productSize()) {
        name += QStringLiteral(" (") + (english ? size->en_size : size->ar_size).value_or(QString())
            + QLatin1Char(')');
    }
    return name;
}

QStringList ReceiptItem::optionNames(const RestaurantOrderItemController &line)
{
    QStringList names;
    for (const auto &option : line.supplementaryOptions) {
        // An option whose name is not found still adds its "+ ", so the list stays as long as the
        // line's options and the price column keeps its pairing.
        names.append(QStringLiteral("+ ")
            + optionName(option->supplementaryOptionId(), option->productSupplementaryId()));
    }
    return names;
}

void ReceiptItem::increaseQuantity()
{
    TaskScope::of(this).start(
        increaseOrderItemQuantity(m_line, m_order), QStringLiteral("increase line quantity"));
}

// The change is the number of pieces to take away, as a positive count. The minus button uses the
// default of 1, while onDelete passes the whole remainder.
void ReceiptItem::decreaseQuantity(qint64 change)
{
    TaskScope::of(this).start(
        decreaseOrderItemQuantity(change, m_line, m_order), QStringLiteral("decrease line quantity"));
}

void ReceiptItem::onEdit()
{
    std::optional<double> position;
    // The line's top edge on the screen is passed on for the dialog just when the line is visible;
    // otherwise the position stays empty.
    if (isVisible()) {
        position = double(mapToGlobal(QPoint(0, 0)).y());
    }
    TaskScope::of(this).start(
        onAlterItemSupplementaryOptions(m_order, m_line, position), QStringLiteral("edit line"));
}

void ReceiptItem::onDelete()
{
    // Before the kitchen has the line, it is removed outright. Afterwards the remainder is taken
    // off instead, so 3 left becomes decreaseQuantity(3), and with nothing left no task starts.
    if (!m_sentToKitchen) {
        TaskScope::of(this).start(deleteOrderItem(m_line, m_order), QStringLiteral("delete line"));
    } else if (m_realQuantity > 0) {
        decreaseQuantity(m_realQuantity);
    }
}

void ReceiptItem::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the matching release to this widget as well; an ignored
    // press would go on to the parent.
    event->accept();
}

void ReceiptItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Sliding off the line before letting go cancels the tap.
    if (rect().contains(event->position().toPoint()) && !m_sentToKitchen) {
        onEdit();
    }
}
