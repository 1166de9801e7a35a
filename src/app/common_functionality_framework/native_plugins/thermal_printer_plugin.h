#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <memory>

class UsbPrinterFacility;

// The thermal receipt printers attached over USB: the system's USB printer
// facility, made on first use.
class ThermalPrinterPlugin : public NativePlugin
{
public:
    std::shared_ptr<UsbPrinterFacility> facility();

private:
    std::shared_ptr<UsbPrinterFacility> m_facility;
};
