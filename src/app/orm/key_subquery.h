#pragma once

#include <QString>
#include <QVariantList>

// "SELECT `id` FROM <table> WHERE ..." with its bound arguments: the keys of
// the rows a builder selects, for use inside another statement.
class KeySubquery
{
public:
    QString sql;
    QVariantList args;
};
