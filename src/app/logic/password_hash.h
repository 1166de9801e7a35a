#pragma once

#include <QString>

// A salted, slow hash of a password (PBKDF2 with HMAC-SHA-256), kept so that
// a password can be checked later without keeping the password itself. The
// stored text carries everything the check needs:
//   pbkdf2_sha256$<iterations>$<salt, Base64>$<hash, Base64>
class PasswordHash
{
public:
    static constexpr int defaultIterations = 100'000;

    // A new random 16-byte salt each time, so two hashes of one password differ.
    static QString make(const QString &password, int iterations = defaultIterations);
    // True only when `stored` is a hash made by make() from this password.
    // Anything else (an empty text, a password kept in the clear, a damaged
    // or implausible hash) gives false.
    static bool verify(const QString &stored, const QString &password);
    static bool isHash(const QString &stored);
};
