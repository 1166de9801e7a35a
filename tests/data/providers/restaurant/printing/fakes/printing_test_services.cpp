/*
 * Fills a registry with the program's services, adds a USB printers provider built on the fake
 * facility, and hands out the providers by reading them from that registry.
 */
#include "data/providers/restaurant/printing/fakes/printing_test_services.h"

#include "data/providers/app_services.h"
#include "data/providers/restaurant/printing/founding_day_provider.h"
#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/restaurant/printing/restaurant_printing_provider.h"
#include "data/providers/restaurant/printing/usb_printers_provider.h"

PrintingTestServices::PrintingTestServices()
{
    registerAppServices(registry);
    // The factory keeps its own share of the facility and does not capture this object, so the
    // provider and the test work on the same fake.
    auto facility = usbFacility;
    registry.add<USBPrintersProvider>([facility] { return std::make_unique<USBPrintersProvider>(facility); });
}

PrintingTestServices::~PrintingTestServices() = default;

RestaurantPrintingProvider &PrintingTestServices::printing()
{
    return registry.read<RestaurantPrintingProvider>();
}

USBPrintersProvider &PrintingTestServices::usb()
{
    return registry.read<USBPrintersProvider>();
}

PrintingSyncProvider &PrintingTestServices::sync()
{
    return registry.read<PrintingSyncProvider>();
}

FoundingDayProvider &PrintingTestServices::foundingDay()
{
    return registry.read<FoundingDayProvider>();
}
