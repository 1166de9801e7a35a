/*
 * Edits a shared printer in place through controls that are thrown away and built again from the
 * printer's current state. Provider changes, design units, the language and most edits go through
 * scheduleRebuild, which merges them into one later rebuild(). An edit writes to the printer
 * first, then queues the rebuild, then tells the caller. The kitchen receipt switch is the
 * exception: it tells the caller but queues no rebuild.
 */
#include "views/screens/home/menu/settings/widgets/printer_classification_form.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/form_fields/app_drop_down_field.h"
#include "data/models/base_printer.h"
#include "data/models/category.h"
#include "data/models/restaurant_settings.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/settings_screen_type.h"
#include "views/screens/home/menu/settings/widgets/field_label.h"
#include "views/screens/home/menu/settings/widgets/settings_switch_button.h"
#include "views/screens/home/menu/settings/widgets/sub_category_input_chip.h"
#include "views/screens/home/menu/settings/widgets/wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Null while there is no build context. The callers then go on as if no settings were loaded and
// there were no categories.
RestaurantProvider *restaurant()
{
    if (!AppNavigationHandler::hasBuildContext()) {
        return nullptr;
    }
    return &AppNavigationHandler::getBuildContext().read<RestaurantProvider>();
}

QString label(PrinterClassification value)
{
    return tx(value == PrinterClassification::kitchen ? Texts::Settings::kitchen : Texts::Settings::cashier);
}
} // namespace

PrinterClassificationForm::PrinterClassificationForm(
    bool editable, std::shared_ptr<BasePrinter> printer, std::function<void()> afterChange, QWidget *parent)
    : QWidget(parent)
    , m_editable(editable)
    , m_printer(std::move(printer))
    , m_afterChange(std::move(afterChange))
{
    setObjectName(QStringLiteral("printerClassificationForm"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (auto *provider = restaurant()) {
        connect(provider, &RestaurantProvider::changed, this, &PrinterClassificationForm::scheduleRebuild);
    }
    connect(
        &DesignUnits::instance(), &DesignUnits::changed, this, &PrinterClassificationForm::scheduleRebuild);
    rebuild();
}

// Settings that are not loaded count as food and beverage, so on the cashier the form shows until
// settings with another business type arrive. The kitchen display is ruled out first, whatever the
// settings say.
bool PrinterClassificationForm::isShown()
{
    if (currentScreenType == SettingsScreenType::forKDS) {
        return false;
    }
    const auto *provider = restaurant();
    const auto settings = provider ? provider->restaurantSettings() : nullptr;
    return !settings || settings->businessType() == BusinessType::foodAndBeverage;
}

void PrinterClassificationForm::scheduleRebuild()
{
    if (m_rebuildPending) {
        return;
    }
    m_rebuildPending = true;
    // The zero timer runs once control is back in the event loop, so a control is not replaced in
    // the middle of its own callback. Three triggers in one pass give one rebuild, and the timer
    // is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a request made during it queues another one instead of
        // being lost.
        m_rebuildPending = false;
        rebuild();
    });
}

void PrinterClassificationForm::afterEdit()
{
    // Queued before the callback, since the callback may destroy this form and no member may be
    // touched after it.
    scheduleRebuild();
    if (m_afterChange) {
        auto callback = m_afterChange;
        callback();
    }
}

void PrinterClassificationForm::rebuild()
{
    if (m_content) {
        // deleteLater leaves the old content in the layout until the event loop runs. Hiding it at
        // once keeps the old and new controls from showing together.
        m_content->hide();
        m_content->deleteLater();
    }
    if (!m_printer || !isShown()) {
        setVisible(false);
        return;
    }
    setVisible(true);
    auto *content = new QWidget;
    m_content = content;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(10));

    const auto *provider = restaurant();
    const auto settings = provider ? provider->restaurantSettings() : nullptr;
    // The kitchen choice is offered when kitchen receipts are on or the settings are not loaded
    // yet.
    const bool kitchenReceipts = !settings || settings->activate_kitchen_receipt;

    column->addWidget(new FieldLabel(Texts::Settings::printerCategory));
    AppDropDownField::Options options;
    options.name = QStringLiteral("classification");
    options.items.append(QVariant::fromValue(PrinterClassification::cashier));
    if (kitchenReceipts) {
        options.items.append(QVariant::fromValue(PrinterClassification::kitchen));
    }
    options.initialValue = QVariant::fromValue(m_printer->classification);
    options.itemToString = [](const QVariant &item) { return label(item.value<PrinterClassification>()); };
    options.readOnly = !m_editable;
    options.height = 44;
    options.decoration.color = QColor(0xFFF2F2F2);
    options.decoration.borderRadius = 8;
    if (!m_editable) {
        options.trailingBuilder = [](bool) -> QWidget * { return nullptr; };
    }
    // The control callbacks hold the printer weakly, so they do not prolong its life. Each one
    // locks it first and does nothing if it is gone.
    std::weak_ptr<BasePrinter> weak = m_printer;
    options.onChanged = [this, weak](const QVariant &item) {
        auto printer = weak.lock();
        if (!printer || !item.isValid()) {
            return;
        }
        printer->classification = item.value<PrinterClassification>();
        // The chosen categories belong to the previous classification, so a pick empties them: a
        // kitchen printer with {3, 7} switched to cashier and back starts again with no chip
        // selected.
        printer->subCategoryIds.clear();
        afterEdit();
    };
    auto *dropDown = new AppDropDownField(std::move(options));
    dropDown->setObjectName(QStringLiteral("classificationField"));
    column->addWidget(dropDown);

    if (m_printer->classification == PrinterClassification::cashier) {
        auto *row = new QHBoxLayout;
        row->setSpacing(DesignUnits::wi(12));
        row->addWidget(new FieldLabel(Texts::Settings::printKitchenReceiptOnCashier), 1);
        // No rebuild is needed after a flip, because the switch redraws itself and no other
        // control here depends on this value.
        auto *toggle = new SettingsSwitchButton(
            true, m_printer->printKitchenReceiptIfThisIsCashierPrinter, [this, weak](bool value) {
                if (auto printer = weak.lock()) {
                    printer->printKitchenReceiptIfThisIsCashierPrinter = value;
                    if (m_afterChange) {
                        auto callback = m_afterChange;
                        callback();
                    }
                }
            });
        toggle->setObjectName(QStringLiteral("kitchenReceiptOnCashierSwitch"));
        row->addWidget(toggle);
        column->addLayout(row);
    } else {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("subCategoryChips"));
        auto *wrap = new WrapLayout(DesignUnits::wi(8), DesignUnits::hi(8), chips);
        const auto categories = provider ? provider->categories() : QList<std::shared_ptr<Category>>();
        for (const auto &category : categories) {
            // The name is chosen while building, so a language change has to rebuild the chips to
            // swap it.
            const auto name = AppLocalizations::of().isEnglish() ? category->en_name : category->ar_name;
            const auto id = category->id;
            // A category without an id still gets a chip, but it is drawn unselected and a tap on
            // it changes nothing.
            auto *chip = new SubCategoryInputChip(
                [this, weak, id] {
                    auto printer = weak.lock();
                    if (!printer || !id) {
                        return;
                    }
                    // remove() tells whether the id was present, which makes this a toggle: with
                    // {3, 7}, a tap on 7 leaves {3}, and the next tap finds nothing to remove and
                    // inserts 7 again.
                    if (!printer->subCategoryIds.remove(*id)) {
                        printer->subCategoryIds.insert(*id);
                    }
                    afterEdit();
                },
                name.value_or(QString()), id && m_printer->subCategoryIds.contains(*id), m_editable);
            chip->setObjectName(
                QStringLiteral("subCategoryChip_%1").arg(id ? QString::number(*id) : QString()));
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
    }
    // The content was made without a parent; adding it to the form's own layout makes the form its
    // owner.
    m_column->addWidget(content);
}

void PrinterClassificationForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}
