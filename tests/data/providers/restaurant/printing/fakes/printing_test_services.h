#pragma once

#include "common_functionality_framework/service_registry.h"
#include "data/providers/restaurant/printing/fakes/fake_usb_printer_facility.h"

#include <memory>

class FoundingDayProvider;
class PrintingSyncProvider;
class RestaurantPrintingProvider;
class USBPrintersProvider;

// The program's service objects for one test, with a fake USB printer
// facility in place of the system's.
class PrintingTestServices
{
public:
    PrintingTestServices();
    ~PrintingTestServices();

    RestaurantPrintingProvider &printing();
    USBPrintersProvider &usb();
    PrintingSyncProvider &sync();
    FoundingDayProvider &foundingDay();

    std::shared_ptr<FakeUsbPrinterFacility> usbFacility = std::make_shared<FakeUsbPrinterFacility>();
    ServiceRegistry registry;
};
