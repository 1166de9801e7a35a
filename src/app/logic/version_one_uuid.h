#pragma once

#include <QString>

// Time-based (version 1) UUIDs in their 36-character lower-case text form.
// QUuid::createUuid makes version 4, which the back-end does not expect for
// orders, returns and kitchen batches.
class VersionOneUuid
{
public:
    // The time comes from AppClock; ids made in the same 100 ns step (or
    // after the clock went back) still differ. The node is a random
    // multicast address chosen once per run, as the standard allows for a
    // program that does not use a network card's address.
    static QString create();
};
