#pragma once

// Checks shared by the JSON model tests.

#include "logic/json_text.h"

#include <QStringList>
#include <QTest>

namespace ModelJsonChecks {

inline Json parse(const char *text)
{
    return JsonText::parse(QByteArrayView(text));
}

inline QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys << QString::fromStdString(it.key());
    }
    return keys;
}

// The keys every back-end document starts with, then its own.
inline QStringList withBase(const QStringList &keys)
{
    return QStringList({"id", "membership_no", "created_at"}) + keys;
}

// Written, read back and written again: the same text, so every value and
// the key order survive.
template<class T> void checkRoundTrip(const Json &document, const QStringList &expectedKeys)
{
    const Json first = T::fromJson(document).toJson();
    QCOMPARE(keysOf(first), expectedKeys);
    const Json second = T::fromJson(first).toJson();
    QCOMPARE(JsonText::dumpText(second), JsonText::dumpText(first));
}

} // namespace ModelJsonChecks
