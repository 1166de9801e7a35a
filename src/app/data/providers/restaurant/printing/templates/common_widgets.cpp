/*
 * Builds the opening, timestamp and closing rows of a report as layout elements; nothing is
 * rendered here. The header reads the business name from the restaurant service and embeds the
 * timestamp row. The printed time is the moment the element is built, not the moment it reaches
 * the printer.
 */
#include "data/providers/restaurant/printing/templates/common_widgets.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "data/providers/time/time_provider.h"

using namespace PrintLayout;
using namespace PrintHelpers;

Element CommonWidgets::shiftAndOrdersSummaryReceiptHeader(const QString &title)
{
    std::vector<Element> rows;
    const RestaurantProvider *restaurant = MainApiController::findService<RestaurantProvider>();
    // Without the service, its settings or a non-empty name, this row is left out and the title
    // becomes the first row.
    if (restaurant && restaurant->restaurantSettings()) {
        const auto &name = restaurant->restaurantSettings()->en_business_name;
        if (name && !name->isEmpty()) {
            rows.push_back(createText(*name, {Alignment::center(), 32}));
        }
    }
    rows.push_back(createText(title, {Alignment::center(), 32}));
    rows.push_back(printedAtLabel());
    rows.push_back(divider(30, 2));
    return column(std::move(rows), CrossAxisAlignment::Center);
}

Element CommonWidgets::printedAtLabel()
{
    return createText(QStringLiteral("Printed at: ") + dateFormatter(TimeProvider::currentUTCMoment()),
        {Alignment::center(), 32});
}

Element CommonWidgets::endOfReceiptLabel(const QString &label)
{
    return column({divider(30, 2), createText(label, {Alignment::center(), 32})}, CrossAxisAlignment::Center);
}
