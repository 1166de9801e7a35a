/*
 * Defines the logging category with Info as its default threshold.
 */
#include "data/providers/synchronization/local_network_logging.h"

Q_LOGGING_CATEGORY(lcLocalNetwork, "tavrix.localnetwork", QtInfoMsg)
