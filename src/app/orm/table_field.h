#pragma once

#include "orm/norvane_enums.h"

#include <QString>

// A column as it exists in the file: its name and its declared type.
class TableField
{
public:
    TableField(QString name, DbType type)
        : name(std::move(name))
        , type(type)
    { }

    QString toString() const { return name; }

    QString name;
    DbType type;
};
