/*
 * Checks that SessionCipher turns session text into a Base64 IV, "::" and a Base64 ciphertext, and
 * back again. One stored text made with openssl pins the format from outside; the other tests
 * encrypt with the class itself and then decrypt, cut or re-key the result. Failures are expected
 * as std::nullopt, with a reason text where the caller asks for one. The passphrase setting is the
 * one state that tests could pass on to each other.
 */
#include "data/providers/authorization/session_cipher.h"
#include "logic/runtime_settings.h"

#include <QTest>

namespace {
const QString defaultPassphrase = QStringLiteral("Tp4Wq9Ez2Nc7Vb1Lm6Xr3Ks8Jd5Gf0Hy");
const QString sessionJson
    = QStringLiteral("{\"staffNumberBeforeLogin\":\"1001\",\"token\":\"tok-ä\","
                     "\"user\":{\"id\":7,\"first_name\":\"سارة\"},\"isUnauthenticated\":false}");

// Made outside the program (openssl enc -aes-256-ctr, key = SHA-256 of the
// default passphrase, IV 000102030405060708090a0b0c0d0eff, PKCS#7 padded by
// hand): the IV's last byte makes the counter carry into the next byte.
const QString knownStored
    = QStringLiteral("AAECAwQFBgcICQoLDA0O/w==::pvMvkY8ju2R/"
                     "A4x0NB37NYI32CK3G9LoLRzNfynjHEwYkaeOUA2fLSRykrZx8Z6+UNt4tIzxzvm93ZXidu75wA==");
// 50 bytes in UTF-8, as ä takes two, so padding adds 14 and the ciphertext has four blocks. The
// second block already needs the carry: the counter goes from ...0eff to ...0f00.
const QString knownPlain = QStringLiteral("{\"staffNumberBeforeLogin\":\"1001\",\"token\":\"tok-ä\"}");
} // namespace

class SessionCipherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also after a failed one, so a
    // passphrase set by one test cannot reach the next.
    void cleanup() { RuntimeSettings::remove(QStringLiteral("sessionPassphrase")); }

    void readsTheStoredFormMadeElsewhere()
    {
        QCOMPARE(SessionCipher(defaultPassphrase).decrypt(knownStored), knownPlain);
    }

    void twoEncryptionsDifferAndBothDecrypt()
    {
        const SessionCipher cipher(defaultPassphrase);
        const QString first = cipher.encrypt(sessionJson);
        const QString second = cipher.encrypt(sessionJson);
        QVERIFY(first != second);
        QCOMPARE(cipher.decrypt(first), sessionJson);
        QCOMPARE(cipher.decrypt(second), sessionJson);
        // Stored form: Base64 IV of 16 bytes, "::", Base64 ciphertext in whole blocks.
        const QStringList parts = first.split(QStringLiteral("::"));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(QByteArray::fromBase64(parts.at(0).toLatin1()).size(), 16);
        const int textBytes = sessionJson.toUtf8().size();
        // The size follows from UTF-8 bytes, not characters: 116 bytes here give 116 / 16 + 1 = 8
        // blocks, 128 bytes.
        QCOMPARE(QByteArray::fromBase64(parts.at(1).toLatin1()).size(), (textBytes / 16 + 1) * 16);
        QVERIFY(!first.contains(QStringLiteral("tok")));
    }

    void paddingCoversEveryLength_data()
    {
        QTest::addColumn<int>("length");
        // Lengths on both sides of a block edge: 15 is padded to 16, but 16 becomes 32, because
        // PKCS#7 adds a whole block when the text already fills its last one.
        for (int n : {0, 1, 15, 16, 17, 31, 32, 100}) {
            QTest::addRow("%d", n) << n;
        }
    }
    void paddingCoversEveryLength()
    {
        QFETCH(int, length);
        const SessionCipher cipher(defaultPassphrase);
        const QString text(length, QLatin1Char('a'));
        const QString stored = cipher.encrypt(text);
        QCOMPARE(QByteArray::fromBase64(stored.split(QStringLiteral("::")).at(1).toLatin1()).size(),
            (length / 16 + 1) * 16);
        QCOMPARE(cipher.decrypt(stored), text);
    }

    void malformedTextGivesNone_data()
    {
        const QString good = SessionCipher(defaultPassphrase).encrypt(sessionJson);
        const QStringList parts = good.split(QStringLiteral("::"));
        QTest::addColumn<QString>("stored");
        QTest::newRow("no separator") << parts.at(0) + parts.at(1);
        QTest::newRow("two separators") << good + QStringLiteral("::") + parts.at(1);
        QTest::newRow("empty") << QString();
        QTest::newRow("only the separator") << QStringLiteral("::");
        QTest::newRow("bad base64") << parts.at(0) + QStringLiteral("::***not base64***");
        // This IV decodes to 4 bytes instead of 16.
        QTest::newRow("short iv") << QStringLiteral("AAECAw==::") + parts.at(1);
        QTest::newRow("truncated mid-block") << good.left(good.size() - 7);
        // Two whole blocks remain, so the length looks right and the padding has to give the cut
        // away: byte 32 of the text is the quote after 1001, value 34, and a padding byte is at
        // most 16.
        QTest::newRow("truncated at a block") << parts.at(0) + QStringLiteral("::")
                + QString::fromLatin1(QByteArray::fromBase64(parts.at(1).toLatin1()).left(32).toBase64());
        QTest::newRow("ciphertext cut off") << parts.at(0) + QStringLiteral("::");
        QTest::newRow("not latin-1") << QStringLiteral("سلام::") + parts.at(1);
    }
    void malformedTextGivesNone()
    {
        QFETCH(QString, stored);
        QString why;
        QCOMPARE(SessionCipher(defaultPassphrase).decrypt(stored, &why), std::nullopt);
        QVERIFY(!why.isEmpty());
    }

    void anotherPassphraseGivesNone()
    {
        const SessionCipher writer(defaultPassphrase);
        const SessionCipher reader(QStringLiteral("another passphrase of this station"));
        // Counter mode has no check of its own: run it many times so a lucky
        // padding would show.
        for (int i = 0; i < 200; ++i) {
            // A wrong key yields random-looking bytes, and about one result in 256 ends in a valid
            // padding byte of 1. Over 200 rounds that is more likely than not to happen, so
            // decrypt must also refuse garbage whose padding looks right.
            QCOMPARE(reader.decrypt(writer.encrypt(sessionJson)), std::nullopt);
        }
        QCOMPARE(reader.decrypt(knownStored), std::nullopt);
    }

    void thePassphraseIsASettingWithTheDefault()
    {
        QCOMPARE(SessionCipher::configuredPassphrase(), defaultPassphrase);
        QCOMPARE(SessionCipher::fromSettings().decrypt(knownStored), knownPlain);
        RuntimeSettings::set(QStringLiteral("sessionPassphrase"), QStringLiteral("Zz9"));
        QCOMPARE(SessionCipher::fromSettings().decrypt(knownStored), std::nullopt);
        // Written through the setting and read with the passphrase given directly, which shows
        // that the setting's text itself is the passphrase.
        const QString stored = SessionCipher::fromSettings().encrypt(knownPlain);
        QCOMPARE(SessionCipher(QStringLiteral("Zz9")).decrypt(stored), knownPlain);
    }
};

QTEST_GUILESS_MAIN(SessionCipherTest)
#include "tst_session_cipher.moc"
