/*
 * Gives the interface its out-of-line virtual destructor, so sources can be deleted through it.
 */
#include "views/root/connectivity_source.h"

ConnectivitySource::~ConnectivitySource() = default;
