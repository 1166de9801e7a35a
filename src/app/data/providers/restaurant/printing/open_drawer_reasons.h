/*
 * Gives a drawer reason's index by forwarding to openDrawerReasonIndex().
 */
#pragma once

#include "data/models/open_drawer_reasons.h"

inline int reasonIndex(OpenDrawerReasons reason)
{
    return openDrawerReasonIndex(reason);
}
