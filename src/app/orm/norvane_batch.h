/*
 * Keeps statements in the order they were added, each tagged with its kind, and hands them out as
 * a read-only list for the caller to run.
 */
#pragma once

#include "orm/sql_statement.h"

#include <QList>

// Statements collected for one database while a batch is open, committed
// together in one transaction.
class NorvaneBatch
{
public:
    enum class Kind { execute, update, remove };

    struct Operation
    {
        Kind kind;
        SqlStatement statement;
    };

    void add(Kind kind, SqlStatement statement) { m_operations.append({kind, std::move(statement)}); }
    void add(Kind kind, const QList<SqlStatement> &statements)
    {
        // Makes room for the whole group first, so the loop does not reallocate; an empty list
        // adds nothing.
        m_operations.reserve(m_operations.size() + statements.size());
        for (const SqlStatement &statement : statements) {
            m_operations.append({kind, statement});
        }
    }
    const QList<Operation> &operations() const { return m_operations; }
    bool isEmpty() const { return m_operations.isEmpty(); }

private:
    QList<Operation> m_operations;
};
