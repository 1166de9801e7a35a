#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// What builders and fields share: the condition being built.
class FluentBase
{
public:
    QString whereText;
    QVariantList whereArgs;
    QStringList groupBy;
    QStringList having;
};
