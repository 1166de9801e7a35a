#pragma once

#include "data/models/supplementary_option.h"

#include <QtGlobal>

// A catalogue option chosen for a product, and how many of it go with one
// unit of the line.
struct SupplementaryOptionChoice
{
    SupplementaryOption option;
    qint64 quantity = 1;
};
