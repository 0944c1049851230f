// Twofish in 8-bit cipher feedback over Base64 text (nettle), for mail account settings.
#include "MailCipher.h"

#include <QByteArray>

#include <nettle/sha2.h>
#include <nettle/twofish.h>

#include <cstring>
#include <string.h>

namespace {

struct TTwofishKey {
    twofish_ctx Ctx;
    uint8_t Iv[TWOFISH_BLOCK_SIZE];
    explicit TTwofishKey(const QString& PassPhrase) : TTwofishKey(PassPhrase.toUtf8()) {}
    explicit TTwofishKey(const QByteArray& phrase) {
        sha512_ctx sha;
        sha512_init(&sha);
        sha512_update(&sha, size_t(phrase.size()), reinterpret_cast<const uint8_t*>(phrase.constData()));
        uint8_t digest[SHA512_DIGEST_SIZE];
        sha512_digest(&sha, SHA512_DIGEST_SIZE, digest);
        twofish_set_key(&Ctx, TWOFISH_KEY_SIZE, digest);
        explicit_bzero(digest, sizeof digest);
        explicit_bzero(&sha, sizeof sha);
        std::memset(Iv, 0, sizeof Iv);
        twofish_encrypt(&Ctx, TWOFISH_BLOCK_SIZE, Iv, Iv);
    }
    ~TTwofishKey() {
        explicit_bzero(&Ctx, sizeof Ctx);
        explicit_bzero(Iv, sizeof Iv);
    }
    // One byte through the feedback register; the register takes the cipher byte.
    uint8_t Step(uint8_t In, bool Encrypt) {
        uint8_t block[TWOFISH_BLOCK_SIZE];
        twofish_encrypt(&Ctx, TWOFISH_BLOCK_SIZE, block, Iv);
        const uint8_t out = In ^ block[0];
        std::memmove(Iv, Iv + 1, TWOFISH_BLOCK_SIZE - 1);
        Iv[TWOFISH_BLOCK_SIZE - 1] = Encrypt ? out : In;
        explicit_bzero(block, sizeof block);
        return out;
    }
};

}  // namespace

QString DecryptMailSetting(const QString& Text, const QString& PassPhrase) {
    const auto decoded = QByteArray::fromBase64Encoding(Text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QString();
    QByteArray bytes = *decoded;
    TTwofishKey key(PassPhrase);
    for (char& b : bytes) b = char(key.Step(uint8_t(b), false));
    const QString plain = QString::fromUtf8(bytes);
    explicit_bzero(bytes.data(), size_t(bytes.size()));
    return plain;
}

QString EncryptMailSetting(const QString& Plain, const QString& PassPhrase) {
    QByteArray bytes = Plain.toUtf8();
    TTwofishKey key(PassPhrase);
    for (char& b : bytes) b = char(key.Step(uint8_t(b), true));
    return QString::fromLatin1(bytes.toBase64());
}

QString TwofishCfb8EncipherBytes(const QByteArray& Plain, const QByteArray& PassPhrase) {
    if (Plain.isEmpty()) return QString();
    QByteArray bytes = Plain;
    TTwofishKey key(PassPhrase);
    for (char& b : bytes) b = char(key.Step(uint8_t(b), true));
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray TwofishCfb8DecipherBytes(const QString& Text, const QByteArray& PassPhrase) {
    const auto decoded = QByteArray::fromBase64Encoding(Text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return QByteArray();
    QByteArray bytes = *decoded;
    TTwofishKey key(PassPhrase);
    for (char& b : bytes) b = char(key.Step(uint8_t(b), false));
    return bytes;
}
