#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class DbConnection;

// Opens the database of a connection description.
class NorvaneConnectionBase
{
public:
    virtual ~NorvaneConnectionBase() = default;
    virtual QCoro::Task<std::shared_ptr<DbConnection>> openDb() = 0;
};
