// The enciphered form of mail account settings: Twofish with the SHA-512 digest of a pass phrase as key (its
// first 256 bits), 8-bit cipher feedback from the enciphered zero block, Base64 text; plain texts are UTF-8.
#pragma once

#include <QString>

// The plain text of an enciphered setting; the key material is wiped before it returns. Text that is not
// Base64 gives an empty answer.
QString DecryptMailSetting(const QString& Text, const QString& PassPhrase);
// The enciphered form, for writing a deployment's settings.
QString EncryptMailSetting(const QString& Plain, const QString& PassPhrase);

// The same cipher on bytes, with the pass phrase as bytes too (the stored-password cipher of the connection
// profiles gives both in the ANSI code page). Decipher answers an empty array for text that is not Base64.
QString TwofishCfb8EncipherBytes(const QByteArray& Plain, const QByteArray& PassPhrase);
QByteArray TwofishCfb8DecipherBytes(const QString& Text, const QByteArray& PassPhrase);
