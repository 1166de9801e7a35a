/*
 * Shows the receipt name choice as radio buttons whose marks come from RestaurantProvider, not
 * from the buttons themselves. A click hands its value to changeReceiptProductsNamesMoodLogic();
 * the provider's change signal then leads through scheduleRebuild() to rebuild(), which makes new
 * buttons from the stored value. Language changes take the same path.
 */
#include "views/screens/home/menu/settings/receipt_products_names.h"

#include "common_functionality_framework/app_navigation_handler.h"
#include "data/providers/restaurant/print_products_names_mood.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/texts/settings_texts.h"
#include "views/constants/app_text_style.h"
#include "views/constants/design_units.h"
#include "views/screens/home/menu/settings/settings_logic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTimer>

ReceiptProductsNames::ReceiptProductsNames(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptProductsNames"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(DesignUnits::wi(24));
    connect(&AppNavigationHandler::getBuildContext().read<RestaurantProvider>(), &RestaurantProvider::changed,
        this, &ReceiptProductsNames::scheduleRebuild);
    rebuild();
}

// Several requests before the next event loop pass lead to one rebuild. The flag is cleared first,
// so a request made during the rebuild is kept.
void ReceiptProductsNames::scheduleRebuild()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        rebuild();
    });
}

void ReceiptProductsNames::rebuild()
{
    // A layout item does not own its widget, so the two are freed separately; the closing stretch
    // has no widget. Buttons are deleted later because one may still be handling a click.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (item->widget()) {
            item->widget()->deleteLater();
        }
        delete item;
    }
    const PrintProductsNamesMood chosen
        = AppNavigationHandler::getBuildContext().read<RestaurantProvider>().printProductsNamesMood();
    struct Choice
    {
        PrintProductsNamesMood value;
        const TextPair &label;
        const char *name;
    };
    const Choice choices[] = {{PrintProductsNamesMood::all, Texts::Settings::namesAll, "namesAllRadio"},
        {PrintProductsNamesMood::arabicOnly, Texts::Settings::namesArabicOnly, "namesArabicOnlyRadio"},
        {PrintProductsNamesMood::englishOnly, Texts::Settings::namesEnglishOnly, "namesEnglishOnlyRadio"}};
    for (const Choice &choice : choices) {
        auto *radio = new QRadioButton(tx(choice.label));
        radio->setObjectName(QString::fromLatin1(choice.name));
        radio->setFont(AppTextStyle::textStyle15());
        // Old buttons waiting for deletion are still siblings of the new ones, and automatic
        // exclusivity would put them all in one group. The comparison with the stored value sets
        // each mark instead.
        radio->setAutoExclusive(false);
        radio->setChecked(choice.value == chosen);
        // Copied because the array of choices is gone when the click arrives.
        const PrintProductsNamesMood value = choice.value;
        connect(radio, &QRadioButton::clicked, this, [value] { changeReceiptProductsNamesMoodLogic(value); });
        m_row->addWidget(radio);
    }
    m_row->addStretch(1);
}

void ReceiptProductsNames::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        scheduleRebuild();
    }
    QWidget::changeEvent(event);
}
