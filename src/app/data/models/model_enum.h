#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One member of a model enumeration: its name (for the text form) and the
// wire value the documents carry.
template<class E, class Wire = QStringView> struct EnumEntry
{
    E member;
    QStringView name;
    Wire wire;
};

// The first member, in table order, whose wire value equals the stored one
// (exactly); nothing when none does or nothing is stored.
template<class E, class Wire, size_t N, class Stored>
std::optional<E> enumFromWire(const EnumEntry<E, Wire> (&table)[N], const std::optional<Stored> &stored)
{
    if (!stored) {
        return std::nullopt;
    }
    for (const auto &entry : table) {
        if (entry.wire == *stored) {
            return entry.member;
        }
    }
    return std::nullopt;
}

template<class E, class Wire, size_t N>
const EnumEntry<E, Wire> &enumEntry(const EnumEntry<E, Wire> (&table)[N], E member)
{
    for (const auto &entry : table) {
        if (entry.member == member) {
            return entry;
        }
    }
    return table[0];
}

// "Enumeration.member", the text form used in diagnostics.
template<class E, class Wire, size_t N>
QString enumText(const EnumEntry<E, Wire> (&table)[N], QStringView enumeration, E member)
{
    return enumeration.toString() + QLatin1Char('.') + enumEntry(table, member).name.toString();
}
