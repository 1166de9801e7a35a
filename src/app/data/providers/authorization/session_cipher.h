#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The cipher of the stored staff session. The key is the SHA-256 digest of a
// passphrase; each encryption takes a fresh random 16-byte IV, pads the UTF-8
// text with PKCS#7 and encrypts it with AES-256 in counter mode. The stored
// form is Base64 of the IV, "::", Base64 of the ciphertext. Counter mode has
// no integrity check of its own: a wrong passphrase is caught by the padding
// and by the text not being UTF-8, so it gives none.
class SessionCipher
{
public:
    explicit SessionCipher(const QString &passphrase);

    // The passphrase of this installation (setting "sessionPassphrase").
    static QString configuredPassphrase();
    static SessionCipher fromSettings();

    QString encrypt(const QString &plainText) const;
    // None for any text that is not a stored form made with this passphrase:
    // not exactly two parts around "::", bad Base64, an IV that is not 16
    // bytes, a ciphertext that is not whole blocks, bad padding, or a result
    // that is not UTF-8. `whyNot`, when given, receives the reason.
    std::optional<QString> decrypt(const QString &stored, QString *whyNot = nullptr) const;

private:
    QByteArray m_key;
};
