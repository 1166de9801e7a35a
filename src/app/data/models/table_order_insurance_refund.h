/*
 * Gives callers the insurance refund table's definition through shared(); the payment table uses
 * it as a parent.
 */
#pragma once

#include "orm/norvane_table_base.h"

// Definition of the table "orderInsuranceRefund".
class TableOrderInsuranceRefund : public NorvaneTableBase
{
public:
    TableOrderInsuranceRefund();

    static std::shared_ptr<TableOrderInsuranceRefund> shared()
    {
        return sharedTableDefinition<TableOrderInsuranceRefund>();
    }
};
