#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class Category;
class TavrixDevice;
enum class PrintProductsNamesMood;

// The operations of the settings pages. Each reaches its service object
// through the root context and returns at once; the pages follow the
// services' notifications.

// Reads the stored National Day logo switch (not awaited).
void loadOnSettingsOpen();

void changeAutoPrintCustomerReceiptLogic(bool value);
void changeOrdersNumbersAreIncrementalLogic(bool value);
void changeReceiptProductsNamesMoodLogic(PrintProductsNamesMood value);
void onConnectToPusherLogic();

void categoryChangeLogic(const Category &category);
void clearAllCategoriesLogic();

void onReSyncDeviceLogic(const TavrixDevice &device);
void onDeleteDeviceLogic(const TavrixDevice &device);
// Only an address that is one IPv4 address and nothing else is contacted.
void onConnectWithIp(const QString &ip);
