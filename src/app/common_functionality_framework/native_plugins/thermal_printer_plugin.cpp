/*
 * Creates the USB facility on the first request and shares it with later callers; while creation
 * yields null, each call tries again.
 */
#include "common_functionality_framework/native_plugins/thermal_printer_plugin.h"

#include "data/providers/restaurant/printing/usb_printer_facility.h"

std::shared_ptr<UsbPrinterFacility> ThermalPrinterPlugin::facility()
{
    if (!m_facility) {
        m_facility = UsbPrinterFacility::createForThisSystem();
    }
    return m_facility;
}
