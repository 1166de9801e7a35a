#pragma once

#include "data/providers/synchronization/local_server_end_points.h"
#include "data/providers/synchronization/station_server.h"

#include <functional>

// Where the links between stations install their route handlers: a station
// server directly, or the station network, which registers them on every
// (re)start of its server.
using StationRouteSink = std::function<void(LocalServerEndPoints, StationRouteHandler, StationSenderCheck)>;
