#pragma once

#include <QString>
#include <QVariant>

struct sqlite3_stmt;

// The current row of a select while it is being stepped, on the database
// worker. Valid only inside the call that hands it out.
class DbRow
{
public:
    explicit DbRow(sqlite3_stmt *statement)
        : m_statement(statement)
    { }

    int columnCount() const;
    QString columnName(int column) const;
    // The value as a row map of DbSession::query holds it: integers as
    // qlonglong, reals as double, text as QString, blobs as QByteArray, null
    // as an invalid QVariant.
    QVariant value(int column) const;

    // The column's storage class in this row, and its value read as that
    // class without a QVariant.
    enum class Kind { integer, real, text, blob, null };
    Kind kind(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    sqlite3_stmt *m_statement;
};
