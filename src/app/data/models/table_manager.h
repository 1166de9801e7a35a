#pragma once

#include "data/models/my_db_model.h"
#include "orm/norvane_provider.h"

// The table access of one record class: a provider over the station's
// database for the table of the definition, keyed by "id".
template<typename Definition> class TableManager : public NorvaneProvider
{
public:
    TableManager()
        : NorvaneProvider(std::make_shared<MyDbModel>(), Definition::shared()->tableName,
            {QStringLiteral("id")}, QStringLiteral("id=?"))
    { }
};
