/*
 * Looks up the registered reader through the root context on each call of current().
 */
#include "data/models/catalogue_reader.h"

#include "common_functionality_framework/app_navigation_handler.h"

CatalogueReader::~CatalogueReader() = default;

const CatalogueReader &CatalogueReader::current()
{
    return AppNavigationHandler::getBuildContext().read<CatalogueReader>();
}
