/*
 * Turns order rows into table cells. setRows replaces the rows, the catalogue and the display
 * flags in one model reset and decides which columns exist; data() and headerData() then find the
 * meaning of a section through m_columns. Texts and status boxes are worked out anew on each
 * request, while an amount is kept after its first calculation until the next setRows. Before the
 * first setRows there are no columns at all.
 */
#include "views/screens/home/orders_dialog/orders_table_model.h"

#include "data/models/online_order.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/orders_dialog_texts.h"

namespace {
const QColor canceledRed(0xD2, 0x30, 0x30);
const QColor paidText(0x39, 0x77, 0x59);
const QColor paidGreen(0x19, 0xA0, 0x3F);
const QColor notPaidAmber(0xFE, 0xAA, 0x00);
const QColor sentBlue(0x3A, 0x82, 0xFF);

// Keeps the hue and sets the opacity to 0.19, so that a box's ground is a pale tint over the row's
// own ground.
QColor faded(QColor color)
{
    color.setAlphaF(0.19);
    return color;
}

// The three keys are the agreement with the readers of StatusBoxesRole. text() also reads "text"
// back from these maps, so a renamed key has to change there too.
QVariantMap box(const QString &text, const QColor &color, const QColor &background)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("color"), color},
        {QStringLiteral("background"), background}};
}

QVariantMap paymentBox(bool paid)
{
    return paid ? box(tx(Texts::OrdersDialog::paid), paidText, faded(paidGreen))
                : box(tx(Texts::OrdersDialog::notPaid), notPaidAmber, faded(notPaidAmber));
}
} // namespace

OrdersTableModel::OrdersTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void OrdersTableModel::setRows(QList<OrdersDialogRow> rows, OrdersDialogCatalogue catalogue, bool online,
    bool foodAndBeverage, bool arabic, QDateTime now)
{
    // Rows and columns may both change here, so views have to drop everything they hold; all
    // members are replaced between begin and end.
    beginResetModel();
    m_rows = std::move(rows);
    m_catalogue = std::move(catalogue);
    m_online = online;
    m_arabic = arabic;
    m_now = std::move(now);
    // The cache is keyed by row number, so entries left over would show the old rows' amounts on
    // the new ones.
    m_amounts.clear();
    // Without food and beverage, status and amount are sections 2 and 3; with it, type and table
    // take those places and push them to 4 and 5.
    m_columns = {Column::orderId, Column::timeStamp};
    if (foodAndBeverage) {
        m_columns << Column::type << Column::tableNumber;
    }
    m_columns << Column::status << Column::amount;
    endResetModel();
}

int OrdersTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OrdersTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant OrdersTableModel::data(const QModelIndex &index, int role) const
{
    // An index past the current lists gets an empty value, because at() below needs a position
    // within range.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) {
        return {};
    }
    const OrdersDialogRow &row = m_rows.at(index.row());
    const Column column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: return text(row, column);
    case StatusBoxesRole: return column == Column::status ? QVariant(statusBoxes(row)) : QVariant();
    case AmountRole: return column == Column::amount ? QVariant(amount(index.row())) : QVariant();
    case OnlineIconRole: return column == Column::orderId && m_online;
    default: return {};
    }
}

QString OrdersTableModel::text(const OrdersDialogRow &row, Column column) const
{
    switch (column) {
    case Column::orderId:
        // The online number wins over the local one; with neither, the cell is empty.
        if (row.online && row.online->order_number) {
            return *row.online->order_number;
        }
        return row.local ? row.local->restaurantOrder().order_number.value_or(QString()) : QString();
    case Column::timeStamp:
        if (row.local && row.local->restaurantOrder().create_at) {
            return ordersDialogTimeText(*row.local->restaurantOrder().create_at, m_now);
        }
        return QString();
    case Column::type: return ordersDialogTypeText(row, m_catalogue, m_arabic);
    case Column::tableNumber: {
        std::optional<qint64> tableId;
        // The online order's table goes first, then the local order's. For a row with neither, the
        // optional stays empty and is passed on like that.
        if (row.online && row.online->disk_id) {
            tableId = row.online->disk_id;
        } else if (row.local) {
            tableId = row.local->restaurantOrder().table_id;
        }
        return ordersDialogTableText(tableId, m_catalogue);
    }
    case Column::status: {
        QStringList texts;
        // Reads the same boxes that are painted, so the plain text cannot differ from them: an
        // online order that is not canceled gives its status label and its payment text, joined by
        // a space.
        for (const QVariant &entry : statusBoxes(row)) {
            texts << entry.toMap().value(QStringLiteral("text")).toString();
        }
        return texts.join(QLatin1Char(' '));
    }
    // The amount has no display text; it is handed out as a number through AmountRole.
    case Column::amount: break;
    }
    return QString();
}

QVariantList OrdersTableModel::statusBoxes(const OrdersDialogRow &row) const
{
    QVariantList boxes;
    // Outside the online list there is exactly one box: canceled replaces the payment state, and a
    // row without a local order counts as not paid.
    if (!m_online) {
        if (row.local && row.local->isCanceled()) {
            boxes << box(tx(Texts::OrdersDialog::canceled), canceledRed, faded(canceledRed));
        } else {
            boxes << paymentBox(row.local && row.local->isPaid());
        }
        return boxes;
    }
    if (!row.online) {
        return boxes;
    }
    const OnlineOrderStatus status = row.online->status();
    const QString label = m_arabic ? arabicLabel(status) : englishLabel(status);
    switch (status) {
    case OnlineOrderStatus::sent: boxes << box(label, sentBlue, faded(sentBlue)); break;
    case OnlineOrderStatus::canceled: boxes << box(label, canceledRed, faded(canceledRed)); break;
    case OnlineOrderStatus::processing: boxes << box(label, notPaidAmber, faded(notPaidAmber)); break;
    // Any status not named above gets the green look, also one added to the enum later.
    default: boxes << box(label, paidText, faded(paidGreen)); break;
    }
    // A canceled online order shows no payment box. For the others the local order's state is
    // preferred to the flag on the online order.
    if (status != OnlineOrderStatus::canceled) {
        boxes << paymentBox(row.local ? row.local->isPaid() : row.online->paid);
    }
    return boxes;
}

double OrdersTableModel::amount(int row) const
{
    const auto cached = m_amounts.constFind(row);
    if (cached != m_amounts.constEnd()) {
        return *cached;
    }
    const OrdersDialogRow &entry = m_rows.at(row);
    double value = 0;
    if (entry.local) {
        // The receipt of a local order decides even if the row also has an online order;
        // final_amount is used only without a local one, and counts as 0 when unset.
        value = entry.local->calculateReceipt(false).amountToPay;
    } else if (entry.online) {
        value = entry.online->final_amount.value_or(0);
    }
    m_amounts.insert(row, value);
    return value;
}

QVariant OrdersTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_columns.size()) {
        return {};
    }
    switch (m_columns.at(section)) {
    case Column::orderId: return tx(Texts::OrdersDialog::orderNumber);
    case Column::timeStamp: return tx(Texts::OrdersDialog::time);
    case Column::type: return tx(Texts::OrdersDialog::orderType);
    case Column::tableNumber: return tx(Texts::OrdersDialog::tableNumber);
    case Column::status: return tx(Texts::OrdersDialog::orderStatus);
    case Column::amount: return tx(Texts::OrdersDialog::amount);
    }
    return {};
}
