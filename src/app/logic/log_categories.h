#pragma once

#include <QLoggingCategory>

// One logging category per part of the program, so that a part's messages
// can be switched on or off with QT_LOGGING_RULES (for example
// "tavrix.printing.debug=false"). All levels are on by default. The station
// network has its own, lcLocalNetwork ("tavrix.localnetwork").
Q_DECLARE_LOGGING_CATEGORY(lcData) // "tavrix.data": the database, records and stored preferences
Q_DECLARE_LOGGING_CATEGORY(lcApi) // "tavrix.api": the back-end client, push channel and error reports
Q_DECLARE_LOGGING_CATEGORY(lcOrders) // "tavrix.orders": orders and card payments
Q_DECLARE_LOGGING_CATEGORY(lcPrinting) // "tavrix.printing": printers and receipts
Q_DECLARE_LOGGING_CATEGORY(lcUi) // "tavrix.ui": the shell and its screens
