// The enciphered mail settings: round trips, the wrong phrase, text that is no Base64.
#include "platform/MailCipher.h"

#include <gtest/gtest.h>

TEST(MailCipher, RoundTripsAndNeedsTheRightPhrase) {
    const struct {
        const char* Plain;
        const char* Phrase;
    } cases[] = {{"smtp.example.org", "phrase"}, {"p\u00e4ss w\u00f6rd \u20ac", "another phrase"}, {"", "x"},
                 {"a much longer secret than one cipher block of sixteen bytes", ""}};
    for (const auto& c : cases) {
        const QString plain = QString::fromUtf8(c.Plain);
        const QString cipher = EncryptMailSetting(plain, c.Phrase);
        // Cipher feedback keeps the length of the UTF-8 text.
        EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()).size(), plain.toUtf8().size());
        EXPECT_EQ(DecryptMailSetting(cipher, c.Phrase), plain) << c.Plain;
        if (!plain.isEmpty()) {
            EXPECT_NE(cipher, QString::fromLatin1(plain.toUtf8().toBase64()));
            EXPECT_NE(DecryptMailSetting(cipher, QString(c.Phrase) + "!"), plain);
        }
    }
    EXPECT_TRUE(DecryptMailSetting("not base64 at all!", "phrase").isEmpty());
}
