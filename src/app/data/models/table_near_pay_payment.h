/*
 * Gives callers this payment table's definition through shared(); the constructor declares its
 * columns.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "nearPayPayment".
class TableNearPayPayment : public NorvaneTableBase
{
public:
    TableNearPayPayment();

    static std::shared_ptr<TableNearPayPayment> shared()
    {
        return sharedTableDefinition<TableNearPayPayment>();
    }
};
