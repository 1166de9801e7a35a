/*
 * Shows the menu categories as chips, with the ones chosen for this station marked, and below them
 * the product name settings for receipts. The page keeps no copy of the choice: a tap goes to the
 * settings logic, and the chips are drawn anew from the providers when one of them notifies.
 * Notifications, a change of design scale and a change of language all pass through
 * scheduleRebuild, which gathers them into one rebuild. The rebuild replaces the whole page widget
 * inside the permanent root layout.
 */
#include "views/screens/home/menu/settings/kds_categories.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/models/category.h"
#include "data/providers/kds/kds_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/receipt_products_names.h"
#include "views/screens/home/menu/settings/settings_logic.h"
#include "views/screens/home/menu/settings/widgets/sub_category_input_chip.h"
#include "views/screens/home/menu/settings/widgets/wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Looks the provider up in the current build context on each call, so a context has to exist
// whenever the page is built or rebuilt.
template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

QLabel *labelWithAsterisk(const TextPair &text)
{
    auto *label = new QLabel(QStringLiteral("* ") + tx(text));
    QFont font = AppTextStyle::textStyle16();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #6B6B6B;"));
    return label;
}
} // namespace

KdsCategories::KdsCategories(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kdsCategories"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    connect(
        &service<RestaurantProvider>(), &RestaurantProvider::changed, this, &KdsCategories::scheduleRebuild);
    connect(&service<KdsProvider>(), &KdsProvider::changed, this, &KdsCategories::scheduleRebuild);
    connect(&DesignUnits::instance(), &DesignUnits::changed, this, &KdsCategories::scheduleRebuild);
    // The first build runs directly, so the page has its content before the event loop turns
    // again.
    rebuild();
}

void KdsCategories::scheduleRebuild()
{
    // Several notifications in one turn lead to one rebuild: if both providers and the scale
    // change together, the second and third calls end here.
    if (m_pending) {
        return;
    }
    m_pending = true;
    // The zero timer waits until control is back in the event loop, so a chip whose tap caused the
    // change is not replaced in the middle of its own handler. With this object as context, the
    // call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a notification that arrives during it can schedule
        // another.
        m_pending = false;
        rebuild();
    });
}

void KdsCategories::rebuild()
{
    if (m_page) {
        // A hidden widget takes no room in the layout, so the old page does not share the space
        // with the new one until its deferred deletion.
        m_page->hide();
        m_page->deleteLater();
    }
    const auto allCategories = service<RestaurantProvider>().categories();
    const QSet<qint64> categoriesOfKDS = service<KdsProvider>().categories();

    m_page = new QWidget;
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignUnits::hi(16));
    auto *title = new QLabel(tx(Texts::Settings::customizeKdsCategories));
    QFont titleFont = AppTextStyle::textStyle24();
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("kdsCategoriesCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card itself, which keeps its background and rounding from spreading
    // to the child widgets.
    card->setStyleSheet(QStringLiteral("#kdsCategoriesCard { background: white; border-radius: %1px; }")
                            .arg(DesignUnits::ri(12)));
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(
        DesignUnits::wi(20), DesignUnits::hi(20), DesignUnits::wi(20), DesignUnits::hi(20));
    inner->setSpacing(DesignUnits::hi(16));

    auto *headerRow = new QWidget;
    // The fixed height keeps the header from jumping when the clear button appears with the first
    // choice or goes with the last.
    headerRow->setFixedHeight(DesignUnits::hi(40));
    auto *header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(labelWithAsterisk(Texts::Settings::youCanCustomize), 1);
    if (!categoriesOfKDS.isEmpty()) {
        auto *clear = new QPushButton(tx(Texts::Settings::clearAll));
        clear->setObjectName(QStringLiteral("clearAllCategoriesButton"));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setFixedSize(DesignUnits::wi(120), DesignUnits::hi(40));
        clear->setStyleSheet(QStringLiteral("QPushButton { background: #E53935; color: white; border: none;"
                                            " border-radius: %1px; }")
                                 .arg(DesignUnits::ri(8)));
        connect(clear, &QPushButton::clicked, this, [] { clearAllCategoriesLogic(); });
        header->addWidget(clear);
    }
    inner->addWidget(headerRow);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *chips = new QWidget;
    chips->setObjectName(QStringLiteral("kdsCategoryChips"));
    auto *wrap = new WrapLayout(DesignUnits::wi(8), DesignUnits::hi(8), chips);
    const bool english = AppLocalizations::of().isEnglish();
    QSet<qint64> shown;
    for (const auto &category : allCategories) {
        const auto name = english ? category->en_name : category->ar_name;
        // A category without an id cannot be matched with the stored choice, so its chip is drawn
        // unselected.
        const bool selected = category->id && categoriesOfKDS.contains(*category->id);
        if (category->id) {
            shown.insert(*category->id);
        }
        // The tap handler owns its copy, because it can run long after this loop, when the
        // provider may hold a different list.
        const Category copy = *category;
        auto *chip = new SubCategoryInputChip(
            [copy] { categoryChangeLogic(copy); }, name.value_or(QString()), selected, true);
        chip->setObjectName(QStringLiteral("kdsCategoryChip_%1")
                                .arg(category->id ? QString::number(*category->id) : QString()));
        chip->setFixedDesignSize(123, 38);
        wrap->addWidget(chip);
    }
    // A chosen category the menu no longer has is shown as such, so that it
    // can be taken out of the choice like any other.
    QList<qint64> missing;
    // With 3, 7 and 12 chosen and a menu that has 3 and 5, this collects 7 and 12.
    for (const qint64 id : categoriesOfKDS) {
        if (!shown.contains(id)) {
            missing.append(id);
        }
    }
    // A QSet has no defined order; sorting by id keeps these chips in the same places from one
    // rebuild to the next.
    std::sort(missing.begin(), missing.end());
    for (const qint64 id : missing) {
        // Just the id is known here, so the logic receives a category whose other members keep
        // their defaults.
        Category gone;
        gone.id = id;
        auto *chip = new SubCategoryInputChip([gone] { categoryChangeLogic(gone); },
            AppLocalizations::of().format(Texts::Settings::missingCategory, QString::number(id)), true, true);
        chip->setObjectName(QStringLiteral("kdsMissingCategoryChip_%1").arg(id));
        wrap->addWidget(chip);
    }
    scroll->setWidget(chips);
    // The chips take the spare height and scroll within it, so the receipt settings below stay in
    // view.
    inner->addWidget(scroll, 1);
    inner->addWidget(labelWithAsterisk(Texts::Settings::printProductNames));
    inner->addWidget(new ReceiptProductsNames);
    column->addWidget(card, 1);
    m_root->addWidget(m_page);
}

void KdsCategories::changeEvent(QEvent *event)
{
    // Labels and category names are fixed as text when the page is built, so a new language needs
    // a new page.
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}
