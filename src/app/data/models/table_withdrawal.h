#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "withdrawal".
class TableWithdrawal : public NorvaneTableBase
{
public:
    TableWithdrawal();

    static std::shared_ptr<TableWithdrawal> shared() { return sharedTableDefinition<TableWithdrawal>(); }
};
