/*
 * Holds the one definition of each category that the header declares.
 */
#include "logic/log_categories.h"

Q_LOGGING_CATEGORY(lcData, "tavrix.data")
Q_LOGGING_CATEGORY(lcApi, "tavrix.api")
Q_LOGGING_CATEGORY(lcOrders, "tavrix.orders")
Q_LOGGING_CATEGORY(lcPrinting, "tavrix.printing")
Q_LOGGING_CATEGORY(lcUi, "tavrix.ui")
