/*
 * Converts drawer opening reasons to their names and to and from their stored numbers.
 */
#include "data/models/open_drawer_reasons.h"

QString toString(OpenDrawerReasons reason)
{
    switch (reason) {
    case OpenDrawerReasons::orderNew: return QStringLiteral("OpenDrawerReasons.orderNew");
    case OpenDrawerReasons::orderCancel: return QStringLiteral("OpenDrawerReasons.orderCancel");
    case OpenDrawerReasons::cashExpenditureWithdrawal:
        return QStringLiteral("OpenDrawerReasons.cashExpenditureWithdrawal");
    case OpenDrawerReasons::manualMoreButton: return QStringLiteral("OpenDrawerReasons.manualMoreButton");
    }
    return {};
}

int openDrawerReasonIndex(OpenDrawerReasons reason)
{
    return static_cast<int>(reason);
}

std::optional<OpenDrawerReasons> openDrawerReasonFromIndex(qint64 index)
{
    // The bound is the last member's number and must grow with the enum. 3 gives manualMoreButton,
    // while 4 and -1 give nothing instead of an invalid enumerator.
    if (index < 0 || index > 3) {
        return std::nullopt;
    }
    return static_cast<OpenDrawerReasons>(index);
}
