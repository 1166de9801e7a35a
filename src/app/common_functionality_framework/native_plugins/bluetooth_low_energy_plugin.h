#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QStringList>

// Bluetooth Low Energy. The program uses no Bluetooth device: it reports that
// there is no adapter and finds no devices.
class BluetoothLowEnergyPlugin : public NativePlugin
{
public:
    bool hasAdapter() const { return false; }
    QStringList devices() const { return {}; }
};
