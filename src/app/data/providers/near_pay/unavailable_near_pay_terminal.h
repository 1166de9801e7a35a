#pragma once

#include "data/providers/near_pay/near_pay_terminal.h"

// The terminal of a station that has none (every Windows station, and this
// machine): every client fails to initialise, so no payment is ever taken
// or reported as taken.
class UnavailableNearPayTerminal : public NearPayTerminal
{
public:
    static QString noTerminalText() { return QStringLiteral("No NearPay terminal on this station"); }

    bool isPresent() const override { return false; }
    std::shared_ptr<NearPayTerminalClient> createClient(
        QString token, NearPayEnvironment environment) override;
};
