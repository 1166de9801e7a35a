/*
 * Reads the columns of a statement's current row, either as a QVariant chosen by storage class or
 * directly as one C++ type. It keeps no data of its own, so the answers change with each step of
 * the statement.
 */
#include "orm/db_row.h"

#include <QByteArray>

#include <sqlite3.h>

int DbRow::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString DbRow::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QVariant DbRow::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: {
        // The text is fetched before its length, because fetching may convert the value and so
        // change the byte count.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, column)));
    }
    default: return QVariant();
    }
}

// To be asked before integer, real or text: once SQLite has converted a value, the type it reports
// is undefined.
DbRow::Kind DbRow::kind(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER: return Kind::integer;
    case SQLITE_FLOAT: return Kind::real;
    case SQLITE_TEXT: return Kind::text;
    case SQLITE_BLOB: return Kind::blob;
    default: return Kind::null;
    }
}

// SQLite converts other classes: null gives 0, the text "12" gives 12.
qint64 DbRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double DbRow::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString DbRow::text(int column) const
{
    // For null the pointer is null and the length 0, which gives an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
}
