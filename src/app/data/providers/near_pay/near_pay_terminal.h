#pragma once

#include <QString>

#include <memory>

class NearPayTerminalClient;

enum class NearPayEnvironment { sandbox, production };

// The card terminal of this station: makes the clients that run payments.
class NearPayTerminal
{
public:
    virtual ~NearPayTerminal() = default;

    // This station carries a terminal.
    virtual bool isPresent() const = 0;
    // A client authenticating with the terminal token (a JWT) in the environment.
    virtual std::shared_ptr<NearPayTerminalClient> createClient(QString token, NearPayEnvironment environment)
        = 0;
};
