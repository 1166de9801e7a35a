/*
 * Turns a password into a self-describing text and checks passwords against such a text. make()
 * draws a salt, derives the hash and joins the parts with '$'; verify() takes them apart with
 * split() and repeats derive() with the stored salt and count. Because the count travels with the
 * hash, stored texts stay checkable when the default count changes.
 */
#include "logic/password_hash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <optional>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace {
const QString scheme = QStringLiteral("pbkdf2_sha256");
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
// A stored count beyond this is damaged or hostile: refuse it rather than
// spend minutes hashing.
constexpr int maxIterations = 10'000'000;

// Gives 32 bytes, or an empty array when OpenSSL reports failure; both callers test for that by
// size.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(hashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations, EVP_sha256(),
        hashBytes, reinterpret_cast<unsigned char *>(out.data()));
    return ok == 1 ? out : QByteArray();
}

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Parts> split(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme) {
        return std::nullopt;
    }
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > maxIterations) {
        return std::nullopt;
    }
    const auto salt
        = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash
        = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The salt may have any length but zero; the hash must decode to exactly 32 bytes, which
    // verify() relies on.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != hashBytes) {
        return std::nullopt;
    }
    return Parts {iterations, salt.decoded, hash.decoded};
}
} // namespace

QString PasswordHash::make(const QString &password, int iterations)
{
    // Keeps the count within what split() accepts, or the new hash could never be verified: 0
    // becomes 1, and 20,000,000 becomes 10,000,000.
    iterations = std::clamp(iterations, 1, maxIterations);
    QByteArray salt(saltBytes, Qt::Uninitialized);
    // Fills the 16 bytes as four 32-bit words, so saltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), saltBytes / 4);
    const QByteArray hash = derive(password, salt, iterations);
    if (hash.isEmpty()) {
        return QString();
    }
    return scheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool PasswordHash::verify(const QString &stored, const QString &password)
{
    const auto parts = split(stored);
    if (!parts) {
        return false;
    }
    const QByteArray candidate = derive(password, parts->salt, parts->iterations);
    // A failed derivation has size 0 against 32 and stops before the comparison. CRYPTO_memcmp
    // takes the same time wherever the bytes differ.
    return candidate.size() == parts->hash.size()
        && CRYPTO_memcmp(candidate.constData(), parts->hash.constData(), size_t(candidate.size())) == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    return split(stored).has_value();
}
