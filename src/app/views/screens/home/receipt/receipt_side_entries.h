#pragma once

#include <memory>

class QWidget;
class RestaurantOrderController;

// What the receipt panel shows or opens that is built elsewhere: the totals
// box with the pay button under a local order, the receipt of an online
// order, the deposit dialog and the table picker. Each entry is a plain page
// naming itself until its own screen replaces it.
namespace ReceiptSideEntries {
QWidget *receiptDetailsForNormalOrder(
    const std::shared_ptr<RestaurantOrderController> &order, QWidget *parent);
QWidget *onlineOrderReceipt(QWidget *parent);
void openAddInsuranceDialog(const std::shared_ptr<RestaurantOrderController> &order);
void openTablePicker(const std::shared_ptr<RestaurantOrderController> &order);
} // namespace ReceiptSideEntries
