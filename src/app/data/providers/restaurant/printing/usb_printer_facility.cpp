/*
 * Picks the USB printer implementation at build time: Windows gets its own class, and every other
 * system gets the Linux one.
 */
#include "data/providers/restaurant/printing/usb_printer_facility.h"

#ifdef Q_OS_WIN
#include "data/providers/restaurant/printing/windows_usb_printer_facility.h"
#else
#include "data/providers/restaurant/printing/linux_usb_printer_facility.h"
#endif

std::shared_ptr<UsbPrinterFacility> UsbPrinterFacility::createForThisSystem()
{
#ifdef Q_OS_WIN
    return std::make_shared<WindowsUsbPrinterFacility>();
#else
    return std::make_shared<LinuxUsbPrinterFacility>();
#endif
}
