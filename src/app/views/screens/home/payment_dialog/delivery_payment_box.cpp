/*
 * Lets the user assign a postponed order to a driver. rebuild() replaces the whole drop-down, once
 * at construction and again on each change signal of the restaurant provider. The choice is not
 * stored here: it is read through m_selected while building and reported through m_choose. Items
 * are positions in a list of drivers, and the field's callbacks hold the very list they were built
 * from, so a position keeps its meaning for that field.
 */
#include "views/screens/home/payment_dialog/delivery_payment_box.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/later_payment_texts.h"
#include "views/constants/app_colors.h"
#include "views/constants/app_text_style.h"

#include <QLabel>

namespace {

QList<DeliveryWorker> deliveryWorkers()
{
    QList<DeliveryWorker> workers;
    if (!AppNavigationHandler::hasBuildContext()) {
        return workers;
    }
    for (const auto &worker :
        AppNavigationHandler::getBuildContext().read<RestaurantProvider>().deliveryWorkers()) {
        // Null entries are skipped, so item positions count only the drivers that exist.
        if (worker) {
            workers.append(*worker);
        }
    }
    return workers;
}

// A down arrow in white, drawn as text so that it needs no asset.
QWidget *whiteArrow(bool open)
{
    auto *arrow = new QLabel(open ? QStringLiteral("▴") : QStringLiteral("▾"));
    QFont font = AppTextStyle::textStyle18();
    arrow->setFont(font);
    arrow->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return arrow;
}

} // namespace

DeliveryPaymentBox::DeliveryPaymentBox(
    Selected selectedDeliveryWorker, Choose chooseDeliveryWorker, double amount, QWidget *parent)
    : PostponedPaymentBox(
        QStringLiteral("deliveryPaymentBox"), QStringLiteral("deliveryPaymentText"), amount, parent)
    , m_selected(std::move(selectedDeliveryWorker))
    , m_choose(std::move(chooseDeliveryWorker))
{
    if (AppNavigationHandler::hasBuildContext()) {
        // With this box as the context, the connection ends when the box is destroyed.
        connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(),
            &MainApiController::changed, this, [this] { rebuild(); });
    }
    rebuild();
}

void DeliveryPaymentBox::rebuild()
{
    text()->setText(tx(Texts::LaterPayment::assignedToDriver));
    if (m_field) {
        // The list may be open on the field being replaced.
        m_field->close();
        m_field->hide();
        m_field->setParent(nullptr);
        // Deletion waits for the event loop, so a rebuild set off from within the field's own
        // callback does not destroy the field while it is still running.
        m_field->deleteLater();
        m_field = nullptr;
    }
    const QList<DeliveryWorker> workers = deliveryWorkers();
    const std::optional<DeliveryWorker> current = m_selected ? m_selected() : std::nullopt;

    AppDropDownField::Options options;
    options.name = QStringLiteral("deliveryDriver");
    for (int i = 0; i < workers.size(); ++i) {
        options.items.append(i);
        // Compared by id, since a driver's position can differ from one list to the next. If the
        // chosen driver is no longer listed, no initial value is set.
        if (current && current->id == workers[i].id) {
            options.initialValue = i;
        }
    }
    // Captures the list by value, because the local one is gone once rebuild() returns while the
    // field goes on asking for texts.
    options.itemToString = [workers](const QVariant &item) {
        const int index = item.toInt();
        if (index < 0 || index >= workers.size()) {
            return QString();
        }
        // A driver without a name is a blank entry that can still be chosen.
        return workers[index].name.value_or(QStringLiteral(" "));
    };
    options.hintText = tx(Texts::LaterPayment::chooseDelivery);
    options.height = 44;
    options.width = 269;
    ItemStyle white;
    white.textStyle = AppTextStyle::textStyle15();
    white.color = AppColors::white();
    options.itemStyle = white;
    options.hintStyle = white;
    ItemStyle listItem;
    listItem.textStyle = AppTextStyle::textStyle15();
    listItem.color = Qt::black;
    listItem.backgroundColor = AppColors::white();
    options.listItemStyle = listItem;
    // Copied from listItem once that is complete, so the chosen entry differs in its colours only.
    ItemStyle chosen = listItem;
    chosen.color = AppColors::white();
    chosen.backgroundColor = AppColors::brand();
    options.selectedItemStyle = chosen;
    options.decoration.color = AppColors::brand();
    options.decoration.borderRadius = 8;
    options.trailingBuilder = [](bool open) { return whiteArrow(open); };
    options.minListHeight = 120;
    options.onChanged = [this, workers](const QVariant &item) {
        if (!m_choose) {
            return;
        }
        // An invalid item means no choice and becomes -1; toInt() alone would turn it into 0, the
        // first driver.
        const int index = item.isValid() ? item.toInt() : -1;
        if (index < 0 || index >= workers.size()) {
            m_choose(std::nullopt);
        } else {
            m_choose(workers[index]);
        }
    };
    m_field = new AppDropDownField(std::move(options), textColumn());
    m_field->setObjectName(QStringLiteral("deliveryDriverField"));
    placeUnderText(m_field);
    // A child added to a parent that is already visible stays hidden until shown, which is the
    // case when a later rebuild replaces the field.
    m_field->show();
}
