#pragma once

#include "orm/row_map.h"

// What the generic database code needs of a record: its values as a row.
class CrudOperationsBase
{
public:
    virtual ~CrudOperationsBase() = default;
    virtual RowMap toMap(bool forJson = false, bool forQuery = false) const = 0;
};
