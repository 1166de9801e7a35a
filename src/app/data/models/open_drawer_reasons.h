#pragma once

#include <QString>

#include <optional>

// Why the cash drawer was opened. The position of a member is stored in
// drawerRecord.reason_index and uploaded as the reason, so the numbers are
// fixed: every station must use the same ones.
enum class OpenDrawerReasons {
    orderNew = 0,
    orderCancel = 1,
    cashExpenditureWithdrawal = 2,
    manualMoreButton = 3,
};

// "OpenDrawerReasons." followed by the member name.
QString toString(OpenDrawerReasons reason);
// The position stored in reason_index.
int openDrawerReasonIndex(OpenDrawerReasons reason);
std::optional<OpenDrawerReasons> openDrawerReasonFromIndex(qint64 index);
