/*
 * Finds a catalogue option by a linear search through the options RestaurantProvider holds,
 * returning null when the provider or a match is missing.
 */
#include "data/providers/restaurant/printing/catalogue_option_print_names.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/restaurant/restaurant_provider.h"

std::shared_ptr<SupplementaryOption> CatalogueOptionPrintNames::find(
    std::optional<qint64> supplementaryOptionId, std::optional<qint64> productSupplementaryId)
{
    const RestaurantProvider *restaurant = MainApiController::findService<RestaurantProvider>();
    if (!restaurant) {
        return nullptr;
    }
    for (const auto &option : restaurant->supplementaryOptions()) {
        // Both ids must agree. An empty id passed in matches only an empty id held, never serves
        // as a wildcard.
        if (option && option->supplementary_option_id == supplementaryOptionId
            && option->id == productSupplementaryId) {
            return option;
        }
    }
    return nullptr;
}
