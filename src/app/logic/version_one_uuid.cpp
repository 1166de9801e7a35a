/*
 * Builds the text of time-based UUIDs from a clock reading, a clock sequence and a node. One
 * process-wide generator holds the last time, the sequence and the node. They are read and
 * advanced under its mutex, and the bytes are then laid out from local copies.
 */
#include "logic/version_one_uuid.h"

#include "logic/app_clock.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <array>

namespace {

// 100 ns steps between 1582-10-15 00:00 UTC and 1970-01-01 00:00 UTC.
constexpr quint64 gregorianOffset = 0x01B21DD213814000ULL;

struct Generator
{
    QMutex mutex;
    bool started = false;
    quint64 lastTime = 0;
    quint16 clockSequence = 0;
    std::array<quint8, 6> node {};

    void start()
    {
        auto *random = QRandomGenerator::system();
        clockSequence = quint16(random->bounded(0x4000));
        const quint64 bits = random->generate64();
        for (size_t i = 0; i < node.size(); ++i) {
            node[i] = quint8(bits >> (8 * i));
        }
        node[0] |= 0x01; // multicast: never a real card's address
        started = true;
    }
};

Generator &generator()
{
    static Generator instance;
    return instance;
}

} // namespace

QString VersionOneUuid::create()
{
    Generator &g = generator();
    quint64 time = 0;
    quint16 sequence = 0;
    std::array<quint8, 6> node {};
    {
        QMutexLocker lock(&g.mutex);
        if (!g.started) {
            g.start();
        }
        const qint64 ms = AppClock::nowUtc().toMSecsSinceEpoch();
        // One millisecond is 10000 steps of 100 ns, so 1 ms after the start of 1970 becomes
        // gregorianOffset + 10000.
        time = quint64(ms) * 10000ULL + gregorianOffset;
        if (g.lastTime != 0 && time < g.lastTime && g.lastTime - time > 10000ULL * 1000) {
            // The clock went back by more than a second: a new sequence keeps
            // the ids apart from those already made.
            g.clockSequence = quint16((g.clockSequence + 1) & 0x3FFF);
        } else if (time <= g.lastTime) {
            // Also taken when the clock went back by a second or less. Three ids made in one
            // millisecond at time T get T, T + 1 and T + 2.
            time = g.lastTime + 1;
        }
        g.lastTime = time;
        sequence = g.clockSequence;
        node = g.node;
    }
    // Keeps the top 12 of the 60 time bits and sets the version digit: 0x01EE becomes 0x11EE.
    const quint16 timeHigh = quint16(((time >> 48) & 0x0FFF) | 0x1000);
    QByteArray bytes(16, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char(quint8(time >> (8 * (3 - i))));
    }
    bytes[4] = char(quint8(time >> 40));
    bytes[5] = char(quint8(time >> 32));
    bytes[6] = char(quint8(timeHigh >> 8));
    bytes[7] = char(quint8(timeHigh));
    // The two top bits are the variant, binary 10, so sequence 0x3FFF gives the bytes BF FF.
    bytes[8] = char(quint8(((sequence >> 8) & 0x3F) | 0x80));
    bytes[9] = char(quint8(sequence));
    for (int i = 0; i < 6; ++i) {
        bytes[10 + i] = char(node[size_t(i)]);
    }
    const QByteArray hex = bytes.toHex();
    return QString::fromLatin1(
        hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20));
}
