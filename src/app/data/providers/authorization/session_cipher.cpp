/*
 * Turns session text into its stored form and back. encrypt pads the bytes, draws an IV and runs
 * the cipher. decrypt goes the other way, checks the shape of the input before each step that
 * relies on it, and names the first failed check through whyNot. The key is derived once in the
 * constructor and not changed afterwards, so one object can serve several calls.
 */
#include "data/providers/authorization/session_cipher.h"

#include "logic/runtime_settings.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>

namespace {
// Serves as the AES block size, the IV length and the padding unit, so the three stay equal.
constexpr int blockSize = 16;
constexpr auto defaultPassphrase = "Tp4Wq9Ez2Nc7Vb1Lm6Xr3Ks8Jd5Gf0Hy";
const QString separator = QStringLiteral("::");

// AES-256-CTR over the whole input; encryption and decryption are the same.
std::optional<QByteArray> aes256Ctr(const QByteArray &key, const QByteArray &iv, const QByteArray &input)
{
    // The deleter frees the context on each return path, the failing ones included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) {
        return std::nullopt;
    }
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, k, v) != 1) {
        return std::nullopt;
    }
    // One spare block leaves room for what the finishing call might add. The resize below cuts the
    // array to the bytes really written.
    QByteArray output(input.size() + blockSize, Qt::Uninitialized);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
            reinterpret_cast<const unsigned char *>(input.constData()), static_cast<int>(input.size()))
        != 1) {
        return std::nullopt;
    }
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(output.data()) + written, &tail)
        != 1) {
        return std::nullopt;
    }
    output.resize(written + tail);
    return output;
}

QByteArray pad(QByteArray data)
{
    // The result is 1 to 16, not 0: 20 bytes get 12 bytes of value 12 and become 32, while 32
    // bytes get a whole extra block and become 48. So unpad can rely on a last byte that tells the
    // length.
    const int n = blockSize - static_cast<int>(data.size() % blockSize);
    data.append(n, static_cast<char>(n));
    return data;
}

std::optional<QByteArray> unpad(const QByteArray &data)
{
    // The empty test must precede data.back(), which needs at least one byte.
    if (data.isEmpty() || data.size() % blockSize != 0) {
        return std::nullopt;
    }
    const int n = static_cast<unsigned char>(data.back());
    if (n < 1 || n > blockSize) {
        return std::nullopt;
    }
    // Each of the last n bytes must equal n: an ending of 03 03 03 is removed, 02 03 03 is
    // refused. As n is at most 16 and the data at least 16 long, the start index cannot be
    // negative.
    for (qsizetype i = data.size() - n; i < data.size(); ++i) {
        if (static_cast<unsigned char>(data.at(i)) != n) {
            return std::nullopt;
        }
    }
    return data.left(data.size() - n);
}

std::optional<QByteArray> strictBase64(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Without the abort option Qt skips illegal characters and decodes the rest. Characters
    // outside Latin-1 become "?", which is not in the alphabet, so they are refused too.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

std::optional<QString> fail(QString *whyNot, const char *reason)
{
    if (whyNot) {
        *whyNot = QString::fromLatin1(reason);
    }
    return std::nullopt;
}
} // namespace

// The digest is 32 bytes for a passphrase of whatever length, which is exactly the key size
// AES-256 needs.
SessionCipher::SessionCipher(const QString &passphrase)
    : m_key(QCryptographicHash::hash(passphrase.toUtf8(), QCryptographicHash::Sha256))
{ }

QString SessionCipher::configuredPassphrase()
{
    return RuntimeSettings::text(QStringLiteral("sessionPassphrase"), QString::fromLatin1(defaultPassphrase));
}

SessionCipher SessionCipher::fromSettings()
{
    return SessionCipher(configuredPassphrase());
}

QString SessionCipher::encrypt(const QString &plainText) const
{
    QByteArray iv(blockSize, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 16 bytes are 4 words. Under one key, a repeated IV would
    // repeat the counter mode keystream.
    QRandomGenerator::system()->fillRange(
        reinterpret_cast<quint32 *>(iv.data()), blockSize / sizeof(quint32));
    const auto cipherText = aes256Ctr(m_key, iv, pad(plainText.toUtf8()));
    if (!cipherText) {
        // Only a broken crypto library gets here; an empty text stores nothing readable.
        return QString();
    }
    return QString::fromLatin1(iv.toBase64()) + separator + QString::fromLatin1(cipherText->toBase64());
}

std::optional<QString> SessionCipher::decrypt(const QString &stored, QString *whyNot) const
{
    // The Base64 alphabet has no colon, so the separator cannot occur inside either part.
    const QStringList parts = stored.split(separator);
    if (parts.size() != 2) {
        return fail(whyNot, "the stored session is not two parts around the separator");
    }
    const auto iv = strictBase64(parts.at(0));
    const auto cipherText = strictBase64(parts.at(1));
    if (!iv || !cipherText) {
        return fail(whyNot, "the stored session is not Base64");
    }
    // Must be tested before aes256Ctr, which hands OpenSSL a bare pointer from which 16 bytes are
    // read.
    if (iv->size() != blockSize) {
        return fail(whyNot, "the stored session has no 16-byte IV");
    }
    if (cipherText->isEmpty() || cipherText->size() % blockSize != 0) {
        return fail(whyNot, "the stored session is not whole blocks");
    }
    const auto padded = aes256Ctr(m_key, *iv, *cipherText);
    if (!padded) {
        return fail(whyNot, "the stored session cannot be decrypted");
    }
    const auto plain = unpad(*padded);
    if (!plain) {
        return fail(whyNot, "the stored session has bad padding (another passphrase?)");
    }
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a next
    // chunk.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*plain);
    // Asked after the assignment to QString, because that conversion does the decoding and sets
    // the error state.
    if (utf8.hasError()) {
        return fail(whyNot, "the stored session is not UTF-8 text (another passphrase?)");
    }
    return text;
}
