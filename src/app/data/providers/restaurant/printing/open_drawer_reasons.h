#pragma once

// Why the cash drawer was opened. The index is what a drawer record stores
// and uploads, so the order is fixed.
enum class OpenDrawerReasons {
    orderNew = 0,
    orderCancel = 1,
    cashExpenditureWithdrawal = 2,
    manualMoreButton = 3
};

inline int reasonIndex(OpenDrawerReasons reason)
{
    return static_cast<int>(reason);
}
