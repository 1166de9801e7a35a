#pragma once

#include "orm/crud_operations_base.h"

#include <optional>

// What every record holds besides its columns.
class TableBase : public CrudOperationsBase
{
public:
    // The row's key; empty until the row is first saved.
    std::optional<qint64> id;
    // The row's soft-delete mark.
    std::optional<bool> isDeleted;
    // On for a record made by the constructor, off for one read from a row:
    // queries made from a record with the flag on hide marked rows, and their
    // deletes mark rows instead of removing them.
    bool softDeleteMode = true;
};
