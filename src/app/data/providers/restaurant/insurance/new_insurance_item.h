#pragma once

#include "data/models/insurance_pot.h"

// One line of a deposit being entered: a kind of returnable item and how many.
struct NewInsuranceItem
{
    InsurancePot item;
    qint64 quantity = 0;
};
