#pragma once

#include <QImage>

#include <qcoro/qcorotask.h>

#include <optional>

// The reports of the running shift, laid out and rasterised on the station
// from its own records; none without an active shift or when the layout fails.
QCoro::Task<std::optional<QImage>> getShiftSummaryReceipt();
QCoro::Task<std::optional<QImage>> getOrdersSummaryReceipt();

// The report enlarged, with Print and Close.
void displayReportDialog(QImage image);

// Hands the image to every cashier printer of the station, without waiting;
// says so when the station has none.
void printReceiptImage(QImage image);
