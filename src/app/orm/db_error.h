#pragma once

#include <QString>

#include <stdexcept>

// A failure of the database: opening, a statement, or a rule of the schema.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }

    QString message() const { return QString::fromStdString(what()); }
};
