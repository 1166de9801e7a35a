#pragma once

#include <QString>

#include <optional>

// Which database a connection opens and how.
class NorvaneConnection
{
public:
    QString databaseName;
    // None: the file is opened without a key. An empty text is still a key.
    std::optional<QString> password;
    int version = 1;
};
